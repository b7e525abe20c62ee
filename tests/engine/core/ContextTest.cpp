/*
 * Pins down the sources of chance and time that the game runs on. Random generators are compared
 * draw by draw and against fixed values, dates are parsed in UTC and in a shifted zone, and a
 * virtual clock is driven by a scene's frames.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "engine/time/Clock.h"
#include "engine/core/Random.h"
#include "engine/scene/Scene.h"

namespace GORVEX_TEST_FILE {

namespace {

TEST(RandomGenerator, SameSeedSameSequenceAndRangesKeepTheirEnds) {
    Engine::Random a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        std::uint32_t x = a.NextUInt();
        EXPECT_EQ(x, b.NextUInt());
        // Collected over all draws, since two seeds may agree on a single value by chance.
        differs |= x != c.NextUInt();
    }
    EXPECT_TRUE(differs);

    std::set<int> ints;
    float lowest = 1, highest = 0;
    // Enough draws to come near both ends: about 20 of 20000 even values fall below 0.001.
    for (int i = 0; i < 20000; ++i) {
        int v = a.Range(3, 7);
        ASSERT_GE(v, 3);
        ASSERT_LT(v, 7) << "integer ranges exclude the upper end";
        ints.insert(v);
        float f = a.Range(2.0f, 2.5f);
        ASSERT_GE(f, 2.0f);
        ASSERT_LE(f, 2.5f);
        float u = a.Value();
        lowest = std::min(lowest, u);
        highest = std::max(highest, u);
    }
    EXPECT_EQ(ints, (std::set<int>{3, 4, 5, 6}));
    EXPECT_LT(lowest, 0.001f);
    EXPECT_GT(highest, 0.999f);
    // An empty range returns its lower end.
    EXPECT_EQ(a.Range(5, 5), 5);
}

TEST(RandomGenerator, KnownFirstValuesForSeedOne) {
    // Pinned so that a change of algorithm or mapping, which would change every replay, is noticed.
    Engine::Random r(1);
    EXPECT_EQ(r.NextUInt(), 1695105466u);
    EXPECT_EQ(r.NextUInt(), 1423115009u);
    Engine::Random q(1);
    EXPECT_FLOAT_EQ(q.Value(), 0.394672513f);
    // The second draw decides this: 1423115009 / 2^32 is about 0.331, which lands on 33 of 100.
    // The first draw, 1695105466 / 2^32, is the 0.39467 above.
    EXPECT_EQ(q.Range(0, 100), 33);
}

TEST(Clocks, IsoDatesParseInLocalTimeOrUtc) {
    // TZ is UTC for the whole test run; the offset test below sets its own zone.
    struct Case {
        const char* text;
        bool valid;
        double unixSeconds;
    };
    for (const Case& c : {Case{"1970-01-02", true, 86400}, Case{"2026-12-23T10:30", true, 1798021800},
                          Case{"2026-12-23T10:30:15Z", true, 1798021815}, Case{"2026-02-30", false, 0},
                          Case{"2026-13-01", false, 0}, Case{"yesterday", false, 0}, Case{"2026-12-23T25:00", false, 0},
                          Case{"2026-12-23T10:30:15junk", false, 0}}) {
        auto parsed = Engine::ParseIsoDate(c.text);
        ASSERT_EQ(parsed.has_value(), c.valid) << c.text;
        if (c.valid) {
            EXPECT_DOUBLE_EQ(parsed->ToUnixSeconds(), c.unixSeconds) << c.text;
        }
    }
}

TEST(Clocks, LocalOffsetComesFromTheTimeZone) {
    const char* saved = std::getenv("TZ");
    // Copied because changing the variable may invalidate the pointer from getenv.
    std::string previous = saved ? saved : "";
    setenv("TZ", "Etc/GMT-3", 1);  // POSIX sign: three hours east of UTC
    tzset();
    auto date = Engine::ParseIsoDate("2026-06-01T12:00");
    ASSERT_TRUE(date);
    EXPECT_EQ(date->offsetTicks, 3 * 3600 * Engine::kTicksPerSecond);
    EXPECT_EQ(date->ToLocalString(), "2026-06-01T12:00:00");
    // An unset variable is removed again instead of being left as an empty one; tzset then makes
    // the C library reread it.
    if (saved) {
        setenv("TZ", previous.c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    tzset();
}

TEST(Clocks, VirtualClockFollowsGameTimeAndCanBeSet) {
    Engine::Scene scene;
    scene.GetTime().SetFixedStep(0.5);
    const std::int64_t start = Engine::ParseIsoDate("2026-01-01T00:00Z")->utcTicks;
    Engine::VirtualClock clock(start, [&] { return scene.GetTime().TimeSinceStart(); });
    scene.SetClock(clock);
    // Four frames of half a second move the clock by two seconds; Advance then adds its hour on
    // top, giving 3602.
    for (int i = 0; i < 4; ++i) scene.Frame(0.5);
    EXPECT_EQ(scene.Clock().Now().utcTicks - start, 2 * Engine::kTicksPerSecond);

    clock.Advance(3600);
    EXPECT_EQ(scene.Clock().Now().utcTicks - start, 3602 * Engine::kTicksPerSecond);
    // Setting the clock starts it anew from the current game time, so the 2 s already elapsed do
    // not count again.
    clock.Set(start);
    scene.Frame(0.5);
    EXPECT_EQ(scene.Clock().Now().utcTicks - start, Engine::kTicksPerSecond / 2);
}

}  // namespace

}  // namespace GORVEX_TEST_FILE
