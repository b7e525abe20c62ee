/*
 * Turns a seed range and a set of variants into child processes, watches them, and folds their
 * printed figures into summary lines and an optional report. The two parsers make that range and
 * those variants out of option text; RunSimBatch then locks the data folder, builds the list of
 * runs, empties their folders and loops over starting, waiting and printing. Parent and child talk
 * through files in the run folder: sim.out, sim.err and, when a report is wanted, record.json. The
 * order of the run list matters, because printing walks it from the front and finished runs add
 * their figures in that order.
 */
#include "app/SimBatch.h"

#include <fcntl.h>
#include <spawn.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "app/CommandLine.h"
#include "app/DataFolderLock.h"
#include "app/Paths.h"
#include "engine/core/Log.h"
#include "engine/platform/TerminationSignals.h"

// POSIX leaves this declaration to the program. Spawn hands it on, so a child sees the same
// environment variables as the batch.
extern char** environ;

namespace Gorvex::App {

namespace fs = std::filesystem;

namespace {

// Reads the whole text as one decimal number. std::from_chars takes no leading blank or sign here
// and reports overflow as an error; the end check refuses leftovers such as the x in "12x".
std::optional<std::uint64_t> Unsigned(std::string_view text) {
    std::uint64_t value = 0;
    if (text.empty()) return std::nullopt;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// A file that cannot be opened gives an empty string, so callers see missing output as no output.
std::string Slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Strips the trailing newlines first, so "a\nb\n\n" gives "b" rather than an empty line. Text of
// newlines alone gives an empty string.
std::string LastLine(const std::string& text) {
    std::string trimmed = text;
    while (!trimmed.empty() && trimmed.back() == '\n') trimmed.pop_back();
    const std::size_t at = trimmed.rfind('\n');
    return at == std::string::npos ? trimmed : trimmed.substr(at + 1);
}

// What the game leaves in a data folder; a run folder holding anything else is not ours to empty.
bool MadeByARun(const fs::path& file) {
    const std::string name = file.filename().string();
    // Matching the start is enough, so names with an added ending pass too; "sim." covers the
    // sim.out and sim.err that Spawn opens.
    for (const char* prefix : {"preferences.db", "analytics.jsonl", "sim.", "record.json"})
        if (name.rfind(prefix, 0) == 0) return true;
    return name == "services.json" || name == "remote_config.json" || name == DataFolderLock::kFileName;
}

// Empties a run folder left by an earlier batch, so that every run starts from a new player.
bool PrepareRunFolder(const fs::path& dir, std::string& error) {
    std::error_code ec;
    if (fs::exists(dir, ec)) {
        // The check has a pass of its own before anything is removed, so a refused folder keeps
        // its files. A subfolder is refused as well, since it is not a regular file.
        for (const auto& entry : fs::directory_iterator(dir, ec)) {
            if (!entry.is_regular_file() || !MadeByARun(entry.path())) {
                error = "gorvex sim: " + dir.string() + " holds " + entry.path().filename().string() +
                        ", which no run made; choose another --data-dir";
                return false;
            }
        }
        for (const auto& entry : fs::directory_iterator(dir, ec)) fs::remove(entry.path(), ec);
    }
    // Reports no error when the folder already exists, and also makes missing parents such as a
    // variant's folder.
    fs::create_directories(dir, ec);
    if (ec) {
        error = "gorvex sim: cannot create " + dir.string() + ": " + ec.message();
        return false;
    }
    return true;
}

// Seventeen significant digits bring a finite double back exactly, so the child works with the
// same value as the batch: 0.1 is passed as 0.10000000000000001.
std::string NumberText(double value) {
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.17g", value);
    return buffer;
}

// A run goes from pid -1 (not started) to a live pid and then to done. A start that fails goes
// straight to done, with pid still -1 and a failure status.
struct BatchRun {
    // Borrowed from the variants vector in RunSimBatch, which must not grow or move while runs
    // point into it.
    const SimVariant* variant = nullptr;
    std::uint64_t seed = 0;
    fs::path dir;
    // Test for a positive value before signalling: kill(-1, ...) would reach every process this
    // user may signal.
    pid_t pid = -1;
    int status = -1;  // the child's exit code once it ended; 128 + signal when killed
    bool done = false;
};

// Builds the child's command line. The batch's settings fill in what the variant's own words leave
// out, and those words go last.
std::vector<std::string> ChildArgs(const Options& options, double minutes, const BatchRun& run, bool wantRecord) {
    const std::vector<std::string>& extra = run.variant->args;
    auto given = [&](const char* option) { return std::find(extra.begin(), extra.end(), option) != extra.end(); };
    std::vector<std::string> args{"gorvex", "sim", "--minutes", NumberText(minutes), "--seed",
                                  std::to_string(run.seed), "--data-dir", run.dir.string()};
    if (!given("--content")) args.insert(args.end(), {"--content", options.contentDir});
    if (options.dt > 0 && !given("--dt")) args.insert(args.end(), {"--dt", NumberText(options.dt)});
    if (options.startDate && !given("--start-date"))
        args.insert(args.end(), {"--start-date", Engine::DateTime{options.startDate->utcTicks, 0}.ToLocalString() + "Z"});
    if (!given("--log-level")) {
        // Levels other than Error and Warning are passed on as "info".
        const char* level = options.logLevel == Engine::Log::Level::Error     ? "error"
                            : options.logLevel == Engine::Log::Level::Warning ? "warning"
                                                                              : "info";
        args.insert(args.end(), {"--log-level", level});
    }
    // The batch's remote values first: a variant's own, given later, win for the same key.
    for (const auto& [key, value] : options.remoteValues) args.insert(args.end(), {"--remote", key + "=" + value});
    // printReady reads this file back from the same place once the child has ended.
    if (wantRecord) args.insert(args.end(), {"--record-out", (run.dir / "record.json").string()});
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
}

// Starts exe with its output going to sim.out and sim.err in dir, which must already exist.
// Returns the pid, or -1 with error filled in. exe has to be a path, because posix_spawn does not
// search PATH.
pid_t Spawn(const std::string& exe, const std::vector<std::string>& args, const fs::path& dir, std::string& error) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string out = (dir / "sim.out").string(), err = (dir / "sim.err").string();
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char*> argv;
    // The pointers borrow from args, which outlives the call, and the list must end in a null
    // pointer.
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    // posix_spawn returns the error number itself, which is why strerror gets the result and not
    // errno.
    const int failed = posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) {
        error = "gorvex sim: cannot start " + exe + ": " + std::strerror(failed);
        return -1;
    }
    return pid;
}

// Gives "variant=fast seed=12", or just "seed=12" for the unnamed variant, in the same key=value
// form as the figures that follow it.
std::string Prefix(const BatchRun& run) {
    std::string prefix;
    if (!run.variant->name.empty()) prefix += "variant=" + run.variant->name + " ";
    return prefix + "seed=" + std::to_string(run.seed);
}

}  // namespace

