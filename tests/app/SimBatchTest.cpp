// `gorvex sim --seeds`: the summary's percentiles, the options it refuses, and a real batch
// through the binary whose lines do not depend on how many runs go side by side.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/SimBatch.h"
#include "support/Process.h"

namespace GORVEX_TEST_FILE {

namespace {

using Gorvex::App::SimDoneFigures;

// Finds a key by walking the pairs in order, so the first match wins. A key that is absent comes
// back as "<missing>", which makes the comparison fail with a readable value.
std::string Figure(const SimDoneFigures& figures, const std::string& key) {
    for (const auto& [k, v] : figures)
        if (k == key) return v;
    return "<missing>";
}

// Goes through the real parser rather than filling the pairs by hand. The length is fixed at
// t=600, the figure the percentile cases expect in place of "none", and a speed is always present
// so that a test can check that the summary drops it.
SimDoneFigures DoneLine(const std::string& firstBuilding, const std::string& dollars, const std::string& tutorial = "done") {
    return Gorvex::App::ParseSimDone("t=600 dollars=" + dollars + " tutorial=" + tutorial +
                                     " first_building=" + firstBuilding + " speed=812.5");
}

// The key is the bare figure name; the loop over the cases appends _p50 and _p90 to it.
struct PercentileCase {
    const char* name;
    std::vector<SimDoneFigures> runs;
    const char* key;
    const char* p50;
    const char* p90;
};

TEST(SimSummary, PercentilesAreNearestRankAndNoneCountsAsTheRunsLength) {
    // Nearest rank takes the sorted value at position p * n, rounded up: ten runs give the 5th and
    // 9th, eleven give 5.5 -> 6 and 9.9 -> 10. The order must be numeric, since sorted as text
    // "10" would come before "2" and the ten-run median would be 4. In the last case the sorted
    // values are 90, 95, 100, 110, 600, so p50 is the 3rd and p90 (4.5 -> 5) is the 600 that
    // stands for "none".
    const PercentileCase cases[] = {
        {"one run", {DoneLine("150", "7")}, "dollars", "7", "7"},
        {"two runs: the lower is the median", {DoneLine("150", "9"), DoneLine("150", "3")}, "dollars", "3", "9"},
        {"ten runs: the 5th and the 9th",
         {DoneLine("1", "10"), DoneLine("1", "9"), DoneLine("1", "8"), DoneLine("1", "7"), DoneLine("1", "6"), DoneLine("1", "5"), DoneLine("1", "4"),
          DoneLine("1", "3"), DoneLine("1", "2"), DoneLine("1", "1")},
         "dollars", "5", "9"},
        {"eleven runs: the 6th and the 10th",
         {DoneLine("1", "1"), DoneLine("1", "2"), DoneLine("1", "3"), DoneLine("1", "4"), DoneLine("1", "5"), DoneLine("1", "6"), DoneLine("1", "7"),
          DoneLine("1", "8"), DoneLine("1", "9"), DoneLine("1", "10"), DoneLine("1", "11")},
         "dollars", "6", "10"},
        {"none is the run's length", {DoneLine("none", "1"), DoneLine("120", "1"), DoneLine("none", "1")}, "first_building", "600", "600"},
        {"one none among five", {DoneLine("100", "1"), DoneLine("none", "1"), DoneLine("90", "1"), DoneLine("110", "1"), DoneLine("95", "1")},
         "first_building", "100", "600"},
    };
    for (const PercentileCase& c : cases) {
        const SimDoneFigures summary = Gorvex::App::SummariseSimRuns(c.runs);
        // The figures are compared as text, so their formatting counts too: "7.0" would not pass
        // for "7".
        EXPECT_EQ(Figure(summary, std::string(c.key) + "_p50"), c.p50) << c.name;
        EXPECT_EQ(Figure(summary, std::string(c.key) + "_p90"), c.p90) << c.name;
    }
}

TEST(SimSummary, CountsFinishedTutorialsAndLeavesTheWallClockOut) {
    const SimDoneFigures summary =
        Gorvex::App::SummariseSimRuns({DoneLine("1", "1", "done"), DoneLine("1", "1", "4"), DoneLine("1", "1", "done")});
    // Only "done" counts as finished; the run whose tutorial reads "4" is left out, hence 2 of 3.
    EXPECT_EQ(Figure(summary, "tutorial_done"), "2");
    // Searching inside the key also catches derived names such as a percentile of the speed.
    for (const auto& [key, value] : summary) EXPECT_EQ(key.find("speed"), std::string::npos) << key << "=" << value;
}

TEST(SimBatchOptions, RefusesWhatItCannotRun) {
    struct Case {
        const char* text;
        bool ok;
        std::uint64_t first, last;
    };
    // Both ends of a range are included and a single number is a range of one. The limit is 10000
    // seeds: 1-10000 passes and 1-10001 does not. The last row is 2^64, one more than a 64-bit
    // seed can hold. For refused rows first and last are not read.
    const Case seeds[] = {
        {"1-20", true, 1, 20},       {"7", true, 7, 7},         {"5-5", true, 5, 5},
        {"1-10000", true, 1, 10000}, {"1-10001", false, 0, 0},  {"9-8", false, 0, 0},
        {"a-3", false, 0, 0},        {"1-", false, 0, 0},       {"-4", false, 0, 0},
        {"1-2-3", false, 0, 0},      {"", false, 0, 0},         {"18446744073709551616", false, 0, 0},
    };
    for (const Case& c : seeds) {
        std::string error;
        const auto range = Gorvex::App::ParseSeedRange(c.text, error);
        // Must be an ASSERT: the range is dereferenced below, which is undefined for an empty
        // optional.
        ASSERT_EQ(range.has_value(), c.ok) << "--seeds " << c.text << ": " << error;
        if (c.ok) {
            EXPECT_EQ(*range, std::make_pair(c.first, c.last)) << "--seeds " << c.text;
        } else {
            EXPECT_FALSE(error.empty()) << "--seeds " << c.text;
        }
    }

    struct VariantCase {
        const char* text;
        bool ok;
        std::vector<std::string> args;
    };
    // The name ends at the first '=', so later ones stay in the arguments, as in ab_test_group=B.
    // Runs of spaces separate arguments without producing empty ones. A variant with no arguments
    // is valid, but an empty name or one with a space is not, nor are --seed and --data-dir, which
    // the batch needs for its own runs.
    const VariantCase variants[] = {
        {"B=--remote ab_test_group=B", true, {"--remote", "ab_test_group=B"}},
        {"rich-1=  --content  /tmp/x ", true, {"--content", "/tmp/x"}},
        {"plain=", true, {}},
        {"=--remote a=b", false, {}},
        {"no equals", false, {}},
        {"bad name=--dt 0.02", false, {}},
        {"B=--seed 3", false, {}},
        {"B=--data-dir /tmp/elsewhere", false, {}},
    };
    for (const VariantCase& c : variants) {
        std::string error;
        const auto variant = Gorvex::App::ParseVariant(c.text, error);
        ASSERT_EQ(variant.has_value(), c.ok) << "--variant " << c.text << ": " << error;
        if (c.ok) {
            EXPECT_EQ(variant->args, c.args) << "--variant " << c.text;
        }
    }
}

std::vector<std::string> SimLines(const std::string& out, bool dropSpeed) {
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        // rfind with position 0 can match only at the start of the line, so this is a prefix test.
        if (line.rfind("SIM ", 0) != 0) continue;
        // Speed is measured in wall-clock time and differs between equal runs. The cut runs to the
        // end of the line, so anything printed after the speed is not compared either.
        if (dropSpeed)
            if (const auto at = line.find(" speed="); at != std::string::npos) line.erase(at);
        lines.push_back(line);
    }
    return lines;
}

TEST(SimBatch, SameLinesWhateverTheJobsAndOneFolderEachRun) {
    // Each batch gets its own folder, so the second does not start from the saves of the first.
    TestSupport::TempDir one, three;
    const std::vector<std::string> common{"sim", "--minutes", "1", "--seeds", "3-5", "--log-level", "error",
                                          "--variant", "A=--remote ab_test_group=A", "--variant",
                                          "B=--remote ab_test_group=B"};
    auto args = [&](const std::string& dir, const char* jobs) {
        std::vector<std::string> a = common;
        a.insert(a.end(), {"--data-dir", dir, "--jobs", jobs});
        return a;
    };
    // Only the parallel batch writes a report, so the comparison below also shows that asking for
    // one leaves the lines unchanged.
    std::vector<std::string> withReport = args(three.Path(), "3");
    withReport.insert(withReport.end(), {"--report", three.File("spread.html")});
    const auto serial = TestSupport::RunGorvex(args(one.Path(), "1"));
    const auto parallel = TestSupport::RunGorvex(withReport);
    ASSERT_EQ(serial.exitCode, 0) << serial.err;
    ASSERT_EQ(parallel.exitCode, 0) << parallel.err;

    const auto lines = SimLines(parallel.out, true);
    // The vectors are compared in order, so lines must not be printed in the order in which
    // parallel runs happen to finish.
    EXPECT_EQ(SimLines(serial.out, true), lines);
    // Two variants times three seeds give six done lines, plus one summary for each variant. The
    // ASSERT also guards the indexing of expectedStarts and lines[6] below.
    ASSERT_EQ(lines.size(), 8u) << parallel.out;
    // Variants come in command-line order, seeds ascend within each, and the summaries follow all
    // the runs. The trailing space keeps "runs=3" from matching "runs=30".
    const char* expectedStarts[] = {"SIM done variant=A seed=3 t=60 ", "SIM done variant=A seed=4 t=60 ",
                                    "SIM done variant=A seed=5 t=60 ", "SIM done variant=B seed=3 t=60 ",
                                    "SIM done variant=B seed=4 t=60 ", "SIM done variant=B seed=5 t=60 ",
                                    "SIM summary variant=A runs=3 ", "SIM summary variant=B runs=3 "};
    for (std::size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i].rfind(expectedStarts[i], 0), 0u) << "line " << i << ": " << lines[i];
    EXPECT_NE(lines[6].find(" first_building_p50="), std::string::npos) << lines[6];
    EXPECT_NE(lines[6].find(" first_building_p90="), std::string::npos) << lines[6];
    for (const char* variant : {"A", "B"})
        for (const char* seed : {"seed-3", "seed-4", "seed-5"})
            EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(three.Path()) / variant / seed / "preferences.db"))
                << variant << "/" << seed;

    std::ifstream in(three.File("spread.html"));
    std::stringstream report;
    report << in.rdbuf();
    for (const char* chart : {"data-chart=\"dollars\"", "data-chart=\"buildings\"", "data-chart=\"gates\"",
                              "A median", "B median", "stroke-opacity=", "<th>A</th><th>B</th>"})
        EXPECT_NE(report.str().find(chart), std::string::npos) << chart;
}

