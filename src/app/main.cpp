/*
 * Parses the command line, stops with the parser's exit code if told to, then starts the matching
 * command or the general run.
 */
#include "app/CommandLine.h"
#include "app/Commands.h"
#include "app/HeadlessRunner.h"

int main(int argc, char** argv) {
    using namespace Gorvex::App;
    Options options;
    ParseResult parsed = ParseCommandLine(argc, argv, options);
    if (!parsed.run) return parsed.exitCode;
    if (!options.command.empty())
        for (const CommandEntry& entry : Commands())
            if (entry.words == options.command) return entry.run(options);
    return Run(options);
}
