/*
 * Plays sounds through the sound manager and reads the audio sources back to see which ones play,
 * which clip they hold and how many exist. The fixture gives a test its own clocked scene; Make
 * puts a manager with the chosen clips into it, and PlayingEffects reports the busy sources apart
 * from the music. Time moves only when a test runs frames, so requests made without a frame
 * between them overlap.
 */
#include <gtest/gtest.h>

#include "engine/audio/Audio.h"
#include "engine/audio/ClipSynth.h"
#include "gameplay/common/SoundManager.h"
#include "support/GameFixtures.h"

namespace GORVEX_TEST_FILE {

namespace {

using Tessaloom::Gorvex::Gameplay::Common::SoundManager;

Engine::AudioClipPtr Clip(const std::string& name, float seconds = 0.5f) {
    return Engine::ClipSynth::Tone(name, 440, seconds);
}

class SoundManagerTest : public ::testing::Test {
protected:
    SoundManager& Make(SoundManager::Clips clips) {
        return world.scene.CreateObject("Sound").AddComponent<SoundManager>(std::move(clips));
    }
    // The clip names the playing effect sources hold, in pool order.
    static std::vector<std::string> PlayingEffects(const SoundManager& sound) {
        std::vector<std::string> names;
        // The music source is in the same list as the effect sources, so it is told apart by its
        // address.
        for (const Engine::AudioSource* s : sound.AudioSources())
            if (s != sound.MusicSource() && s->IsPlaying()) names.push_back(s->Clip()->Name());
        return names;
    }
    TestSupport::ClockedScene world;
};

TEST_F(SoundManagerTest, PoolGrowsWhenEveryEffectSourceIsBusyAndMusicStaysApart) {
    SoundManager::Clips clips;
    clips.backgroundMusicClip = Clip("music", 4);
    clips.blockDestructionClip = Clip("break");
    clips.hitMonsterClip = Clip("monster");
    clips.gatesOpenClip = Clip("gates");
    SoundManager& sound = Make(clips);
    ASSERT_EQ(sound.AudioSources().size(), 2u);  // one effect source and the music
    ASSERT_NE(sound.MusicSource(), nullptr);
    EXPECT_TRUE(sound.MusicSource()->IsPlaying());
    EXPECT_TRUE(sound.MusicSource()->Loop());
    EXPECT_EQ(SoundManager::Instance(), &sound);

    // No frame runs between these three requests. The first takes the single effect source, the
    // other two find no idle one and each add a source: 3 effects + 1 music = 4.
    sound.PlayBlockDestruction();
    sound.PlayHitMonster();
    sound.PlayOpenGates();
    EXPECT_EQ(sound.AudioSources().size(), 4u);  // three effect sources and the music
    EXPECT_EQ(PlayingEffects(sound), (std::vector<std::string>{"break", "monster", "gates"}));

    // Once they are done the first idle source is reused; the pool never shrinks.
    world.Frames(31);
    sound.PlayHitMonster();
    EXPECT_EQ(sound.AudioSources().size(), 4u);
    // This source held the break clip before, so finding the monster clip in it proves the reuse.
    EXPECT_EQ(sound.AudioSources().front()->Clip()->Name(), "monster");
    EXPECT_EQ(sound.MusicSource()->Clip()->Name(), "music");
}

TEST_F(SoundManagerTest, RandomClipsNeverRepeatTheLastOne) {
    SoundManager::Clips clips;
    clips.playerGettingDamageClips = {Clip("hurt_0"), Clip("hurt_1"), Clip("hurt_2")};
    clips.walkingClips = {Clip("step_only")};
    SoundManager& sound = Make(clips);
    std::string last = "hurt_0";  // the remembered index starts at 0
    for (int i = 0; i < 40; ++i) {
        sound.PlayGetDamage();
        const std::string played = sound.AudioSources().back()->Clip()->Name();
        EXPECT_NE(played, last) << i;
        last = played;
        world.Frames(31);
    }
    // A list of one plays that clip every time; an empty list plays nothing.
    for (int i = 0; i < 3; ++i) {
        sound.PlayCharacterStep();
        EXPECT_EQ(PlayingEffects(sound).back(), "step_only");
    }
    // The three steps were requested without a frame between them and still sound, so the empty
    // chest list shows as an unchanged count, not as silence.
    const std::size_t playing = PlayingEffects(sound).size();
    sound.PlayChestHit();
    EXPECT_EQ(PlayingEffects(sound).size(), playing);
}

TEST_F(SoundManagerTest, BonusAppearanceIsRateLimited) {
    SoundManager::Clips clips;
    clips.bonusAppearanceClip = Clip("bonus", 0.1f);
    SoundManager& sound = Make(clips);
    int plays = 0;
    // Runs the scene up to the given time, asks for the sound and returns the total heard so far.
    // The 1e-9 margin keeps a rounding error in the summed frame times from adding a frame.
    auto request = [&](double at) {
        while (world.scene.GetTime().TimeSinceStart() < at - 1e-9) world.Frames(1);
        sound.PlayBonusAppearance(2);
        plays += PlayingEffects(sound).empty() ? 0 : 1;
        world.Frames(7);  // past the clip
        return plays;
    };
    // Played at 5 s; refused at 6 s, only 1 s later; played again at 7.5 s, 2.5 s after the last
    // one heard.
    EXPECT_EQ(request(5), 1);
    EXPECT_EQ(request(6), 1);
    EXPECT_EQ(request(7.5), 2);
}

TEST_F(SoundManagerTest, OffSilencesTheListenerWithoutStoppingAnything) {
    SoundManager::Clips clips;
    clips.backgroundMusicClip = Clip("music", 4);
    clips.buttonClickClip = Clip("click");
    SoundManager& sound = Make(clips);
    sound.PlayButtonClick();
    auto& listener = world.scene.Service<Engine::AudioSystem>().Listener();
    sound.Off();
    EXPECT_EQ(listener.Volume(), 0);
    EXPECT_TRUE(sound.MusicSource()->IsPlaying());
    // Both sources still count as playing while muted, because only the listener's volume changed.
    EXPECT_EQ(PlayingEffects(sound), (std::vector<std::string>{"click"}));
    sound.On();
    EXPECT_EQ(listener.Volume(), 1);
}

}  // namespace

}  // namespace GORVEX_TEST_FILE
