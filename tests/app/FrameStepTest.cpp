// The game as a host with its own main loop runs it (a browser calling one frame per animation
// callback): the autopilot's game stepped a frame at a time, then ended, stores the same
// documents as the same game run by the frame loop's own Run.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "app/SimSession.h"
#include "engine/storage/PreferenceStore.h"
#include "support/Process.h"

namespace GORVEX_TEST_FILE {

namespace {

using TestSupport::TempDir;

// Thirty game seconds of the autopilot from a first launch: mining, carrying, the tutorial's
// first steps, autosaves and the save as the run ends.
constexpr int kFrames = 30 * 60;

Engine::PreferenceEntries PlayAndStore(bool oneFrameAtATime) {
    TempDir data;
    Gorvex::App::Options options;
    options.contentDir = GORVEX_SOURCE_DATA_DIR;
    options.dataDir = data.Path();
    options.seed = 7;
    options.logLevel = Engine::Log::Level::Error;
    int failure = 0;
    std::unique_ptr<Gorvex::App::SimSession> session = Gorvex::App::SimSession::Open(options, failure);
    EXPECT_NE(session, nullptr) << "exit code " << failure;
    if (!session) return {};
    Engine::FrameLoop& loop = session->Loop();
    if (oneFrameAtATime) {
        for (int frame = 0; frame < kFrames; ++frame) EXPECT_TRUE(loop.Step()) << "frame " << frame;
        loop.Finish();  // the host's page closes
    } else {
        loop.SetFrameLimit(kFrames);
        loop.Run();
    }
    EXPECT_TRUE(loop.Done());
    EXPECT_EQ(session->Scene().GetTime().FrameCount(), kFrames);
    return session->Game().Store().Entries();
}

TEST(FrameStep, AGameSteppedAFrameAtATimeStoresWhatTheLoopStores) {
    const Engine::PreferenceEntries looped = PlayAndStore(false);
    const Engine::PreferenceEntries stepped = PlayAndStore(true);
    const bool avatarSaved = std::any_of(looped.begin(), looped.end(), [](const auto& e) { return e.first == "CharacterStatus"; });
    ASSERT_TRUE(avatarSaved) << "the run played and saved the avatar's status";
    EXPECT_EQ(stepped.size(), looped.size());
    for (std::size_t i = 0; i < std::min(looped.size(), stepped.size()); ++i) {
        EXPECT_EQ(stepped[i].first, looped[i].first);
        EXPECT_EQ(stepped[i].second, looped[i].second) << "the first difference is in " << looped[i].first;
        if (stepped[i] != looped[i]) break;
    }
}

}  // namespace

}  // namespace GORVEX_TEST_FILE
