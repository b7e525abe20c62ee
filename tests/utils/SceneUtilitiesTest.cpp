/*
 * Checks how a singleton component takes and loses its slot, and how the scene helpers scale an
 * object along a curve, replace a colour's alpha and remove a finished particle effect. Where time
 * matters, a test builds its own scene and advances it by calling Frame, so routines and effects
 * move on only as far as the test lets them.
 */
#include <gtest/gtest.h>

#include "engine/tween/Curve.h"
#include "engine/core/Log.h"
#include "engine/graphics/Particles.h"
#include "engine/scene/Scene.h"
#include "utils/SceneExtensions.h"
#include "utils/Singleton.h"

namespace GORVEX_TEST_FILE {

using namespace Tessaloom::Gorvex::Utils;
using Tessaloom::Gorvex::Utils::Extensions::SceneExtensions;

namespace {

// A type used by this test alone, so its slot starts empty. Its name is part of the logged
// message, and renaming it means changing the expected text.
class SoundProbe final : public Singleton<SoundProbe> {};

TEST(Singleton, TheLaterInstanceWinsAndTheLogNamesTheType) {
    Engine::Scene scene;
    Engine::Log::Capture log;
    SoundProbe& first = scene.CreateObject("a").AddComponent<SoundProbe>();
    EXPECT_EQ(SoundProbe::Instance(), &first);
    EXPECT_EQ(log.Count(Engine::Log::Level::Error), 0);
    SoundProbe& second = scene.CreateObject("b").AddComponent<SoundProbe>();
    EXPECT_EQ(SoundProbe::Instance(), &second);
    EXPECT_TRUE(log.Contains(Engine::Log::Level::Error, "There is another instance of SoundProbe object in the scene."));
    // Destroying either clears the slot, without checking which one it held.
    scene.Destroy(first.sceneObject());
    // The slot is read after a frame, so the test leaves open whether destroying clears it at
    // once.
    scene.Frame(1.0 / 60);
    EXPECT_EQ(SoundProbe::Instance(), nullptr);
    scene.Clear();
}

// Routines are started on a component, so the bouncing object needs one, even an empty one.
struct Host final : Engine::Component {};

TEST(SceneExtensions, BounceFollowsTheCurveAndEndsOnTheLastKey) {
    Engine::Scene scene;
    scene.GetTime().SetFixedStep(0.25);
    Engine::SceneObject& object = scene.CreateObject("bouncy");
    object.transform().SetLocalScale({2, 2, 2});
    Host& host = object.AddComponent<Host>();
    // The curve's value is 1 + 2t and multiplies the scale of 2 the object starts with, not a
    // scale of 1.
    host.StartRoutine(SceneExtensions::Bounce(object.transform(), Engine::AnimationCurve::Linear(0, 1, 1, 3)));
    EXPECT_FLOAT_EQ(object.transform().LocalScale().x, 2);  // value 1 at time 0
    std::vector<float> scales;
    for (int i = 0; i < 8; ++i) {
        scene.Frame(0.25);
        scales.push_back(object.transform().LocalScale().y);
    }
    // Curve values at 0, 0.25, 0.5, 0.75 and 1, then the last key's 3 from there on.
    ASSERT_GE(scales.size(), 6u);
    // The first frame still samples time 0, so entry i belongs to 0.25 x i: entry 3 is 2 x (1 + 2
    // x 0.75) = 5.
    EXPECT_FLOAT_EQ(scales[0], 2);
    EXPECT_FLOAT_EQ(scales[1], 3);
    EXPECT_FLOAT_EQ(scales[3], 5);
    EXPECT_FLOAT_EQ(scales.back(), 6);
    EXPECT_FLOAT_EQ(object.transform().LocalScale().z, 6);
    scene.Clear();
}

TEST(SceneExtensions, SetAlphaReplacesOnlyTheAlpha) {
    EXPECT_EQ(SceneExtensions::SetAlpha(Engine::Color(0.1f, 0.2f, 0.3f, 1), 0.5f), Engine::Color(0.1f, 0.2f, 0.3f, 0.5f));
}

TEST(SceneExtensions, PlayAndDestroyRemovesTheEffectsObjectOnceItHasStopped) {
    Engine::Scene scene;
    Engine::ParticleSettings settings;
    settings.duration = 0.5f;
    settings.looping = false;
    settings.playOnAwake = false;
    settings.startLifetime = 0.25f;
    settings.bursts = {Engine::ParticleBurst{0.0f, 10, 10, 1, 0.1f}};
    auto& effect = scene.CreateObject("Sparks").AddComponent<Engine::ParticleSystem>(settings);
    // This reference turns false when the object is destroyed, whereas the effect variable must
    // not be used after that.
    Engine::Ref<Engine::SceneObject> object(&effect.sceneObject());
    SceneExtensions::PlayAndDestroy(effect);
    EXPECT_TRUE(effect.IsPlaying());
    scene.Frame(1.0 / 60);
    EXPECT_TRUE(object) << "still playing";
    // A duration of 0.5 and a lifetime of 0.25 end by 0.75 seconds, well within these 60 frames of
    // one second.
    for (int i = 0; i < 60; ++i) scene.Frame(1.0 / 60);
    EXPECT_FALSE(object) << "the stopped effect took its object with it";
}

}  // namespace

}  // namespace GORVEX_TEST_FILE
