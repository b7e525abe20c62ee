/*
 * Turns argv into an Options value and a verdict: run on, or exit at once with a code. CLI11 first
 * fills local variables and some Options fields directly, with the subcommands taken from the
 * Commands() table. The number texts, the mode and the dates are then checked and copied over, and
 * last the data and content folders get their defaults. A refusal can come at any of these stages,
 * so options may be half filled when run is false.
 */
#include "app/CommandLine.h"

#include <CLI/CLI.hpp>

#include <filesystem>
#include <iostream>

#include "app/Commands.h"
#include "app/NumberOptions.h"
#include "app/Paths.h"

namespace Gorvex::App {

ParseResult ParseCommandLine(int argc, const char* const* argv, Options& options) {
    CLI::App app{"Gorvex: mine, fight, build. Without a mode option it opens the game window.", "gorvex"};
    app.set_version_flag("--version", std::string("gorvex ") + GORVEX_VERSION);

    bool headless = false;
    std::string screenshot, startDate, logLevel = "info";
    std::vector<std::string> remote;
    // Numbers are taken as text and read whole below: CLI11 would wrap or saturate a value
    // beyond 64 bits and let "nan" through a range check.
    std::string framesText, dtText, seedText;

    // Common options are accepted before or after any subcommand.
    app.option_defaults()->always_capture_default();
    app.add_flag("--headless", headless, "Run without a display (needs --frames)");
    app.add_option("--frames", framesText, "Number of frames to run, then exit (1 to 1e9)");
    app.add_option("--screenshot", screenshot, "Render --frames frames and write the last as a PNG");
    app.add_option("--seed", seedText, "Seed of the random generator");
    app.add_option("--dt", dtText, "Fixed frame step in seconds (0.0001 to 1)");
    // Kept so that a path given as empty can be told from none given: the text is empty in both
    // cases, but only the first has a count above 0.
    CLI::Option* dataDir =
        app.add_option("--data-dir", options.dataDir, "Directory of the saves (default $XDG_DATA_HOME/gorvex)");
    app.add_option("--content", options.contentDir, "Directory of the game data (default the bundled data/)")
        ->check(CLI::ExistingDirectory);
    app.add_option("--start-date", startDate, "Start the virtual clock at this local date (YYYY-MM-DD[THH:MM[:SS]][Z])");
    app.add_flag("--debug-panel", options.debugPanel, "Show the debug options panel");
    app.add_option("--script", options.scriptPath,
                   "Play the window from a file of input steps and screenshots, then quit (the steps: src/app/WindowScript.h)")
        ->check(CLI::ExistingFile);
    app.add_option("--width", options.width, "Window width in pixels")->check(CLI::Range(64, 16384));
    app.add_option("--height", options.height, "Window height in pixels")->check(CLI::Range(64, 16384));
    // default_str changes only the text the help shows; options.dpi keeps its own initial value
    // when the option is absent.
    app.add_option("--dpi", options.dpi, "Lay the window out as on a screen of this density, a phone's for example")
        ->check(CLI::Range(48, 960))
        ->default_str("the display's");
    // Each --remote takes one value and TakeAll gathers the repeats: --remote a=1 --remote b=2
    // gives two entries.
    app.add_option("--remote", remote, "Remote configuration value KEY=VALUE (repeatable)")
        ->expected(1)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    app.add_option("--log-level", logLevel, "info, warning or error")
        ->check(CLI::IsMember({"info", "warning", "error"}));
    app.fallthrough();

    // Subcommands, built from the table; a group word ("saves") needs one of its verbs.
    std::vector<std::pair<const CommandEntry*, CLI::App*>> parsedBy;
    // Each row is walked word by word from the root, reusing a subcommand that exists and creating
    // one that does not. For "saves dump", "saves" is added without a description, then "dump"
    // below it with the row's text; a later row starting with "saves" would join the same group.
    // The table is static, so the entry pointers kept here stay valid.
    for (const CommandEntry& entry : Commands()) {
        CLI::App* parent = &app;
        for (std::size_t i = 0; i < entry.words.size(); ++i) {
            CLI::App* sub = nullptr;
            try {
                sub = parent->get_subcommand(entry.words[i]);
            } catch (const CLI::OptionNotFound&) {
                bool last = i + 1 == entry.words.size();
                sub = parent->add_subcommand(entry.words[i], last ? entry.description : "");
                // An option this subcommand does not know goes up to its parent: in "saves dump
                // --seed 5" the seed climbs through "saves" to the root.
                sub->fallthrough();
                if (!last) sub->require_subcommand(1);
                if (last && entry.addOptions) entry.addOptions(*sub);
            }
            parent = sub;
        }
        parsedBy.emplace_back(&entry, parent);
    }

    auto usageError = [&](const std::string& message) {
        std::cerr << "gorvex: " << message << "\n\n" << app.help() << std::flush;
        return ParseResult{false, kExitUsage};
    };

    // Help and version requests are themselves kinds of ParseError in CLI11, so their handlers
    // must come first; otherwise --help would end as a usage error with code 2.
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::cout << app.help() << std::flush;
        return {false, kExitOk};
    } catch (const CLI::CallForVersion&) {
        std::cout << app.version() << std::endl;
        return {false, kExitOk};
    } catch (const CLI::ParseError& e) {
        return usageError(e.what());
    }

