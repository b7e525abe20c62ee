/*
 * Checks how dates are packed into 64-bit numbers and how the game clock builds on them. The
 * encoding tests call plain functions and pin the time zone where the result depends on it. The
 * clock tests go through GameTime, whose state is static, so it has to be attached to a scene
 * before use and detached afterwards. A start date travels as the decimal text of an encoded date:
 * real time is the distance from it to the device clock, while played time grows only with the
 * frames of the engine.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "engine/core/Log.h"
#include "model/GameTime.h"
#include "support/GameFixtures.h"

namespace GORVEX_TEST_FILE {

using namespace Tessaloom::Gorvex::Gameplay;

namespace {

constexpr std::int64_t kSecond = Engine::kTicksPerSecond;

// Pins the process's time zone for one test.
class ZoneGuard {
public:
    // The old value is copied into a string before setenv runs, because the pointer from getenv
    // may not survive a change of the variable. tzset then makes the C library read the new zone.
    explicit ZoneGuard(const char* zone) {
        if (const char* old = std::getenv("TZ")) previous = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ZoneGuard() {
        // A variable that was not set before is removed again, since an empty TZ is not the same
        // as none.
        if (previous) setenv("TZ", previous->c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }

private:
    // Empty when TZ was not set at all, which is different from being set to an empty text.
    std::optional<std::string> previous;
};

class GameTimeTest : public ::testing::Test {
protected:
    void SetUp() override { GameTime::Attach(world.scene); }
    void TearDown() override { GameTime::Detach(world.scene); }
    // Builds the text a save would hold. The offset of 0 has no effect on it, as the encoding
    // stores UTC ticks.
    static std::string Encoded(std::int64_t utcTicks) { return std::to_string(EncodeLocalDate(Engine::DateTime{utcTicks, 0})); }

    TestSupport::ClockedScene world;
};

TEST(DateEncoding, LocalDatesAreUtcTicksWithTheTopBitSet) {
    // 2024-03-10T12:00:00Z, worked out independently: ticks - 2^63.
    EXPECT_EQ(EncodeLocalDate(Engine::DateTime{TestSupport::kTestStartUtcTicks, 0}), -8'584'915'348'854'775'808);
    // Even tick 0 comes out negative, because the top bit is the sign bit. For tick 0 the result
    // is the smallest 64-bit number.
    EXPECT_LT(EncodeLocalDate(Engine::DateTime{0, 0}), 0);
}

// The offset is not part of the number, so decoding has to look it up for the pinned zone. The
// zones cover no offset, a half-hour one and offsets on both sides of UTC.
TEST(DateEncoding, RoundTripsInSeveralTimeZones) {
    for (const char* zone : {"UTC", "Europe/Berlin", "America/New_York", "Asia/Kolkata"}) {
        ZoneGuard guard(zone);
        // 120 days after 10 March falls in July, so Berlin is tested in winter and in summer time.
        // The third value has a fraction of a second that must not be rounded. The last is one day
        // after tick 0, which leaves room for zones whose local time is behind UTC.
        for (std::int64_t utc : {TestSupport::kTestStartUtcTicks, TestSupport::kTestStartUtcTicks + 120 * 86400 * kSecond,
                                 Engine::kUnixEpochTicks + 123'456'789, std::int64_t{864'000'000'000}}) {
            SCOPED_TRACE(::testing::Message() << zone << " " << utc);
            const std::int64_t binary = EncodeLocalDate(Engine::DateTime{utc, Engine::LocalOffsetTicksAt(utc)});
            const auto decoded = DecodeDate(binary);
            ASSERT_TRUE(decoded.has_value());
            EXPECT_EQ(decoded->utcTicks, utc);
            EXPECT_EQ(decoded->offsetTicks, Engine::LocalOffsetTicksAt(utc));
            EXPECT_EQ(EncodeLocalDate(*decoded), binary);
        }
    }
}

TEST(DateEncoding, OtherKindsAndInvalidNumbers) {
    // The second highest bit marks a date stored as UTC. It must be stripped before the ticks are
    // read and brings no offset, so local ticks equal UTC ticks.
    const std::int64_t utcKind = static_cast<std::int64_t>(0x4000'0000'0000'0000ull) | TestSupport::kTestStartUtcTicks;
    ASSERT_TRUE(DecodeDate(utcKind).has_value());
    EXPECT_EQ(DecodeDate(utcKind)->LocalTicks(), TestSupport::kTestStartUtcTicks);
    // Ticks beyond the year 9999.
    EXPECT_FALSE(DecodeDate(0x3FFF'FFFF'FFFF'FFFFll).has_value());
}

// A past date is kept, and everything else falls back to now. A future date or an empty text does
// so silently, while text that does not read as a date leaves exactly one warning. The whole text
// has to be a number: a leading space, a trailing letter or a value beyond 64 bits is refused.
TEST_F(GameTimeTest, StartDateFromTextPastKeptFutureOrUnreadableReplacedByNow) {
    const std::int64_t now = TestSupport::kTestStartUtcTicks;
    struct Case {
        std::string text;
        std::int64_t expectedUtc;
        bool warns;
    };
    const Case cases[] = {
        {Encoded(now - 3600 * kSecond), now - 3600 * kSecond, false},
        {Encoded(now), now, false},
        {Encoded(now + 3600 * kSecond), now, false},  // the clock was set back since
        {"", now, false},
        {"abc", now, true},
        {"12x", now, true},
        {" -5", now, true},
        {"99999999999999999999999", now, true},
        {"4611686018427387903", now, true},  // a number, but no date
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A new capture for each case, so the counts below do not include warnings from the cases
        // before.
        Engine::Log::Capture log;
        GameTime::SetupStartDate(c.text);
        EXPECT_EQ(GameTime::StartDate().utcTicks, c.expectedUtc);
        EXPECT_EQ(log.Count(Engine::Log::Level::Warning, "start date"), c.warns ? 1 : 0);
        EXPECT_EQ(log.Count(Engine::Log::Level::Error), 0);
    }
}

// The two clocks start at 1000 and 250.5 and both gain 1 from 60 frames. The day added to the
// device clock then moves real time alone, from 1001 to 87401.
TEST_F(GameTimeTest, RealTimeFollowsTheDeviceClockAndTimeTheEngine) {
    GameTime::Setup(GameTimeData(250.5f, Encoded(TestSupport::kTestStartUtcTicks - 1000 * kSecond)));
    EXPECT_FLOAT_EQ(GameTime::RealTime(), 1000);
    EXPECT_FLOAT_EQ(GameTime::Time(), 250.5f);
    world.Frames(60);  // one second of game time; the virtual clock follows it
    EXPECT_FLOAT_EQ(GameTime::RealTime(), 1001);
    EXPECT_FLOAT_EQ(GameTime::Time(), 251.5f);
    world.clock->Advance(86400);  // the game was closed for a day
    EXPECT_FLOAT_EQ(GameTime::RealTime(), 87401);
    EXPECT_FLOAT_EQ(GameTime::Time(), 251.5f);

    const GameTimeData current = GameTime::GetCurrentGameTimeData();
    EXPECT_FLOAT_EQ(current.Time(), 251.5f);
    // The start date is written back unchanged, so saving and loading does not shift real time.
    EXPECT_EQ(current.StartGameTimeString(), Encoded(TestSupport::kTestStartUtcTicks - 1000 * kSecond));
}

// The default constructor takes its start from the current clock, so GameTime must be attached
// first. No frame has run yet, which is why the match is exact.
TEST_F(GameTimeTest, NewGameTimeDataStartsNow) {
    const GameTimeData fresh;
    EXPECT_EQ(fresh.Time(), 0);
    EXPECT_EQ(fresh.StartGameTimeString(), Encoded(TestSupport::kTestStartUtcTicks));
}

}  // namespace

}  // namespace GORVEX_TEST_FILE
