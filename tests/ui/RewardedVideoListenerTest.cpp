// How an offer view reacts to each outcome of the video it asked for.
#include <gtest/gtest.h>

#include "engine/core/Exceptions.h"
#include "engine/core/Log.h"
#include "ui/OfferGame.h"
#include "ui/components/ads/RewardedVideoListener.h"

namespace GORVEX_TEST_FILE {

using namespace Tessaloom::Gorvex;
using Meta::AdControllers::AdsStatus;

namespace {

// Each case gets its own listener and its own grant counter, so a grant made in one case cannot be
// counted in another. The listener ends on Watched and on the three failures; Available, Started
// and Clicked leave it listening.
TEST(RewardedVideoListener, GrantsOnWatchedStopsOnFailuresAndIgnoresTheRest) {
    struct Case {
        AdsStatus status;
        bool granted;
        bool stillListening;
    };
    const Case cases[] = {
        {AdsStatus::Watched, true, false},      {AdsStatus::NotAvailable, false, false},
        {AdsStatus::FailedToStart, false, false}, {AdsStatus::Canceled, false, false},
        {AdsStatus::Available, false, true},    {AdsStatus::Started, false, true},
        {AdsStatus::Clicked, false, true},
    };
    // Each video ends by itself, and the next one is loaded before the next case.
    UiTest::OfferGame game({}, [](Services::ServiceSettings& s) {
        s.adsVideoOutcome = "complete";
        s.adsVideoSeconds = 0.2;
    });
    for (const Case& c : cases) {
        UI::Components::RewardedVideoListener listener("Test : {0}");
        int grants = 0;
        listener.Show([&] { ++grants; });
        ASSERT_TRUE(listener.IsListening());
        Engine::Log::Capture log;
        // The status is handed straight to the handler and no frame runs after Show, so the result
        // comes from this call and not from the video's own end.
        listener.OnRewardedVideo(c.status);
        EXPECT_EQ(grants, c.granted ? 1 : 0) << Meta::AdControllers::ToString(c.status);
        EXPECT_EQ(listener.IsListening(), c.stillListening) << Meta::AdControllers::ToString(c.status);
        EXPECT_TRUE(log.Contains(Engine::Log::Level::Info, "Test : " + Meta::AdControllers::ToString(c.status)));
        // Three of the cases are still listening here. The callback holds a reference to this
        // case's counter, so the listener is stopped before time moves on.
        listener.Stop();
        game.ui.Step(60);
    }
}

TEST(RewardedVideoListener, AnUnknownStatusIsAnOutOfRangeArgument) {
    UiTest::OfferGame game;
    UI::Components::RewardedVideoListener listener("Test : {0}");
    listener.Show([] {});
    try {
        // 42 is none of the statuses listed in the test above. The cast gets it past the type
        // check, so the handler itself has to reject it.
        listener.OnRewardedVideo(static_cast<AdsStatus>(42));
        FAIL() << "no exception";
    } catch (const Engine::ArgumentOutOfRangeException& e) {
        EXPECT_EQ(e.ParamName(), "adsStatus") << e.what();
    }
}

}  // namespace

}  // namespace GORVEX_TEST_FILE