    for (auto& [entry, sub] : parsedBy)
        if (sub->parsed()) options.command = entry->words;

    // 0 stands for "not given" in both numbers, which is unambiguous because their accepted ranges
    // start above it.
    std::int64_t frames = 0;
    double dt = 0;
    if (!framesText.empty())
        if (auto refused = ReadWholeNumber("--frames", framesText, 1, kMaxFrames, frames)) return usageError(*refused);
    if (!dtText.empty())
        if (auto refused = ReadNumber("--dt", dtText, 1e-4, 1.0, dt)) return usageError(*refused);
    if (!seedText.empty())
        if (auto refused = ReadUnsigned("--seed", seedText, options.seed)) return usageError(*refused);
    // An empty folder name would fall back to the player's own save.
    if (dataDir->count() > 0 && options.dataDir.empty())
        return usageError("--data-dir: an empty path; give the folder of the saves");

    if (headless && !screenshot.empty()) return usageError("--headless and --screenshot exclude each other");
    if (!options.scriptPath.empty() && (headless || !screenshot.empty()))
        return usageError("--script drives the window; it excludes --headless and --screenshot");
    if (headless && frames <= 0) return usageError("--headless needs --frames N");
    if (!screenshot.empty()) {
        options.mode = Mode::Screenshot;
        options.screenshotPath = screenshot;
        // A picture needs at least one frame, so a missing --frames counts as 1.
        options.frames = frames > 0 ? frames : 1;
    } else if (headless) {
        options.mode = Mode::Headless;
        options.frames = frames;
    } else {
        options.mode = Mode::Window;
        options.frames = frames;
    }
    // A step of 0 leaves the choice to the runner; RunHeadless then takes kDefaultFixedStep.
    options.dt = dt;
    if (!startDate.empty()) {
        options.startDate = Engine::ParseIsoDate(startDate);
        if (!options.startDate) return usageError("--start-date: not a date: " + startDate);
    }
    for (const std::string& pair : remote) {
        // Only the first '=' splits: "a=b=c" gives key "a" and value "b=c", "a=" gives an empty
        // value, and "=b" is refused for its empty key.
        const std::size_t equals = pair.find('=');
        if (equals == std::string::npos || equals == 0) return usageError("--remote needs KEY=VALUE, not: " + pair);
        options.remoteValues.emplace_back(pair.substr(0, equals), pair.substr(equals + 1));
    }
    // The result needs no check here, since IsMember has already limited the text to the three
    // names.
    Engine::Log::ParseLevel(logLevel, options.logLevel);
    if (options.dataDir.empty()) options.dataDir = DefaultDataDir();
    if (options.contentDir.empty()) {
        auto found = FindContentDir();
        if (!found) return usageError("cannot find the game data; pass --content DIR");
        options.contentDir = *found;
    }
    return {true, kExitOk};
}

}  // namespace Gorvex::App
