/*
 * Exercises the publisher layer on an in-memory preference store and a scene stepped frame by
 * frame. Most cases seed the store by raw key, add a component or build the whole layer, run
 * frames, then compare the captured log, the store and static service state. The settings root and
 * the persistence store are process-wide, so two small fixtures set them for one case and reset
 * them on destruction. Log text is part of what is asserted: rewording a message breaks cases
 * here.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Log.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/scene/Scene.h"
#include "persistence/Persistence.h"
#include "publisher/Achievements.h"
#include "publisher/NotificationController.h"
#include "publisher/PelloryInternalBehaviour.h"
#include "publisher/SaveableVariable.h"
#include "publisher/Settings.h"
#include "publisher/StoreReviewManager.h"
#include "services/review/InAppReview.h"
#include "services/tracking/Tracking.h"
#include "support/GameFixtures.h"

namespace GORVEX_TEST_FILE {

using namespace Pellory::Internal;
namespace fs = std::filesystem;

namespace {

TEST(PublisherSettings, TheFirstRunStoresBothSwitchesOnAndTodayLaterRunsOnlyReadThem) {
    Engine::MemoryPreferenceStore store;
    const Engine::DateTime firstDay{TestSupport::kTestStartUtcTicks, 0};  // 2024-03-10, UTC
    Settings::Load(store, firstDay);
    EXPECT_TRUE(Settings::Loaded());
    EXPECT_TRUE(Settings::IsFirstRun());
    EXPECT_TRUE(Settings::VibrationIsActive());
    EXPECT_TRUE(Settings::SoundIsActive());
    // Read by raw key, so the key names and the "1" text form are fixed here; under another key,
    // switches already saved on a device would no longer be found.
    EXPECT_EQ(store.Get("vibro"), "1");
    EXPECT_EQ(store.Get("sound"), "1");
    // The stamp is text with the month first: 2024-03-10 becomes 03/10/2024.
    EXPECT_EQ(store.Get("start_game_stamp"), "03/10/2024");

    // Changed behind the back of Settings, so the second Load can only learn of it by reading the
    // store.
    store.Set("vibro", "0");
    const Engine::DateTime nextWeek{TestSupport::kTestStartUtcTicks + 7 * 24 * 3600 * Engine::kTicksPerSecond, 0};
    // Taken after the Set above, so only writes made by the second Load could move the count.
    const int writes = store.WriteCount();
    Settings::Load(store, nextWeek);
    EXPECT_FALSE(Settings::IsFirstRun());
    EXPECT_FALSE(Settings::VibrationIsActive());
    EXPECT_TRUE(Settings::SoundIsActive());
    EXPECT_EQ(store.WriteCount(), writes);
    // Still the first day, although the second Load was given a date seven days later.
    EXPECT_EQ(store.Get("start_game_stamp"), "03/10/2024");
}

TEST(SaveableVariable, KeepsItsDefaultUntilSetThenPersistsAndTellsOfChanges) {
    Engine::MemoryPreferenceStore store;
    SaveableVariable<int> counter(store, "counter", 7);
    EXPECT_FALSE(counter.IsSet());
    EXPECT_EQ(static_cast<int>(counter), 7);
    // Differs from both the default 7 and the new 12, so seeing 12 proves that the callback ran
    // with the new value.
    int seen = 0;
    counter.SetOnChanged([&](int v) { seen = v; });
    counter = 12;
    EXPECT_TRUE(counter.IsSet());
    EXPECT_EQ(seen, 12);
    // A fresh variable on the same key has only the store to learn from; 12 instead of its own
    // default 7 shows that the assignment was written through.
    EXPECT_EQ(SaveableVariable<int>(store, "counter", 7).Value(), 12);
    store.Set("counter", "twelve");  // unreadable: the default, not a half-read number
    EXPECT_EQ(SaveableVariable<int>(store, "counter", 7).Value(), 7);
}

// A content folder holding only the publisher's settings file.
class PublisherContent {
public:
    // With write false the config folder stays empty, for the missing file case. The folder is
    // named after the run's random seed and the time, so two objects with the same time must not
    // be alive together: the second would delete the first one's files.
    explicit PublisherContent(const std::string& pushNotificationTime, bool write = true)
        : dir(fs::temp_directory_path() / ("gorvex-publisher-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                             "-" + pushNotificationTime)) {
        // An interrupted run can leave this folder behind, and an old publisher.json in it would
        // spoil the missing file case.
        fs::remove_all(dir);
        fs::create_directories(dir / "config");
        if (write) {
            std::ifstream bundled(std::string(GORVEX_SOURCE_DATA_DIR) + "/config/publisher.json");
            std::string text((std::istreambuf_iterator<char>(bundled)), std::istreambuf_iterator<char>());
            // Matched as exact text, spacing included, so reformatting the bundled file or
            // changing its time must be followed here.
            const std::string from = "\"pushNotificationTime\": \"20:00\"";
            const auto at = text.find(from);
            EXPECT_NE(at, std::string::npos);
            text.replace(at, from.size(), "\"pushNotificationTime\": \"" + pushNotificationTime + "\"");
            // The temporary stream closes at the end of this statement, so the file is complete
            // before the settings root points at it.
            std::ofstream(dir / "config" / "publisher.json") << text;
        }
        PellorySettings::SetResourcesRoot(dir.string());
    }
    ~PublisherContent() {
        // The root is let go before the folder is deleted, so the global setting does not go on
        // naming a folder that is gone.
        PellorySettings::SetResourcesRoot("");
        fs::remove_all(dir);
    }

private:
    fs::path dir;
};

// Gives one case its own store and scene, and resets the process-wide persistence pointer and
// notification time on both sides, so no case inherits them from another.
struct PublisherGame {
    PublisherGame() {
        Tessaloom::Gorvex::Model::Persistence::SetStore(&store);
        NotificationController::ResetNotificationTime();
    }
    ~PublisherGame() {
        // Components go while the persistence store is still set, so one that saves as it is
        // destroyed can still reach it. The pointer is cleared next, before the store itself dies.
        world.scene.Clear();
        Tessaloom::Gorvex::Model::Persistence::SetStore(nullptr);
        NotificationController::ResetNotificationTime();
    }
    // Declared before the world, hence destroyed after it: the components in the scene are given
    // this store by reference.
    Engine::MemoryPreferenceStore store;
    TestSupport::ClockedScene world;
};

TEST(PelloryInternalBehaviour, StartsTheServicesInOrderAndSchedulesTheDailyMessages) {
    PublisherContent content("20:00");
    PublisherGame game;
    // The connect count is static and carries over between cases; without this, the count of 1
    // below would depend on what ran earlier.
    Services::AttributionSession::Clear();
    Services::ServiceSettings services;
    services.attributionKey = "attribution-key";
    BuildPublisher(game.world.scene, services);
    ASSERT_NE(PelloryInternalBehaviour::Instance(), nullptr);
    // Building the layer already sets the instance, but start-up needs frames to run.
    EXPECT_FALSE(PelloryInternalBehaviour::Instance()->Started());
    game.world.Frames(4);
    EXPECT_TRUE(PelloryInternalBehaviour::Instance()->Started());
    EXPECT_EQ(game.store.Get("vibro"), "1");
    EXPECT_EQ(Services::AttributionSession::ConnectCount(), 1);
    EXPECT_TRUE(Services::SocialAnalytics::Initialized());
    ASSERT_NE(NotificationController::Instance(), nullptr);
    EXPECT_EQ(NotificationController::Instance()->Platform().Scheduled().size(), 3u);

    // Back from the background, attribution connects again.
    game.world.scene.ApplicationPause(true);
    game.world.scene.ApplicationPause(false);
    EXPECT_EQ(Services::AttributionSession::ConnectCount(), 2);
}

TEST(PelloryInternalBehaviour, SkipInAnyCaseOrAnInvalidTimeSchedulesNothing) {
    // The last entry fails on its seconds part: hours and minutes alone, as in 20:00, are the
    // accepted form.
    for (const char* time : {"SKIP", "skip", "20:30:00"}) {
        SCOPED_TRACE(time);
        PublisherContent content(time);
        PublisherGame game;
        BuildPublisher(game.world.scene, {});
        game.world.Frames(4);
        // An unusable time only switches off the messages; the rest of the layer still starts.
        EXPECT_TRUE(PelloryInternalBehaviour::Instance()->Started());
        EXPECT_TRUE(NotificationController::Instance()->Platform().Scheduled().empty());
    }
}

TEST(PelloryInternalBehaviour, AMisplacedObjectOrAMissingSettingsFileStopsTheLayerAndASecondCopyGoesAway) {
    PublisherGame game;
    {
        PublisherContent content("20:00", false);
        Engine::Log::Capture log;
        game.world.scene.CreateObject("Pellory").AddComponent<PelloryInternalBehaviour>(game.store,
                                                                                         Services::ServiceSettings{});
        // No frame has run yet, so the refusal happens while the component is being added, and it
        // is logged instead of reaching the caller as an exception.
        EXPECT_EQ(log.Count(Engine::Log::Level::Error, "InvalidOperationException: Cannot find Pellory settings file."), 1);
        EXPECT_EQ(PelloryInternalBehaviour::Instance(), nullptr);
    }
    // From here the settings file exists, so the next refusal can only come from the object's
    // place under a parent.
    PublisherContent content("20:00");
    {
        Engine::Log::Capture log;
        Engine::SceneObject& root = game.world.scene.CreateObject("Root");
        game.world.scene.CreateObject("Pellory", &root.transform())
            .AddComponent<PelloryInternalBehaviour>(game.store, Services::ServiceSettings{});
        EXPECT_EQ(log.Count(Engine::Log::Level::Error, "InvalidOperationException: Pellory prefab must be at the Root level."),
                  1);
        EXPECT_EQ(PelloryInternalBehaviour::Instance(), nullptr);
    }
    // Neither refused object took the instance, so this one, at the root and with its settings,
    // can.
    auto& first = game.world.scene.CreateObject("Pellory").AddComponent<PelloryInternalBehaviour>(
        game.store, Services::ServiceSettings{});
    Engine::SceneObject& second = game.world.scene.CreateObject("Pellory copy");
    second.AddComponent<PelloryInternalBehaviour>(game.store, Services::ServiceSettings{});
    game.world.Frames(1);
    EXPECT_EQ(PelloryInternalBehaviour::Instance(), &first);
    // The whole object of the second copy must be gone, not just its component. It is looked up
    // after a frame, which leaves open whether it goes at once or as the frame ends.
    EXPECT_EQ(game.world.scene.Find("Pellory copy"), nullptr);
}

TEST(PlaytimeAchivements, EachAchievementFiresOnceFromTheMinuteAfterItsThreshold) {
    PublisherGame game;
    // This is 2399 seconds, one short of minute 40, so a single second of frames completes it.
    game.store.Set("playTimeSeconds", std::to_string(40 * 60 - 1));
    Services::AttributionSession::Clear();
    auto& tracker = game.world.scene.CreateObject("Playtime").AddComponent<PlaytimeAchivements>(game.store);
    Engine::Log::Capture log;
    game.world.Frames(61);  // minute 40 ends: not more than 40 yet
    EXPECT_EQ(log.Count(Engine::Log::Level::Info, "Analytics publisher profile: PlayTime=40"), 1);
    EXPECT_EQ(log.Count(Engine::Log::Level::Warning, "Achivement unlocked"), 0);
    game.world.Frames(60 * 60);  // minute 41
    EXPECT_TRUE(log.Contains(Engine::Log::Level::Warning, "Achivement unlocked and send: PlayTime_40"));
    EXPECT_TRUE(log.Contains(Engine::Log::Level::Info, "Analytics publisher event PlayTime_40"));
    EXPECT_EQ(log.Count(Engine::Log::Level::Info, "Analytics publisher profile: PlayTime=41"), 1);
    // Attribution gets the name in lower case, while the analytics event keeps its capitals.
    EXPECT_EQ(Services::AttributionSession::TrackedEvents(), std::vector<std::string>{"playtime_40"});
    // The unlocked flag is saved under the achievement's index, here 0.
    EXPECT_EQ(game.store.Get("playTimeAchivements_0"), "1");
    game.world.Frames(60 * 60 * 3);
    // Three more minutes past the threshold, and the count is still the one from minute 41.
    EXPECT_EQ(log.Count(Engine::Log::Level::Warning, "Achivement unlocked"), 1);
    // 2399 + 1 + 60 + 180 = 2640 seconds, which is 44 minutes.
    EXPECT_EQ(tracker.PlayTimeSeconds(), 44 * 60);
    EXPECT_EQ(game.store.Get("playTimeSeconds"), std::to_string(44 * 60));
}

TEST(PlaytimeAchivements, EveryTwentyFiveMinutesUpToAHundredSendsThePeriodicEvent) {
    struct Case {
        int startSeconds;
        const char* event;  // nullptr: none
    };
    // Each start is one second short of a multiple of 25 minutes: 1500 s is minute 25, 6000 s is
    // minute 100, and 7500 s is minute 125, which is past the last one that sends.
    for (const Case c : {Case{1499, "PlayTime:25minutes"}, Case{5999, "PlayTime:100minutes"}, Case{7499, nullptr}}) {
        SCOPED_TRACE(c.startSeconds);
        PublisherGame game;
        game.store.Set("playTimeSeconds", std::to_string(c.startSeconds));
        game.world.scene.CreateObject("Playtime").AddComponent<PlaytimeAchivements>(game.store);
        Engine::Log::Capture log;
        game.world.Frames(62);
        // The colon matters: it keeps threshold events such as PlayTime_40 out of this count.
        EXPECT_EQ(log.Count(Engine::Log::Level::Info, "Analytics publisher event PlayTime:"), c.event ? 1 : 0);
        if (c.event) {
            EXPECT_TRUE(log.Contains(Engine::Log::Level::Info, std::string("Analytics publisher event ") + c.event));
        }
    }
}

TEST(ImpressionAchivements, CountsImpressionsAndRevenueAndSendsEachAchievementOnce) {
    PublisherGame game;
    auto& tracker = game.world.scene.CreateObject("Impressions").AddComponent<ImpressionAchivements>(game.store);
    Engine::Log::Capture log;
    // Nine impressions at 0.05 make 0.45, so both the count of 10 and the revenue of 0.5 are still
    // just out of reach.
    for (int i = 0; i < 9; ++i) tracker.OnImpression(ImpressionAchivements::AdFormat::Rewarded, 0.05);
    EXPECT_EQ(log.Count(Engine::Log::Level::Info, "ad_impressions_10"), 0);
    EXPECT_EQ(log.Count(Engine::Log::Level::Info, "Analytics publisher event ad_revenue_05_usd"), 0);
    tracker.OnImpression(ImpressionAchivements::AdFormat::Interstitial, 0.05);
    // The tenth impression brings the sum to about 0.50, where binary rounding could fall on
    // either side. This one takes it to 0.55, clearly past, and as the eleventh also shows that
    // ad_impressions_10 is not sent twice.
    tracker.OnImpression(ImpressionAchivements::AdFormat::Rewarded, 0.05);
    EXPECT_EQ(log.Count(Engine::Log::Level::Info, "Analytics publisher event ad_impressions_10"), 1);
    EXPECT_EQ(log.Count(Engine::Log::Level::Info, "Analytics publisher event ad_revenue_05_usd"), 1);
    EXPECT_EQ(log.Count(Engine::Log::Level::Info, "Analytics publisher event ecpm_5_usd"), 1);  // 0.05 $ each: 50 $ eCPM
    EXPECT_EQ(log.Count(Engine::Log::Level::Info, "Analytics publisher event ecpm_65_usd"), 0);
    // Nine from the loop and the last one; the tenth impression was the interstitial.
    EXPECT_EQ(tracker.RewardedImpressions(), 10);
    EXPECT_EQ(tracker.InterImpressions(), 1);
    EXPECT_EQ(log.Count(Engine::Log::Level::Info, "Social analytics event Ad Revenue: AdRevenue="), 11);
}

TEST(StoreReviewManager, AskReviewLogsAndRunsTheReviewFlow) {
    Engine::Log::Capture log;
    // The launch count is static, so the case compares the difference and not the total.
    const int before = Services::InAppReview::LaunchCount();
    StoreReviewManager::AskReview();
    EXPECT_TRUE(log.Contains(Engine::Log::Level::Info, "AskReview requested"));
    EXPECT_EQ(Services::InAppReview::LaunchCount(), before + 1);
}

}  // namespace

}  // namespace GORVEX_TEST_FILE
