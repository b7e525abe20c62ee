/*
 * Checks the table that the economy table command prints, by running it as a separate process and
 * splitting its output into lines. The rows have a fixed order, so the tests find them by computed
 * index, for the bundled content and for an edited copy. Broken content must give exit code 2, an
 * empty table and one error line per problem. The data folder must stay empty in the first and
 * last tests.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "content/ContentCopy.h"
#include "support/Process.h"

namespace GORVEX_TEST_FILE {

namespace {

using TestSupport::ContentCopy;
using TestSupport::RunGorvex;
using TestSupport::TempDir;

// A newline at the very end adds no extra element, but a blank line in the middle stays as an
// empty string. "a\n\nb\n" gives three elements, and the row counts below rely on that.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Compares whole lines, so a price of 33 is not found in a row that ends in 330.
bool Has(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST(EconomyTableCommand, PrintsSpecsThenPowerUpsForTheBundledData) {
    TempDir data;
    const auto result = RunGorvex({"economy", "table", "--data-dir", data.Path()});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const auto lines = SplitLines(result.out);
    // 13 specs x levels 0..50 x building levels 1..5, a blank line, a header, 6 power-ups x 21 levels.
    const std::size_t specRows = 13 * 51 * 5;
    // 1 + 3315 + 2 + 126 makes 3444 lines. This is an ASSERT because the checks below index into
    // the list.
    ASSERT_EQ(lines.size(), 1 + specRows + 2 + 6 * 21);
    EXPECT_EQ(lines[0], "spec,level,buildingLevel,value,viewValue,priceDollars,priceMeat,priceCoins");
    EXPECT_EQ(lines[1], "MaxHp,0,1,100,100,10,0,0");
    EXPECT_TRUE(lines[2].starts_with("MaxHp,0,2,100,100,")) << lines[2];  // building level varies fastest
    // Single precision throughout: 100 * 1.05f is 104.99999, and a price widened from float.
    EXPECT_EQ(lines[6], "MaxHp,1,1,104.99999,104.99999,11.199999809265137,0,0");
    // Each spec fills 51 * 5 = 255 rows, so index 766 is the first row of the fourth spec.
    EXPECT_EQ(lines[1 + 3 * 51 * 5], "AttackRechargeTime,0,1,0.8333333,72,20,0,0");  // enumeration order
    // The header takes index 0, which makes index specRows the last spec row.
    EXPECT_TRUE(lines[specRows].starts_with("MeatMineCapacity,50,5,")) << lines[specRows];
    EXPECT_EQ(lines[specRows + 1], "");
    EXPECT_EQ(lines[specRows + 2], "powerUp,level,price");
    EXPECT_EQ(lines[specRows + 3], "DollarsMining,0,20");
    EXPECT_EQ(lines[specRows + 4], "DollarsMining,1,30");
    // Each power-up has levels 0 to 20, so the second one starts 21 rows after the first.
    EXPECT_EQ(lines[specRows + 3 + 21], "CoinsMining,0,25");
    EXPECT_EQ(lines.back(), "EnemiesAttack,20,2545");  // 25 + 12 * 21 * 20 / 2
    // Nothing is stored by a command that only reads the content.
    EXPECT_TRUE(std::filesystem::is_empty(data.Path()));
}

TEST(EconomyTableCommand, ReadsTheContentFolderGivenOnTheCommandLine) {
    ContentCopy content;
    content.Edit("config/formulas.json", "/healthB", 250);
    content.Edit("config/formulas.json", "/dollarsPriceMiningPowerUpB", 33);
    content.Edit("config/specs.json", "/maxBuildingsLevel", 3);  // the buildings unlock specs up to level 3
    TempDir data;
    const auto result = RunGorvex({"economy", "table", "--content", content.Path(), "--data-dir", data.Path()});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const auto lines = SplitLines(result.out);
    // Three building levels allow spec levels 0 to 30, ten for each, so there are 13 * 31 * 3 =
    // 1209 spec rows and 1338 lines in all.
    EXPECT_EQ(lines.size(), 1 + 13 * 31 * 3 + 2 + 6 * 21);
    EXPECT_EQ(lines[1], "MaxHp,0,1,250,250,10,0,0");
    EXPECT_TRUE(Has(lines, "DollarsMining,0,33"));
}

TEST(EconomyTableCommand, BrokenContentExitsTwoWithOneLinePerProblemAndWritesNothing) {
    ContentCopy content;
    content.Edit("config/formulas.json", "/healthK", "fast");
    content.Edit("config/game.json", "/radiusTriggerGates", -1);
    TempDir data;
    const auto result = RunGorvex({"economy", "table", "--content", content.Path(), "--data-dir", data.Path()});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.out, "");
    const auto lines = SplitLines(result.err);
    ASSERT_EQ(lines.size(), 2u) << result.err;
    // Only the end is compared, because the line starts with the path of the temporary content
    // copy.
    EXPECT_TRUE(lines[0].ends_with("config/formulas.json: /healthK: \"fast\": must be a number")) << lines[0];
    EXPECT_TRUE(lines[1].ends_with("config/game.json: /radiusTriggerGates: -1: must be > 0")) << lines[1];
    EXPECT_TRUE(std::filesystem::is_empty(data.Path()));
}

}  // namespace

}  // namespace GORVEX_TEST_FILE
