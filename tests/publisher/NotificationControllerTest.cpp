/*
 * Checks when NotificationController schedules local notifications and how it reads the time of
 * day for them. Each launch of the game is a fresh scene with one controller, while the preference
 * store can be kept between launches, which is how pending messages carry over. A case sets the
 * time first, then calls Init, and then inspects the platform's list of scheduled messages. The
 * chosen time is static, so the fixture resets it around each case.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/storage/PreferenceStore.h"
#include "publisher/NotificationController.h"
#include "support/GameFixtures.h"

namespace GORVEX_TEST_FILE {

using Pellory::Internal::NotificationController;
using Pellory::Internal::NotificationSettings;

namespace {

constexpr std::int64_t kHour = 3600 * Engine::kTicksPerSecond;
constexpr std::int64_t kDay = 24 * kHour;
// 2024-03-10T00:00:00Z; the tests run in UTC.
constexpr std::int64_t kMidnight = TestSupport::kTestStartUtcTicks - 12 * kHour;

Engine::DateTime At(std::int64_t utcTicks) { return Engine::DateTime{utcTicks, 0}; }

NotificationSettings ThreeMessages() {
    return {{{"First", "one"}, {"Second", "two"}, {"Third", "three"}}};
}

// One launch of the game on the device: a scene on the device's clock with the controller.
struct Launch {
    // The scene is built first because the controller is created inside it. The scene owns the
    // controller, so the pointer is good only until the scene is cleared or destroyed. The store
    // belongs to the caller and must outlive the launch.
    Launch(Engine::IPreferenceStore& store, std::int64_t nowUtc, NotificationSettings settings = ThreeMessages())
        : world(nowUtc) {
        controller = &world.scene.CreateObject("Notifications")
                          .AddComponent<NotificationController>(store, std::move(settings), "com.example.game", "Game");
    }
    TestSupport::ClockedScene world;
    NotificationController* controller = nullptr;
};

class NotificationTime : public testing::Test {
protected:
    // Resetting on both sides keeps a time left by another test out of this case, and this case's
    // time out of later ones.
    void SetUp() override { NotificationController::ResetNotificationTime(); }
    void TearDown() override { NotificationController::ResetNotificationTime(); }
};

TEST_F(NotificationTime, HourAndMinuteAreReadLooselyAndEverythingElseIsRejected) {
    struct Case {
        const char* text;
        const char* error;  // nullptr: accepted
        // Read only for accepted rows; rejected ones leave both at 0 and are checked against the
        // default time instead.
        int hour = 0, minute = 0;
    };
    const Case cases[] = {
        {"20:30", nullptr, 20, 30},
        {"8:5", nullptr, 8, 5},
        {"20", "Notification time format is not valid"},
        {"20:30:00", "Notification time format is not valid"},
        {"", "Notification time is empty"},
        {"   ", "Notification time is empty"},
        // No time of day: refused rather than failing to make a date.
        {"20:", "Notification time format is not valid"},
        {"25:00", "Notification time format is not valid"},
        {"20:60", "Notification time format is not valid"},
        {"ab:cd", "Notification time format is not valid"},
    };
    const Engine::DateTime now = At(TestSupport::kTestStartUtcTicks);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Without this, a rejected row would still see the time accepted by the row before it, not
        // the default of 20:00.
        NotificationController::ResetNotificationTime();
        Engine::Log::Capture log;
        const bool accepted = NotificationController::SetNotificationTime(c.text, now);
        const Engine::DateTime time = NotificationController::NotificationTime(now);
        if (c.error) {
            EXPECT_FALSE(accepted);
            EXPECT_TRUE(log.Contains(Engine::Log::Level::Error, c.error));
            EXPECT_EQ(time.utcTicks, kMidnight + 20 * kHour);  // the default stays
        } else {
            EXPECT_TRUE(accepted);
            EXPECT_EQ(log.Count(Engine::Log::Level::Error), 0);
            // "8:5" means five minutes past eight: midnight plus 8 hours and 5 minutes, not 8:50.
            EXPECT_EQ(time.utcTicks, kMidnight + c.hour * kHour + c.minute * 60 * Engine::kTicksPerSecond);
        }
    }
}

TEST_F(NotificationTime, TheFirstMessageGoesOutTodayBeforeTheTimeAndTomorrowAfterIt) {
    struct Case {
        std::int64_t now;
        std::int64_t firstFire;
    };
    const std::int64_t at2030 = kMidnight + 20 * kHour + 30 * 60 * Engine::kTicksPerSecond;
    // At noon 20:30 is still ahead, so the first message goes out today. At 21:00 it has passed,
    // so the whole series moves one day on.
    for (const Case c : {Case{kMidnight + 12 * kHour, at2030}, Case{kMidnight + 21 * kHour, at2030 + kDay}}) {
        NotificationController::ResetNotificationTime();
        Engine::MemoryPreferenceStore store;
        Launch launch(store, c.now);
        // Comes before Init, which schedules the messages for the time known at that moment.
        ASSERT_TRUE(NotificationController::SetNotificationTime("20:30", At(c.now)));
        launch.controller->Init();
        const auto scheduled = launch.controller->Platform().Scheduled();
        ASSERT_EQ(scheduled.size(), 3u);
        for (std::size_t i = 0; i < scheduled.size(); ++i) {
            // One message per day in list order: message 0 on the first evening, message 2 two
            // days later.
            EXPECT_EQ(scheduled[i].fireUtcTicks, c.firstFire + static_cast<std::int64_t>(i) * kDay);
            // The channel id is the package name without its dots, plus a suffix.
            EXPECT_EQ(scheduled[i].channelId, "comexamplegame_channel");
            EXPECT_EQ(scheduled[i].smallIcon, "icon_small");
        }
        EXPECT_EQ(scheduled[0].title, "First");
        const auto channel = launch.controller->Platform().GetChannel("comexamplegame_channel");
        ASSERT_TRUE(channel.has_value());
        EXPECT_EQ(channel->name, "Game Channel");
        EXPECT_EQ(channel->importance, 3);
        EXPECT_EQ(channel->description, "For Generic notifications");
    }
}

TEST_F(NotificationTime, ThreeDaysInARowNeverScheduleAPendingMessageTwice) {
    // Lives outside the loop, so each launch finds what the one before it left pending.
    Engine::MemoryPreferenceStore store;
    for (int day = 0; day < 3; ++day) {
        SCOPED_TRACE(day);
        NotificationController::ResetNotificationTime();
        const std::int64_t noon = kMidnight + day * kDay + 12 * kHour;
        Launch launch(store, noon);
        // Taken before Init, so it holds only what came from the store. On the first day that is
        // nothing.
        const auto before = launch.controller->Platform().Scheduled();
        ASSERT_TRUE(NotificationController::SetNotificationTime("20:30", At(noon)));
        launch.controller->Init();
        const auto pending = launch.controller->Platform().Scheduled();
        // What was pending stays as it was, and no evening gets two messages.
        for (const auto& kept : before)
            EXPECT_TRUE(std::any_of(pending.begin(), pending.end(), [&](const auto& n) { return n.id == kept.id; }));
        std::set<std::int64_t> times;
        // Inserting a time that is already in the set reports false, which exposes two messages
        // for one evening.
        for (const auto& n : pending) EXPECT_TRUE(times.insert(n.fireUtcTicks).second) << "two messages at once";
        EXPECT_TRUE(times.count(kMidnight + day * kDay + 20 * kHour + 30 * 60 * Engine::kTicksPerSecond));
        EXPECT_LE(pending.size(), 3u);
        // The evening comes: one message is delivered (written to the log) and leaves the list.
        Engine::Log::Capture log;
        // Noon plus nine hours is 21:00, past tonight's 20:30 but well before tomorrow's, so
        // exactly one message is due.
        launch.world.clock->Advance(9 * 3600.0);
        launch.world.Frames(61);
        EXPECT_EQ(log.Count(Engine::Log::Level::Info, "Local notification: "), 1);
        EXPECT_EQ(launch.controller->Platform().Scheduled().size(), pending.size() - 1);
        // Ends this launch's scene; the controller pointer must not be used after this.
        launch.world.scene.Clear();
    }
}

// Init has to cope with an empty list, where there is no first message to place.
TEST_F(NotificationTime, NoMessagesScheduleNothing) {
    Engine::MemoryPreferenceStore store;
    Launch launch(store, TestSupport::kTestStartUtcTicks, NotificationSettings{});
    launch.controller->Init();
    EXPECT_TRUE(launch.controller->Platform().Scheduled().empty());
}

}  // namespace

}  // namespace GORVEX_TEST_FILE