TEST(SimBatch, RefusesThePlayersOwnSaveAndForeignFolders) {
    // Without --data-dir the runs would land in the player's real save folder.
    TestSupport::TempDir home;
    // XDG_DATA_HOME points into a temporary folder, so a batch that wrongly started would not
    // write to the real one.
    const auto noDir = TestSupport::RunGorvex({"sim", "--minutes", "1", "--seeds", "1-2"},
                                              {"XDG_DATA_HOME=" + home.Path()});
    EXPECT_EQ(noDir.exitCode, 2) << noDir.err;
    EXPECT_NE(noDir.err.find("--data-dir"), std::string::npos) << noDir.err;

    // A run folder that holds what no run made is not emptied.
    TestSupport::TempDir dir;
    std::filesystem::create_directories(dir.File("seed-1"));
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // binary starts.
    std::ofstream(dir.File("seed-1/notes.txt")) << "mine";
    const auto foreign = TestSupport::RunGorvex({"sim", "--minutes", "1", "--seeds", "1-2", "--data-dir", dir.Path()});
    EXPECT_EQ(foreign.exitCode, 2) << foreign.err;
    EXPECT_NE(foreign.err.find("notes.txt"), std::string::npos) << foreign.err;
    EXPECT_TRUE(std::filesystem::exists(dir.File("seed-1/notes.txt")));

    // A variant whose options the sim refuses stops the batch with the sim's own line.
    const auto badVariant = TestSupport::RunGorvex(
        {"sim", "--minutes", "1", "--seeds", "1-2", "--data-dir", dir.File("v"), "--variant", "X=--no-such-option"});
    // The data folder here is a fresh "v", so the notes.txt above cannot be the cause of this exit
    // code.
    EXPECT_EQ(badVariant.exitCode, 2) << badVariant.out << badVariant.err;
}

}  // namespace

}  // namespace GORVEX_TEST_FILE
