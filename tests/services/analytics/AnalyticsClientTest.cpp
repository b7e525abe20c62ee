/*
 * Checks the analytics client through the lines it leaves on disk: most tests open a client on a
 * temporary directory, report something and read the file back. Events are held in a buffer until
 * SendEventsBuffer or Close, while profiles and errors are written at once, so the order in the
 * file can differ from the order of the calls. The last two tests cover what happens to existing
 * content: a new client appends to it, and a size limit moves it to a second file.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "services/analytics/AnalyticsClient.h"
#include "support/Process.h"

namespace GORVEX_TEST_FILE {

using Services::AnalyticsClient;
using Services::AnalyticsValue;
using Services::AnalyticsValues;

namespace {

// Returns the lines without their newlines. A file that does not exist gives an empty list, since
// the first getline already fails.
std::vector<std::string> Lines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The directory is declared before the client, so it is made first and removed last, after the
// client is gone. Written reads the file afresh on each call and sees only what has reached the
// disk by then.
struct ClientInDirectory {
    ClientInDirectory() { client.Open(dir.Path()); }
    std::vector<std::string> Written() const { return Lines(dir.File(AnalyticsClient::kFileName)); }
    TestSupport::TempDir dir;
    AnalyticsClient client;
};

TEST(AnalyticsClient, ValuesKeepTheirTypeIntegersWithoutAndFloatingNumbersWithADecimalPoint) {
    struct Case {
        AnalyticsValue value;
        const char* written;
    };
    // The C++ type of each value picks its form: the integer 3 is written as 3, but the double 3.0
    // as 3.0, so a reader can tell them apart. A number in exponent form, such as 1e+21, gets no
    // added ".0".
    const std::vector<Case> cases{
        {std::int32_t{3}, "3"},
        {std::int32_t{-12}, "-12"},
        {std::int64_t{10'000'000'000}, "10000000000"},
        {3.0, "3.0"},
        {3.0f, "3.0"},
        {2.5, "2.5"},
        // A float keeps its own shortest text, not the widened double's 0.10000000149011612.
        {0.1f, "0.1"},
        {1e21, "1e+21"},
        {true, "true"},
        {false, "false"},
        {std::string("level_3"), "\"level_3\""},
        {std::string("say \"hi\"\n"), "\"say \\\"hi\\\"\\n\""},
        // JSON has no NaN or infinity; a reader sees the value is missing.
        {std::numeric_limits<double>::quiet_NaN(), "null"},
        {std::numeric_limits<float>::infinity(), "null"},
    };
    for (const Case& c : cases) EXPECT_EQ(AnalyticsClient::EncodeValue(c.value), c.written);
}

TEST(AnalyticsClient, WritesEachKindOfLineWithItsKeysInOrderSourceAndTimeLast) {
    ClientInDirectory c;
    c.client.ReportEvent("game", "building_levelup",
                         {{"building_name", std::string("ShopB")}, {"building_level", std::string("level_3")},
                          {"spec_level", std::int32_t{3}}, {"resource_count", 42.0}, {"playtime", std::string("126")}},
                         125.5f);
    // Sent before the profile is reported, because a buffered event would otherwise land after it
    // and the expected order of lines would not hold.
    c.client.SendEventsBuffer();
    // The keys are deliberately out of alphabetical order: zeta before alpha in the output shows
    // that they are kept as passed, not sorted.
    c.client.ReportProfile("publisher", {{"zeta", std::int32_t{1}}, {"alpha", 2.0}, {"paying_user", false}}, 7);
    c.client.ReportError("game", "Hard money negative safe checks", "Hard money is negative: -5", "at Player\nat Meta",
                         0.25f);
    // These are raw strings, so the \n in the stack trace is a backslash and an n: the line break
    // is escaped and the entry stays on one line.
    EXPECT_EQ(c.Written(), (std::vector<std::string>{
                               R"({"type":"event","name":"building_levelup","params":{"building_name":"ShopB",)"
                               R"("building_level":"level_3","spec_level":3,"resource_count":42.0,"playtime":"126"},)"
                               R"("source":"game","time":125.5})",
                               R"({"type":"profile","attributes":{"zeta":1,"alpha":2.0,"paying_user":false},)"
                               R"("source":"publisher","time":7.0})",
                               R"({"type":"error","group":"Hard money negative safe checks",)"
                               R"("message":"Hard money is negative: -5","stacktrace":"at Player\nat Meta",)"
                               R"("source":"game","time":0.25})",
                           }));
}

TEST(AnalyticsClient, EventsWaitForSendEventsBufferAndAreNotLostOnClose) {
    ClientInDirectory c;
    c.client.ReportEvent("game", "first", {}, 1);
    c.client.ReportEvent("game", "second", {}, 2);
    // The profile goes out at once; the events are still in the buffer.
    c.client.ReportProfile("game", {{"playtime", std::int64_t{2}}}, 2);
    ASSERT_EQ(c.Written().size(), 1u);
    EXPECT_EQ(c.client.BufferedEvents(), 2u);
    // The buffer is written in the order of the reports, behind the profile that is already there:
    // profile, first, second.
    c.client.SendEventsBuffer();
    ASSERT_EQ(c.Written().size(), 3u);
    EXPECT_NE(c.Written()[1].find("\"name\":\"first\""), std::string::npos);
    EXPECT_NE(c.Written()[2].find("\"name\":\"second\""), std::string::npos);

    c.client.ReportEvent("game", "last", {}, 3);
    // Close writes what is still buffered, so the last event becomes the fourth line without
    // another SendEventsBuffer.
    c.client.Close();
    ASSERT_EQ(c.Written().size(), 4u);
    EXPECT_NE(c.Written()[3].find("\"name\":\"last\""), std::string::npos);
    EXPECT_FALSE(c.client.IsOpen());
}

TEST(AnalyticsClient, AppendsToTheFileOfAnEarlierRunAndWritesNothingWithoutADirectory) {
    TestSupport::TempDir dir;
    {
        // The earlier client is destroyed at the end of this scope, before the second one opens
        // the same file.
        AnalyticsClient earlier;
        earlier.Open(dir.Path());
        earlier.ReportProfile("game", {{"playtime", std::int64_t{1}}}, 1);
    }
    AnalyticsClient client;
    // Nothing is kept for later either: after Open the file gains only the report with 2, which
    // makes two lines in all.
    client.ReportProfile("game", {{"playtime", std::int64_t{9}}}, 9);  // not open: dropped
    client.Open(dir.Path());
    client.ReportProfile("game", {{"playtime", std::int64_t{2}}}, 2);
    const auto lines = Lines(dir.File(AnalyticsClient::kFileName));
    ASSERT_EQ(lines.size(), 2u);
    // The closing brace in the pattern pins the whole number; without it 1 would also match 10.
    EXPECT_NE(lines[0].find("\"playtime\":1}"), std::string::npos);
    EXPECT_NE(lines[1].find("\"playtime\":2}"), std::string::npos);
}

TEST(AnalyticsClient, AFileThatWouldGrowPastTheLimitIsRotatedReplacingTheOlderOne) {
    TestSupport::TempDir dir;
    AnalyticsClient client;
    // Each line below is 83 bytes with its newline; four fit in 340 bytes.
    client.Open(dir.Path(), 340);
    // With n a single digit, every line has the same length, which the byte counts in this test
    // depend on.
    auto report = [&](int n) { client.ReportProfile("game", {{"n", std::int32_t{n}}, {"pad", std::string("xxxxxxx")}}, 1); };
    for (int n = 0; n < 4; ++n) report(n);
    const std::string current = dir.File(AnalyticsClient::kFileName);
    const std::string rotated = dir.File(AnalyticsClient::kRotatedFileName);
    ASSERT_EQ(Lines(current).size(), 4u);
    ASSERT_EQ(Lines(current)[0].size() + 1, 83u);
    EXPECT_FALSE(std::filesystem::exists(rotated));

    // Four lines take 332 bytes and a fifth would make 415, over the limit of 340, so the full
    // file is moved aside first and this line starts a new one.
    report(4);
    EXPECT_EQ(Lines(rotated).size(), 4u);
    ASSERT_EQ(Lines(current).size(), 1u);
    EXPECT_NE(Lines(current)[0].find("\"n\":4,"), std::string::npos);

    for (int n = 5; n < 9; ++n) report(n);
    // The second rotation replaced the first rotated file: lines 4 to 7 there, 8 here.
    const auto older = Lines(rotated);
    ASSERT_EQ(older.size(), 4u);
    EXPECT_NE(older[0].find("\"n\":4,"), std::string::npos);
    EXPECT_NE(older[3].find("\"n\":7,"), std::string::npos);
    EXPECT_EQ(Lines(current).size(), 1u);
    EXPECT_LE(std::filesystem::file_size(current), 340u);
    EXPECT_LE(std::filesystem::file_size(rotated), 340u);
}

}  // namespace

}  // namespace GORVEX_TEST_FILE