// Splits at the first dash, so "7" means 7 to 7 and "3-9" means 3 to 9. "-5" fails because the
// part before the dash is empty, and "1-2-3" because "2-3" is not a number.
std::optional<std::pair<std::uint64_t, std::uint64_t>> ParseSeedRange(const std::string& text, std::string& error) {
    const std::size_t dash = text.find('-');
    const auto first = Unsigned(std::string_view(text).substr(0, dash));
    const auto last = dash == std::string::npos ? first : Unsigned(std::string_view(text).substr(dash + 1));
    if (!first || !last) {
        error = "--seeds needs A-B (two whole numbers), not: " + text;
        return std::nullopt;
    }
    if (*last < *first) {
        error = "--seeds " + text + ": the last seed is below the first";
        return std::nullopt;
    }
    // The difference is one less than the number of runs: 1-10000 gives 9999 and passes, 0-10000
    // gives 10000 and is refused. The order check above must come first, or the unsigned
    // subtraction would wrap.
    if (*last - *first >= 10000) {
        error = "--seeds " + text + ": at most 10000 runs";
        return std::nullopt;
    }
    return std::pair{*first, *last};
}

// Only the first equals sign separates, so "fast=--remote speed=2" gives the name "fast" and the
// words "--remote" and "speed=2".
std::optional<SimVariant> ParseVariant(const std::string& text, std::string& error) {
    const std::size_t equals = text.find('=');
    SimVariant variant;
    variant.name = text.substr(0, equals);
    // The name becomes a folder below the data folder and a word in the printed lines, so slashes,
    // dots and blanks are kept out. The cast is needed because isalnum is undefined for negative
    // char values.
    const bool nameOk = !variant.name.empty() && std::all_of(variant.name.begin(), variant.name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
    });
    if (equals == std::string::npos || !nameOk) {
        error = "--variant needs NAME=OPTIONS with a name of letters, digits, '-' and '_', not: " + text;
        return std::nullopt;
    }
    // Splits at whitespace and knows no quoting, so a single option value cannot contain a blank.
    // Nothing after the equals sign is allowed and gives a variant without options.
    std::istringstream words(text.substr(equals + 1));
    for (std::string word; words >> word;) variant.args.push_back(word);
    for (const std::string& word : variant.args) {
        // The batch owns these: a variant that set them would break the runs' separation.
        for (const char* owned : {"--seed", "--seeds", "--data-dir", "--jobs", "--variant", "--report", "--record-out",
                                  "--minutes"}) {
            if (word == owned) {
                error = "--variant " + variant.name + ": " + word + " is set by the batch, not by a variant";
                return std::nullopt;
            }
        }
    }
    return variant;
}

