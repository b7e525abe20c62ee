/*
 * Runs particle systems in a scene on a fixed 1/60 s step and checks counts, lifetimes,
 * randomness, shapes and clean-up. Most tests start from the same burst settings, change what they
 * are about, wrap them in an Effect and step it frame by frame. Results are read from the system
 * itself or from its record in the render world, which must agree with it. A new system emits
 * nothing before its first frame, so a test plays first, then runs a frame, then counts.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/graphics/Particles.h"
#include "engine/graphics/RenderWorld.h"
#include "engine/scene/Scene.h"

namespace GORVEX_TEST_FILE {

namespace {

using Engine::ParticleSettings;
using Engine::ParticleSystem;
using Engine::Scene;
using Engine::Vector3;

constexpr double kStep = 1.0 / 60.0;

// One burst at the start of a one-second cycle. Play on awake is off so that each test decides in
// which frame the particles are born.
ParticleSettings Burst(int count, float lifetime) {
    ParticleSettings s;
    s.playOnAwake = false;
    s.duration = 1;
    s.bursts = {{0, count, count, 1, 0.1f}};
    s.startLifetime = lifetime;
    s.startSpeed = {1, 4};
    return s;
}

struct Effect {
    Scene scene;
    // Points into the scene, which owns the component; it dangles once the object is destroyed.
    ParticleSystem* particles;

    explicit Effect(ParticleSettings settings, std::uint64_t seed = 1) : scene(seed) {
        scene.GetTime().SetFixedStep(kStep);
        particles = &scene.CreateObject("effect").AddComponent<ParticleSystem>(std::move(settings));
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) scene.Frame(kStep);
    }
    // Looks the record up anew on each call. A system without a record, such as a disabled one,
    // ends the test with an exception instead of a null dereference.
    const Engine::ParticleRecord& Record() {
        const Engine::ParticleRecord* r = scene.Service<Engine::RenderWorld>().Particles().Get(particles->Handle());
        if (!r) throw std::runtime_error("no particle record");
        return *r;
    }
};

TEST(ParticleSystem, BurstLivesItsLifetimeThenTheSystemStops) {
    struct Case {
        float lifetime;
        int lastFrameAlive;  // particles are born in frame 1
    };
    // A lifetime of 0.5 s is 30 steps: born in frame 1, the particles are still there after frame
    // 30 and gone after frame 31.
    for (const Case& c : {Case{1.0f, 60}, Case{0.5f, 30}, Case{2.0f, 120}}) {
        Effect fx(Burst(12, c.lifetime));
        int stops = 0;
        fx.particles->Stopped().AddUnowned([&] { ++stops; });
        EXPECT_FALSE(fx.particles->IsPlaying());
        fx.particles->Play();
        fx.Frames(1);
        EXPECT_EQ(fx.particles->ParticleCount(), 12) << "lifetime " << c.lifetime;
        EXPECT_EQ(fx.Record().instances.size(), 12u) << "the renderer sees every live particle";
        fx.Frames(c.lastFrameAlive - 1);
        EXPECT_EQ(fx.particles->ParticleCount(), 12) << "lifetime " << c.lifetime;
        EXPECT_TRUE(fx.particles->IsPlaying());
        // In the 0.5 s case frame 30 is only halfway through the cycle, so the system is still
        // emitting although no further burst follows.
        EXPECT_EQ(fx.particles->IsEmitting(), c.lastFrameAlive < 60) << "the one-second cycle ends in frame 60";
        fx.Frames(1);
        EXPECT_EQ(fx.particles->ParticleCount(), 0) << "lifetime " << c.lifetime;
        EXPECT_TRUE(fx.Record().instances.empty());
        // With 0.5 s the particles die first and the system waits for its cycle; with 1 s and 2 s
        // the cycle is already over when the last particle goes.
        const bool finished = c.lastFrameAlive >= 60;
        EXPECT_EQ(fx.particles->IsPlaying(), !finished) << "the system runs until its cycle and its particles end";
        // Takes even the shortest case past the end of its cycle: 31 frames so far plus 61 make
        // 92. The stop is still announced once.
        fx.Frames(61);
        EXPECT_FALSE(fx.particles->IsPlaying());
        EXPECT_EQ(stops, 1);
        EXPECT_EQ(fx.scene.Service<Engine::ParticleWorld>().ActiveCount(), 0u) << "a finished system costs nothing";
    }
}

TEST(ParticleSystem, StopActionDestroysTheEffectWhenItIsDone) {
    ParticleSettings settings = Burst(5, 0.5f);
    // The cycle ends after 15 frames but the particles live for 30, so it is their end that
    // triggers the destruction.
    settings.duration = 0.25f;
    settings.stopAction = Engine::ParticleStopAction::Destroy;
    Effect fx(settings);
    // Turns false when the object is destroyed, so it can be asked afterwards, when the raw
    // component pointer no longer can.
    Engine::Ref<Engine::SceneObject> object(&fx.particles->sceneObject());
    fx.particles->Play();
    fx.Frames(30);
    EXPECT_TRUE(object) << "alive while its particles are";
    fx.Frames(1);
    EXPECT_FALSE(object);
    EXPECT_EQ(fx.scene.Service<Engine::RenderWorld>().Particles().Count(), 0u) << "its render record went with it";
}

TEST(ParticleSystem, RateLoopsAndReplaysEmitTheExpectedCounts) {
    // Ten seconds of life keep every emitted particle countable for the whole test.
    ParticleSettings stream = Burst(0, 10);
    stream.bursts.clear();
    stream.rateOverTime = 30;
    Effect fx(stream);
    fx.particles->Play();
    // A second and a half, so the last 30 frames show that emission ended with the cycle instead
    // of reaching 45.
    fx.Frames(90);
    EXPECT_EQ(fx.particles->ParticleCount(), 30) << "30 a second over a one-second cycle";

    ParticleSettings looping = Burst(4, 10);
    looping.looping = true;
    looping.duration = 0.5f;
    Effect loop(looping);
    loop.particles->Play();
    std::vector<int> counts;
    for (int frame = 1; frame <= 61; ++frame) {
        loop.Frames(1);
        // A cycle of 0.5 s is 30 frames, and the frame that completes one already emits the next
        // burst: 4 through frame 29, 8 at 30, 12 at 60.
        if (frame == 1 || frame == 29 || frame == 30 || frame == 60 || frame == 61) counts.push_back(loop.particles->ParticleCount());
    }
    EXPECT_EQ(counts, (std::vector<int>{4, 4, 8, 12, 12})) << "a burst at 0 repeats at every cycle start";

    // Stopping and playing again in one frame replays the burst and keeps the live particles.
    Effect again(Burst(6, 10));
    again.particles->Play();
    again.Frames(10);
    // Without an argument Stop ends emission only; the six live particles stay, and the replay
    // adds six more.
    again.particles->Stop();
    again.particles->Play();
    again.Frames(1);
    EXPECT_EQ(again.particles->ParticleCount(), 12);
    again.particles->Stop(Engine::ParticleStopBehavior::StopEmittingAndClear);
    EXPECT_EQ(again.particles->ParticleCount(), 0);
    EXPECT_FALSE(again.particles->IsPlaying());

    ParticleSettings capped = Burst(50, 10);
    // The burst asks for 50, and what exceeds the limit is not emitted.
    capped.maxParticles = 20;
    Effect cap(capped);
    cap.particles->Play();
    cap.Frames(1);
    EXPECT_EQ(cap.particles->ParticleCount(), 20);
}

// Builds a fresh scene for each call, so equal results come from the seeds and not from shared
// state. The positions are copied out because the particles go with the effect.
std::vector<Vector3> PositionsAfter(std::uint64_t sceneSeed, std::uint32_t particleSeed, int frames) {
    ParticleSettings settings = Burst(8, 5);
    settings.randomSeed = particleSeed;
    settings.gravity = 1;
    Effect fx(settings, sceneSeed);
    fx.particles->Play();
    fx.Frames(frames);
    std::vector<Vector3> positions;
    for (const Engine::Particle& p : fx.particles->Particles()) positions.push_back(p.position);
    return positions;
}

TEST(ParticleSystem, ReplaysWithTheSceneSeedWithoutShiftingTheGamesDraws) {
    // A particle seed of 0 lets the scene's seed decide, while 99 fixes the sequence whatever the
    // scene was given.
    EXPECT_EQ(PositionsAfter(7, 0, 20), PositionsAfter(7, 0, 20));
    EXPECT_NE(PositionsAfter(7, 0, 20), PositionsAfter(8, 0, 20));
    EXPECT_EQ(PositionsAfter(7, 99, 20), PositionsAfter(8, 99, 20)) << "a fixed seed ignores the scene's";

    // Two scenes with one seed, one of them with an effect. Their next draws must match, so adding
    // a purely visual effect cannot change the game's outcome.
    Scene plain(3), withEffects(3);
    plain.Frame(kStep);
    withEffects.CreateObject("fx").AddComponent<ParticleSystem>(Burst(20, 1)).Play();
    withEffects.Frame(kStep);
    EXPECT_EQ(plain.GetRandom().NextUInt(), withEffects.GetRandom().NextUInt());
}

TEST(ParticleSystem, ShapesAimAndSpacesFollowOrStay) {
    ParticleSettings cone = Burst(200, 10);
    cone.shape = Engine::ParticleShape::Cone;
    cone.angle = 30;
    cone.radius = 0.5f;
    cone.space = Engine::ParticleSpace::World;
    Effect fx(cone);
    fx.particles->transform().SetRotation(Engine::Euler(90, 0, 0));  // the cone opens along the object's up
    const Vector3 axis = fx.particles->transform().Up();
    fx.particles->Play();
    fx.Frames(1);
    for (const Engine::Particle& p : fx.particles->Particles()) {
        // The cosine falls as the angle grows, so staying within 30 degrees means at least cos 30,
        // about 0.866. Normalizing needs a moving particle, which the burst's start speed
        // provides.
        const float cosine = glm::dot(glm::normalize(p.velocity), axis);
        EXPECT_GE(cosine, std::cos(glm::radians(30.0f)) - 1e-4f);
    }

    ParticleSettings sphere = Burst(200, 10);
    sphere.shape = Engine::ParticleShape::Sphere;
    sphere.radius = 2;
    // At zero speed the particles stay where they were born, so their distance from the origin
    // measures the shape alone.
    sphere.startSpeed = 0;
    Effect ball(sphere);
    ball.particles->Play();
    ball.Frames(1);
    float farthest = 0;
    for (const Engine::Particle& p : ball.particles->Particles()) farthest = std::max(farthest, glm::length(p.position));
    EXPECT_LE(farthest, 2.0f + 1e-4f);
    EXPECT_GT(farthest, 1.5f) << "the volume is filled, not only its centre";

    // Moving the emitter carries local particles along and leaves world ones behind.
    for (auto space : {Engine::ParticleSpace::Local, Engine::ParticleSpace::World}) {
        ParticleSettings still = Burst(3, 10);
        still.startSpeed = 0;
        still.space = space;
        Effect e(still);
        e.particles->Play();
        e.Frames(1);
        // Moved only after the particles were born at the origin; the render record then holds x
        // near 5 for local particles and near 0 for world ones.
        e.particles->transform().SetPosition({5, 0, 0});
        e.Frames(1);
        const bool local = space == Engine::ParticleSpace::Local;
        for (const Engine::ParticleInstance& i : e.Record().instances)
            EXPECT_NEAR(i.position.x, local ? 5.0f : 0.0f, 0.3f) << (local ? "local" : "world");
    }
}

TEST(ParticleSystem, DisablingClearsAndPlayOnAwakePlaysOnEnable) {
    ParticleSettings settings = Burst(6, 10);
    settings.playOnAwake = true;
    Effect fx(settings);
    // Already playing when the component was added, before any frame ran.
    EXPECT_TRUE(fx.particles->IsPlaying());
    fx.Frames(1);
    fx.particles->sceneObject().SetActive(false);
    EXPECT_FALSE(fx.particles->IsPlaying());
    EXPECT_EQ(fx.particles->ParticleCount(), 0);
    EXPECT_EQ(fx.scene.Service<Engine::RenderWorld>().Particles().Count(), 0u);
    fx.particles->sceneObject().SetActive(true);
    fx.Frames(1);
    // Six, not twelve: the particles from before the disabling were cleared and the burst started
    // over.
    EXPECT_EQ(fx.particles->ParticleCount(), 6);
}

}  // namespace

}  // namespace GORVEX_TEST_FILE
