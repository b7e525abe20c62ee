#include "app/CommandLine.h"
#include "app/HeadlessRunner.h"

int main(int argc, char** argv) {
    Gorvex::App::Options options;
    Gorvex::App::ParseResult parsed = Gorvex::App::ParseCommandLine(argc, argv, options);
    if (!parsed.run) return parsed.exitCode;
    return Gorvex::App::Run(options);
}