// Cuts each word at its first equals sign; words without one, or with nothing before it, are
// skipped. An empty value is kept, and so are repeated keys.
SimDoneFigures ParseSimDone(const std::string& line) {
    SimDoneFigures figures;
    std::istringstream words(line);
    for (std::string word; words >> word;) {
        const std::size_t equals = word.find('=');
        if (equals == std::string::npos || equals == 0) continue;
        figures.emplace_back(word.substr(0, equals), word.substr(equals + 1));
    }
    return figures;
}

// The first run decides which keys appear and in what order; the other runs are searched by name.
// No runs give no figures.
SimDoneFigures SummariseSimRuns(const std::vector<SimDoneFigures>& runs) {
    SimDoneFigures summary;
    if (runs.empty()) return summary;
    auto value = [](const SimDoneFigures& run, const std::string& key) -> std::optional<std::string> {
        for (const auto& [k, v] : run)
            if (k == key) return v;
        return std::nullopt;
    };
    // Nearest rank: each percentile is one run's own figure, so it prints as that run printed it.
    auto rank = [&](double share) {
        // Turns a share into a zero-based index. With 5 runs, 0.5 gives ceil(2.5) = 3 and index 2,
        // and 0.9 gives ceil(4.5) = 5 and index 4.
        return static_cast<std::size_t>(std::max(1.0, std::ceil(share * static_cast<double>(runs.size())))) - 1;
    };
    for (const auto& [key, unused] : runs.front()) {
        if (key == "speed" || key == "seed" || key == "variant") continue;
        if (key == "tutorial") {
            int done = 0;
            for (const auto& run : runs) done += value(run, "tutorial") == std::optional<std::string>("done");
            summary.emplace_back("tutorial_done", std::to_string(done));
            continue;
        }
        std::vector<std::pair<double, std::string>> values;
        for (const auto& run : runs) {
            std::string text = value(run, key).value_or("none");
            // An event that did not happen counts as coming at the end of the run: first_gate=none
            // in a run with t=3600 is ranked as 3600. Leaving it out would make the figure look
            // better the more runs missed the event.
            if (text == "none") text = value(run, "t").value_or("0");
            char* end = nullptr;
            const double number = std::strtod(text.c_str(), &end);
            if (end == text.c_str()) continue;
            values.emplace_back(number, text);
        }
        // A key is dropped unless each run gave a number for it, since rank computes its index
        // from the number of runs and not of values.
        if (values.size() != runs.size()) continue;
        std::stable_sort(values.begin(), values.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        summary.emplace_back(key + "_p50", values[rank(0.5)].second);
        summary.emplace_back(key + "_p90", values[rank(0.9)].second);
    }
    return summary;
}

std::string SimRecordJson(const SimRecord& record) {
    nlohmann::json samples = nlohmann::json::array();
    // Thins long runs: 1500 samples give a step of 2, so 750 even positions are kept, plus the
    // last sample. Below 1200 samples the step is 1 and nothing is dropped.
    const std::size_t every = std::max<std::size_t>(1, record.samples.size() / 600);
    for (std::size_t i = 0; i < record.samples.size(); ++i) {
        if (i % every != 0 && i + 1 != record.samples.size()) continue;
        const SimSample& s = record.samples[i];
        // Only the number of built buildings is stored, not their levels. The eight cells of a row
        // must keep the order that SimRecordFromJson reads.
        int built = 0;
        for (int level : s.buildingLevels) built += level > 0;
        samples.push_back({s.t, s.resources[0], s.resources[1], s.resources[2], s.resources[3], built, s.gates, s.deaths});
    }
    nlohmann::json doc{{"seed", record.seed}, {"minutes", record.minutes}, {"samples", std::move(samples)}};
    return doc.dump();
}

// Parses without throwing and returns nullopt for text that is not JSON, including the empty
// string that Slurp gives for a missing file.
std::optional<SimRecord> SimRecordFromJson(const std::string& text) {
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (!doc.is_object() || !doc.contains("samples") || !doc["samples"].is_array()) return std::nullopt;
    SimRecord record;
    record.seed = doc.value("seed", std::uint64_t{0});
    record.minutes = doc.value("minutes", 0);
    for (const auto& row : doc["samples"]) {
        // One bad row refuses the whole record. A NaN is caught here too, because the JSON library
        // writes it as null, which is not a number.
        if (!row.is_array() || row.size() != 8) return std::nullopt;
        for (const auto& cell : row)
            if (!cell.is_number()) return std::nullopt;
        SimSample s;
        s.t = row[0].get<double>();
        for (int r = 0; r < 4; ++r) s.resources[r] = row[1 + r].get<double>();
        // Rebuilds just the count: 3 built buildings become three entries of level 1, so counting
        // levels above zero gives 3 again.
        s.buildingLevels.assign(static_cast<std::size_t>(std::max(0, row[5].get<int>())), 1);
        s.gates = row[6].get<int>();
        s.deaths = row[7].get<int>();
        record.samples.push_back(std::move(s));
    }
    return record;
}

int RunSimBatch(const Options& options, double minutes, const std::string& reportPath, const SimBatchOptions& batch) {
    if (options.dataDir == DefaultDataDir()) {
        std::fprintf(stderr, "gorvex sim: --seeds needs --data-dir DIR, a folder for the runs' saves\n");
        return kExitUsage;
    }
    // Another batch on the same folder would empty the run folders under this one's runs.
    std::string lockError;
    if (!DataFolderLock::HoldForProcess(options.dataDir, lockError)) {
        std::fprintf(stderr, "gorvex sim: %s\n", lockError.c_str());
        return kExitFailure;
    }
    Engine::CatchTerminationSignals();
    const std::string exe = fs::read_symlink("/proc/self/exe").string();
    std::vector<SimVariant> variants = batch.variants;
    // Without variants there is still one unnamed one, so the loops below need no special case.
    if (variants.empty()) variants.push_back({});

    std::vector<BatchRun> runs;
    for (const SimVariant& variant : variants) {
        // Leaves by comparing after the run is added. A plain "seed <= lastSeed" would not end if
        // lastSeed were the largest 64-bit value, as ++seed would wrap to 0.
        for (std::uint64_t seed = batch.firstSeed;; ++seed) {
            BatchRun run;
            run.variant = &variant;
            run.seed = seed;
            run.dir = fs::path(options.dataDir) / (variant.name.empty() ? "" : variant.name) /
                      ("seed-" + std::to_string(seed));
            runs.push_back(run);
            if (seed == batch.lastSeed) break;
        }
    }
    for (const BatchRun& run : runs) {
        std::string error;
        if (!PrepareRunFolder(run.dir, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return kExitUsage;
        }
    }

    // hardware_concurrency may return 0 when the count is unknown; at least one job is needed for
    // the loop to start anything.
    const unsigned jobs = batch.jobs > 0 ? batch.jobs : std::max(1u, std::thread::hardware_concurrency());
    const bool wantRecord = !reportPath.empty();
    std::size_t next = 0, printed = 0, running = 0;
    int code = kExitOk;
    bool stop = false;
    std::vector<std::vector<SimDoneFigures>> figures(variants.size());
    std::vector<std::vector<SimRecord>> records(variants.size());

    // Prints, in order, every run whose predecessors have all ended.
    auto printReady = [&] {
        // Stops at the first run that is not done: if runs 0 and 2 have ended, only run 0 is
        // printed, and run 2 waits for run 1.
        for (; printed < runs.size() && runs[printed].done; ++printed) {
            const BatchRun& run = runs[printed];
            // The variant's position in the vector selects its figures and records.
            const std::size_t v = static_cast<std::size_t>(run.variant - variants.data());
            const std::string out = Slurp(run.dir / "sim.out");
            std::string doneLine;
            std::istringstream lines(out);
            for (std::string line; std::getline(lines, line);)
                if (line.rfind("SIM done ", 0) == 0) doneLine = line;
            // A run counts only with both a clean exit code and a "SIM done" line. The 9 passed to
            // substr is the length of "SIM done ".
            if (run.status == kExitOk && !doneLine.empty()) {
                std::printf("SIM done %s %s\n", Prefix(run).c_str(), doneLine.substr(9).c_str());
                figures[v].push_back(ParseSimDone(doneLine.substr(9)));
                if (wantRecord)
                    if (auto record = SimRecordFromJson(Slurp(run.dir / "record.json"))) records[v].push_back(*record);
            } else {
                const std::string reason = LastLine(Slurp(run.dir / "sim.err"));
                std::printf("SIM failed %s exit=%d %s\n", Prefix(run).c_str(), run.status, reason.c_str());
                if (run.status == kExitUsage) {
                    // Every run has the same options: the first refusal says it for all.
                    std::fprintf(stderr, "%s\n", reason.c_str());
                    code = kExitUsage;
                    stop = true;
                } else if (code == kExitOk) {
                    // Set only from kExitOk, so an ordinary failure does not hide an earlier usage
                    // error.
                    code = kExitFailure;
                }
            }
            std::fflush(stdout);
        }
    };

    while (printed < runs.size()) {
        while (!stop && running < jobs && next < runs.size()) {
            BatchRun& run = runs[next++];
            std::string error;
            run.pid = Spawn(exe, ChildArgs(options, minutes, run, wantRecord), run.dir, error);
            if (run.pid < 0) {
                std::fprintf(stderr, "%s\n", error.c_str());
                run.status = kExitFailure;
                run.done = true;
                stop = true;
                code = kExitFailure;
                continue;
            }
            ++running;
        }
        if (running == 0) {
            if (stop) break;
            printReady();
            continue;
        }
        // Ended from outside: no new runs, and the running ones end as they would alone
        // (they save and print their summary), so the batch still prints what they reached.
        if (Engine::TerminationRequested() && !stop) {
            stop = true;
            for (const BatchRun& run : runs)
                if (run.pid > 0 && !run.done) kill(run.pid, SIGTERM);
        }
        int status = 0;
        const pid_t ended = waitpid(-1, &status, 0);
        if (ended < 0) {
            // A signal interrupted the wait; going round again lets the check above see a
            // termination request.
            if (errno == EINTR) continue;
            break;
        }
        // The done test matters because the system may give the pid of a reaped child to a later
        // one; without it an old run could match.
        for (BatchRun& run : runs) {
            if (run.pid != ended || run.done) continue;
            // A child killed by signal 9 gets status 137, as a shell would report it.
            run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            run.done = true;
            --running;
        }
        printReady();
    }

    // Runs that failed add no figures, so runs= counts the successful ones and may be 0, with no
    // figures after it.
    for (std::size_t v = 0; v < variants.size(); ++v) {
        std::string line = "SIM summary";
        if (!variants[v].name.empty()) line += " variant=" + variants[v].name;
        line += " runs=" + std::to_string(figures[v].size());
        for (const auto& [key, value] : SummariseSimRuns(figures[v])) line += " " + key + "=" + value;
        std::printf("%s\n", line.c_str());
    }
    std::fflush(stdout);

    if (wantRecord && code != kExitUsage) {
        std::vector<SimSpread> spreads;
        for (std::size_t v = 0; v < variants.size(); ++v)
            spreads.push_back({variants[v].name, records[v], SummariseSimRuns(figures[v])});
        std::ofstream out(reportPath, std::ios::binary | std::ios::trunc);
        out << SimSpreadReportHtml(minutes, spreads);
        // Flushing before the test brings out write errors still hidden in the stream's buffer.
        if (!out.flush()) {
            Engine::Log::Error("Could not write the report to " + reportPath);
            return kExitFailure;
        }
    }
    return code;
}

}  // namespace Gorvex::App
