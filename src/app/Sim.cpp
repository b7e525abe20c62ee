/*
 * Registers the sim's options and runs either one simulated game or a batch of them. A single run
 * opens a session, attaches a probe to its frame loop, plays the requested game time and lets the
 * probe fill a record. The exit code, the JSON record and the HTML report are then all drawn from
 * that record. With seeds or variants given, the work goes to the batch runner before any session
 * is opened here. AddSimOptions and the command line's parsing must come before RunSim, as they
 * fill the options it reads.
 */
#include "app/Sim.h"

#include <CLI/CLI.hpp>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/EconomyTable.h"
#include "app/NumberOptions.h"
#include "app/SimBatch.h"
#include "app/SimProbe.h"
#include "app/SimReport.h"
#include "app/SimSession.h"
#include "config/GameConfig.h"
#include "content/GameConfigLoader.h"
#include "content/Level.h"
#include "engine/core/Log.h"
#include "engine/platform/FrameLoop.h"
#include "engine/platform/TerminationSignals.h"

namespace Gorvex::App {

using namespace Tessaloom::Gorvex;

namespace {

struct SimOptions {
    // Kept as text so that RunSim can check it with ReadNumber, which refuses a bad value with the
    // accepted range.
    std::string minutesText;
    double minutes = 0;
    std::string reportPath;
    std::string seeds;                  // --seeds A-B: a batch of runs
    unsigned jobs = 0;
    std::vector<std::string> variants;  // --variant NAME=OPTIONS
    std::string recordPath;             // a batch's child hands its record back here
};

// 365 days of 1440 minutes.
constexpr double kMaxSimMinutes = 525'600;

// CLI11 keeps references to the bound variables and fills them while parsing, after AddSimOptions
// has returned, so they need static storage.
SimOptions& Sim() {
    static SimOptions options;
    return options;
}

}  // namespace

void AddSimOptions(CLI::App& command) {
    command.add_option("--minutes", Sim().minutesText, "Game minutes to play (one game second to a year)")->required();
    command.add_option("--report", Sim().reportPath, "Write the balance report (HTML) to this file");
    command.add_option("--seeds", Sim().seeds,
                       "Run every seed from A to B (A-B), each in DIR/[VARIANT/]seed-S under --data-dir, and "
                       "print the median and 90th percentile of each figure");
    // The range is checked on a typed value only; without the option `jobs` stays 0.
    command.add_option("--jobs", Sim().jobs, "Runs of --seeds side by side (default: every core)")
        ->check(CLI::Range(1u, 1024u));
    // expected(1) gives each use a single value, so the words after it are not swallowed, and
    // TakeAll gathers the values of repeated uses.
    command.add_option("--variant", Sim().variants,
                       "NAME=OPTIONS: run the seeds once more with these sim options (repeatable), "
                       "for example B=\"--remote ab_test_group=B\"")
        ->expected(1)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    // The empty group keeps this option out of the help text.
    command.add_option("--record-out", Sim().recordPath)->group("");
}

int RunSim(const Options& options) {
    Engine::Log::SetMinLevel(options.logLevel);
    // Ended from outside, the run saves and prints its summary as at its end; caught from the
    // start, so a signal during loading ends the run at its first frame.
    Engine::CatchTerminationSignals();
    // A copy, so that storing the parsed minutes leaves the registered options as they were typed.
    SimOptions sim = Sim();
    // The sim plays whole game seconds: below one there is nothing to play, and a year is
    // already most of a day of the machine's time.
    if (auto refused = ReadNumber("--minutes", sim.minutesText, 1.0 / 60.0, kMaxSimMinutes, sim.minutes)) {
        std::fprintf(stderr, "gorvex: %s\n", refused->c_str());
        return kExitUsage;
    }
    if (!sim.seeds.empty() || !sim.variants.empty()) {
        SimBatchOptions batch;
        std::string error;
        // Variants without --seeds run on the one seed of the general options.
        const auto seeds = ParseSeedRange(sim.seeds.empty() ? std::to_string(options.seed) : sim.seeds, error);
        if (!seeds) {
            std::fprintf(stderr, "gorvex sim: %s\n", error.c_str());
            return kExitUsage;
        }
        batch.firstSeed = seeds->first;
        batch.lastSeed = seeds->second;
        batch.jobs = sim.jobs;
        for (const std::string& text : sim.variants) {
            auto variant = ParseVariant(text, error);
            if (!variant) {
                std::fprintf(stderr, "gorvex sim: %s\n", error.c_str());
                return kExitUsage;
            }
            batch.variants.push_back(std::move(*variant));
        }
        return RunSimBatch(options, sim.minutes, sim.reportPath, batch);
    }
    int openFailure = kExitOk;
    // Open hands back no session on failure and leaves the exit code in openFailure.
    std::unique_ptr<SimSession> session = SimSession::Open(options, openFailure);
    if (!session) return openFailure;
    const Content::GameConfigLoadResult& loaded = session->Content().config;
    // Stays 0 when the content has no level or its level has no tutorial.
    const std::int32_t tutorialSteps =
        loaded.assets->level && loaded.assets->level->tutorial
            ? static_cast<std::int32_t>(loaded.assets->level->tutorial->steps.size())
            : 0;

    SimRecord record;
    // Rounded for the record only: 1.4 minutes is recorded as 1, while the run below still plays
    // 84 seconds.
    record.minutes = static_cast<int>(std::lround(sim.minutes));
    record.seed = options.seed;
    record.startDate = Engine::DateTime{session->StartTicks(), 0}.ToLocalString() + "Z";

    // The last argument is true when a report or a record file is wanted, so a run that only
    // prints its summary passes false.
    SimProbe probe(*session, record, tutorialSteps, sim.minutes, !sim.reportPath.empty() || !sim.recordPath.empty());
    const std::int64_t seconds = static_cast<std::int64_t>(std::llround(sim.minutes * 60));
    const auto wallStart = std::chrono::steady_clock::now();
    Engine::FrameLoop& loop = session->Loop();
    // The limit is in frames, so 2 minutes become 120 seconds times the probe's frames per second.
    // The limit and the observer must be set before the loop runs, or the probe misses frames.
    loop.SetFrameLimit(seconds * probe.FramesPerSecond());
    loop.AddObserver(probe.Observer());
    // The run ends with the pause notification, as a phone sent to the background saves.
    if (seconds > 0) loop.Run();
    else loop.Finish();
    probe.Summarise(std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count());
    session->Scene().Clear();

    // A failed invariant sets the exit code but does not return, so the record and the report are
    // still written and can show the failed run.
    int code = kExitOk;
    if (!record.failure.empty()) {
        std::fprintf(stderr, "gorvex sim: invariant failed: %s\n", record.failure.c_str());
        code = kExitFailure;
    }
    if (!sim.recordPath.empty()) {
        std::ofstream out(sim.recordPath, std::ios::binary | std::ios::trunc);
        out << SimRecordJson(record);
        // A failed open or write leaves the stream in a failed state, so this one test after the
        // flush covers them all.
        if (!out.flush()) {
            Engine::Log::Error("Could not write the record to " + sim.recordPath);
            return kExitFailure;
        }
    }
    if (!sim.reportPath.empty()) {
        // Filled in after the JSON record was written, so the table goes into the HTML report and
        // not into the record file.
        record.economyCsv = EconomyTableCsv(*loaded.assets->gameConfig);
        std::ofstream out(sim.reportPath, std::ios::binary | std::ios::trunc);
        out << SimReportHtml(record);
        if (!out.flush()) {
            Engine::Log::Error("Could not write the report to " + sim.reportPath);
            return kExitFailure;
        }
    }
    return code;
}

}  // namespace Gorvex::App
