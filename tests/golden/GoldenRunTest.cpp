// Golden runs: a few autopilot runs of fixed seed, start save and length, replayed through the
// built game and compared line by line with what was recorded in tests/golden/<case>/: the SIM
// lines (without `speed=`, the one wall-clock figure), the analytics lines and the output of
// `gorvex saves dump`. The determinism test compares two runs of one build; these compare a
// build with the recording, so a change of behaviour between commits shows here, as the first
// line that differs in each file.
//
// The analytics lines are compared whole: their "time" is play time (the game clock), and no
// field of theirs comes from the wall clock.
//
// A commit that changes behaviour on purpose re-records them (scripts/record-golden.sh, which
// runs these tests with GORVEX_GOLDEN_RECORD=1) and says in its message why they changed.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/storage/PreferenceStore.h"
#include "support/CaseName.h"
#include "support/Process.h"

namespace GORVEX_TEST_FILE {

namespace {

namespace fs = std::filesystem;

const std::string kGoldenDir = GORVEX_GOLDEN_DIR;

// A data folder made once by the autopilot and committed as the text of `gorvex saves dump`:
// the input of the cases that start from it. Recording keeps it, since a save that an earlier
// build wrote is what it stands for; GORVEX_GOLDEN_RECORD=starts makes it again.
struct StartSave {
    const char* name;
    std::uint64_t seed;
    int minutes;  // of play from nothing
};

constexpr StartSave kCampAfterFiveMinutes{"CampAfterFiveMinutes", 5, 5};

struct GoldenCase {
    const char* name;  // of the test and of its folder under tests/golden/
    std::uint64_t seed;
    const StartSave* start;  // nullptr: a new player
    int minutes;
    const char* startDate;  // the virtual clock's start; nullptr: the sim's own
    // What the case is there for, checked on the run's summary line (which also has to say
    // tutorial=done), so that a re-recording that stops covering it fails: lengthen the case.
    int leastBuildings;
    int leastGates;
};

void PrintTo(const GoldenCase& c, std::ostream* out) {
    *out << c.name << " (seed " << c.seed << ", " << (c.start ? c.start->name : "a new player") << ", " << c.minutes
         << " minutes" << (c.startDate ? std::string(", from ") + c.startDate : std::string()) << ")";
}

const GoldenCase kCases[] = {
    // The first minutes of a new player: the tutorial's steps and the first building.
    {"NewPlayerThroughTheTutorial", 1, nullptr, 3, nullptr, 1, 0},
    // Long enough to buy buildings and their upgrades and to open the first gate.
    {"BuildingsAndAGate", 6, nullptr, 11, nullptr, 2, 1},
    // A stored game loaded a day after it was saved: the mines have filled, the blocks grown
    // back, the daily gift is due; then the first gate.
    {"NextDayFromACampSave", 9, &kCampAfterFiveMinutes, 8, "2026-01-02T12:00Z", 2, 1},
};

enum class Mode { Replay, Record, RecordStarts };

Mode ModeOfEnvironment() {
    const char* value = std::getenv("GORVEX_GOLDEN_RECORD");
    if (!value || !*value || std::string(value) == "0") return Mode::Replay;
    return std::string(value) == "starts" ? Mode::RecordStarts : Mode::Record;
}

std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void Write(const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

// The SIM lines of a run's output without `speed=`.
std::string SimLines(const std::string& out) {
    std::string kept;
    for (const std::string& line : SplitLines(out)) {
        if (line.rfind("SIM ", 0) != 0) continue;
        std::istringstream words(line);
        std::string word, joined;
        while (words >> word)
            if (word.rfind("speed=", 0) != 0) joined += (joined.empty() ? "" : " ") + word;
        kept += joined + "\n";
    }
    return kept;
}

// "k=v" pairs of a SIM line.
std::map<std::string, std::string> Keys(const std::string& line) {
    std::map<std::string, std::string> keys;
    std::istringstream in(line);
    std::string word;
    while (in >> word)
        if (auto eq = word.find('='); eq != std::string::npos) keys[word.substr(0, eq)] = word.substr(eq + 1);
    return keys;
}

std::vector<std::string> SimArguments(std::uint64_t seed, int minutes, const char* startDate, const std::string& data) {
    std::vector<std::string> args{"sim", "--minutes", std::to_string(minutes), "--seed", std::to_string(seed),
                                  "--data-dir", data, "--content", GORVEX_SOURCE_DATA_DIR, "--log-level", "error"};
    if (startDate) args.insert(args.end(), {"--start-date", startDate});
    return args;
}

std::string StartPath(const StartSave& start) { return kGoldenDir + "/starts/" + start.name + ".jsonl"; }

// Plays the start save's minutes from nothing and gives the dump of what was stored.
std::string MakeStart(const StartSave& start) {
    TestSupport::TempDir dir;
    const auto run = TestSupport::RunGorvexPinned(SimArguments(start.seed, start.minutes, nullptr, dir.Path()));
    if (run.exitCode != 0) throw std::runtime_error("making the start save failed: " + run.err);
    return TestSupport::RunGorvexPinned({"saves", "dump", "--data-dir", dir.Path()}).out;
}

// Stores the entries of a dump in a fresh store in `dataDir`, closed again before returning.
void SeedStore(const std::string& dump, const std::string& dataDir) {
    Engine::SqlitePreferenceStore store(dataDir);
    for (const std::string& line : SplitLines(dump)) {
        const auto entry = nlohmann::json::parse(line);
        store.Set(entry.at("key").get<std::string>(), entry.at("value").get<std::string>());
    }
}

struct Recording {
    std::string sim, analytics, saves;
};

struct FileOf {
    const char* name;
    std::string Recording::*text;
};

const FileOf kFiles[] = {
    {"sim.txt", &Recording::sim}, {"analytics.jsonl", &Recording::analytics}, {"saves.jsonl", &Recording::saves}};

Recording ReadRecording(const std::string& folder) {
    Recording recorded;
    for (const FileOf& file : kFiles) recorded.*file.text = Read(folder + "/" + file.name);
    return recorded;
}

// ---- the first difference, as a reader wants to see it ----

// The JSON pointer of the first value that differs between two JSON values, and both values;
// a string holding a JSON document (a stored entry's value) is compared as that document.
struct FieldDifference {
    std::string path, recorded, now;
};

std::optional<nlohmann::ordered_json> Structured(const nlohmann::ordered_json& value) {
    if (!value.is_string()) return std::nullopt;
    auto parsed = nlohmann::ordered_json::parse(value.get<std::string>(), nullptr, false);
    if (parsed.is_discarded() || !parsed.is_structured()) return std::nullopt;
    return parsed;
}

std::optional<FieldDifference> FirstField(const nlohmann::ordered_json& recorded, const nlohmann::ordered_json& now,
                                          const std::string& path) {
    if (recorded == now) return std::nullopt;
    const auto missing = [&](const std::string& at, const nlohmann::ordered_json* a, const nlohmann::ordered_json* b) {
        return FieldDifference{at, a ? a->dump() : "(none)", b ? b->dump() : "(none)"};
    };
    if (recorded.is_object() && now.is_object()) {
        for (const auto& [key, value] : recorded.items()) {
            const std::string at = path + "/" + key;
            if (!now.contains(key)) return missing(at, &value, nullptr);
            if (auto d = FirstField(value, now.at(key), at)) return d;
        }
        for (const auto& [key, value] : now.items())
            if (!recorded.contains(key)) return missing(path + "/" + key, nullptr, &value);
        // The same members in another order.
        return FieldDifference{path.empty() ? "/" : path, "keys in the recorded order", "keys in another order"};
    }
    if (recorded.is_array() && now.is_array()) {
        const std::size_t common = std::min(recorded.size(), now.size());
        for (std::size_t i = 0; i < common; ++i)
            if (auto d = FirstField(recorded[i], now[i], path + "/" + std::to_string(i))) return d;
        const std::string at = path + "/" + std::to_string(common);
        return recorded.size() > common ? missing(at, &recorded[common], nullptr) : missing(at, nullptr, &now[common]);
    }
    const auto a = Structured(recorded), b = Structured(now);
    if (a && b) return FirstField(*a, *b, path);
    return FieldDifference{path.empty() ? "/" : path, recorded.dump(), now.dump()};
}

struct LineDifference {
    std::size_t line = 0;  // from 1
    std::string recorded, now;
    std::optional<FieldDifference> field;  // when both lines are JSON
};

constexpr const char* kEndOfFile = "(end of file)";

std::optional<LineDifference> FirstDifference(const std::string& recordedText, const std::string& nowText) {
    if (recordedText == nowText) return std::nullopt;
    const auto recorded = SplitLines(recordedText), now = SplitLines(nowText);
    for (std::size_t i = 0; i < std::max(recorded.size(), now.size()); ++i) {
        LineDifference d{i + 1, i < recorded.size() ? recorded[i] : kEndOfFile, i < now.size() ? now[i] : kEndOfFile, {}};
        if (d.recorded == d.now) continue;
        const auto a = nlohmann::ordered_json::parse(d.recorded, nullptr, false);
        const auto b = nlohmann::ordered_json::parse(d.now, nullptr, false);
        if (!a.is_discarded() && !b.is_discarded()) d.field = FirstField(a, b, "");
        return d;
    }
    // Only the line ends differ (a missing last newline).
    return LineDifference{recorded.size(), "(the same lines, another end)", "", {}};
}

std::string Describe(const LineDifference& d) {
    std::string text = "line " + std::to_string(d.line) + "\n  recorded: " + d.recorded + "\n  now:      " + d.now;
    if (d.field) text += "\n  first differing field " + d.field->path + ": recorded " + d.field->recorded + ", now " + d.field->now;
    return text;
}

// ---- the runs ----

class GoldenRun : public testing::TestWithParam<GoldenCase> {};

TEST_P(GoldenRun, ReplaysAsRecorded) {
    const GoldenCase& c = GetParam();
    const Mode mode = ModeOfEnvironment();
    TestSupport::TempDir dir;
    const std::string data = dir.File("data");
    if (c.start) {
        const std::string path = StartPath(*c.start);
        if (mode == Mode::RecordStarts || (mode == Mode::Record && !fs::exists(path))) Write(path, MakeStart(*c.start));
        ASSERT_TRUE(fs::exists(path)) << path << " is missing: scripts/record-golden.sh makes it";
        SeedStore(Read(path), data);
    }

    const auto run = TestSupport::RunGorvexPinned(SimArguments(c.seed, c.minutes, c.startDate, data));
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    Recording now;
    now.sim = SimLines(run.out);
    now.analytics = Read(data + "/analytics.jsonl");
    const auto dump = TestSupport::RunGorvexPinned({"saves", "dump", "--data-dir", data});
    ASSERT_EQ(dump.exitCode, 0) << dump.err;
    now.saves = dump.out;

    const auto lines = SplitLines(now.sim);
    ASSERT_FALSE(lines.empty());
    auto summary = Keys(lines.back());
    EXPECT_EQ(summary["tutorial"], "done") << lines.back();
    EXPECT_GE(std::stoi(summary["buildings"]), c.leastBuildings) << lines.back() << "\nlengthen the case";
    EXPECT_GE(std::stoi(summary["gates"]), c.leastGates) << lines.back() << "\nlengthen the case";

    const std::string folder = kGoldenDir + "/" + c.name;
    if (mode != Mode::Replay) {
        for (const FileOf& file : kFiles) Write(folder + "/" + file.name, now.*file.text);
        return;
    }
    ASSERT_TRUE(fs::exists(folder)) << folder << " is missing: scripts/record-golden.sh records it";
    const Recording recorded = ReadRecording(folder);
    bool same = true;
    for (const FileOf& file : kFiles)
        if (const auto d = FirstDifference(recorded.*file.text, now.*file.text)) {
            same = false;
            ADD_FAILURE() << c.name << ": " << file.name << " differs from the recording at " << Describe(*d);
        }
    if (!same)
        ADD_FAILURE() << "if the change is meant, scripts/record-golden.sh re-records the golden runs; "
                         "commit them with the change and say why they changed";
}

INSTANTIATE_TEST_SUITE_P(Golden, GoldenRun, testing::ValuesIn(kCases),
                         TestSupport::CaseName());

// ---- how a difference is shown ----

struct DifferenceCase {
    const char* name;
    const char* recorded;
    const char* now;
    std::size_t line;  // 0: no difference
    const char* recordedLine;
    const char* nowLine;
    const char* field;  // "path: recorded, now"; "" when the lines are not JSON
};

void PrintTo(const DifferenceCase& c, std::ostream* out) { *out << c.name; }

class GoldenDifference : public testing::TestWithParam<DifferenceCase> {};

TEST_P(GoldenDifference, NamesTheFirstDifferingLineAndField) {
    const DifferenceCase& c = GetParam();
    const auto d = FirstDifference(c.recorded, c.now);
    if (c.line == 0) {
        EXPECT_FALSE(d.has_value()) << Describe(*d);
        return;
    }
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(d->line, c.line);
    EXPECT_EQ(d->recorded, c.recordedLine);
    EXPECT_EQ(d->now, c.nowLine);
    const std::string field =
        d->field ? d->field->path + ": recorded " + d->field->recorded + ", now " + d->field->now : "";
    EXPECT_EQ(field, c.field);
}

INSTANTIATE_TEST_SUITE_P(
    Golden, GoldenDifference,
    testing::Values(
        DifferenceCase{"Same", "a\nb\n", "a\nb\n", 0, "", "", ""},
        DifferenceCase{"SecondLine", "SIM t=60 dollars=5\nSIM t=120 dollars=9\n", "SIM t=60 dollars=5\nSIM t=120 dollars=8\n",
                       2, "SIM t=120 dollars=9", "SIM t=120 dollars=8", ""},
        DifferenceCase{"LineOnlyRecorded", "a\nb\n", "a\n", 2, "b", kEndOfFile, ""},
        DifferenceCase{"LineOnlyNow", "a\n", "a\nb\n", 2, kEndOfFile, "b", ""},
        DifferenceCase{"LastNewlineOnly", "a\nb\n", "a\nb", 2, "(the same lines, another end)", "", ""},
        // A stored entry's value is a document in a string: the field inside it is named.
        DifferenceCase{"FieldOfAStoredDocument",
                       R"({"key":"PlayerData","value":"{\"resources\":{\"Dollars\":40.0,\"Meat\":2.0}}"})",
                       R"({"key":"PlayerData","value":"{\"resources\":{\"Dollars\":45.0,\"Meat\":2.0}}"})", 1,
                       R"({"key":"PlayerData","value":"{\"resources\":{\"Dollars\":40.0,\"Meat\":2.0}}"})",
                       R"({"key":"PlayerData","value":"{\"resources\":{\"Dollars\":45.0,\"Meat\":2.0}}"})",
                       "/value/resources/Dollars: recorded 40.0, now 45.0"},
        DifferenceCase{"ElementOnlyNow", R"({"ids":[1]})", R"({"ids":[1,2]})", 1, R"({"ids":[1]})", R"({"ids":[1,2]})",
                       "/ids/1: recorded (none), now 2"},
        DifferenceCase{"MemberOnlyRecorded", R"({"a":1,"b":2})", R"({"a":1})", 1, R"({"a":1,"b":2})", R"({"a":1})",
                       "/b: recorded 2, now (none)"},
        DifferenceCase{"MembersReordered", R"({"a":1,"b":2})", R"({"b":2,"a":1})", 1, R"({"a":1,"b":2})",
                       R"({"b":2,"a":1})", "/: recorded keys in the recorded order, now keys in another order"}),
    TestSupport::CaseName());

}  // namespace

}  // namespace GORVEX_TEST_FILE
