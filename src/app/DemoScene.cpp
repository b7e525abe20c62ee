/*
 * Fills a scene with coloured primitives, two particle effects, a camera and a sun. BuildDemoScene
 * places the objects first; the components then take over, DemoMotion moving its object around the
 * place it was given and DemoFountain setting off sparks and a chime at a fixed interval. Both
 * take their time from the scene's clock, so the motion follows game time and not the number of
 * frames.
 */
#include "app/DemoScene.h"


#include <cmath>
#include <numbers>

#include "engine/Audio.h"
#include "engine/Camera.h"
#include "engine/ClipSynth.h"
#include "engine/Light.h"
#include "engine/MeshRenderer.h"
#include "engine/Particles.h"

namespace Gorvex::App {
namespace {

using Engine::Color;
using Engine::MeshKind;
using Engine::Vector3;

// Spins an object about the vertical and bobs it up and down, from game time
// so that every run (and every screenshot) shows the same motion.
class DemoMotion final : public Engine::Component {
public:
    // A period of zero or less switches the bob off. The phase counts in whole periods, so 0.25
    // starts a quarter of the way through.
    DemoMotion(float spinDegreesPerSecond, float bobHeight, float bobPeriod, float phase)
        : spin(spinDegreesPerSecond), height(bobHeight), period(bobPeriod), phase(phase) {}

    void Start() override {
        // The pose set while building becomes the centre of the motion. Update overwrites the
        // local position and rotation, so moving the object later by its transform has no lasting
        // effect.
        basePosition = transform().LocalPosition();
        baseRotation = transform().LocalRotation();
    }

    void Update() override {
        const auto t = static_cast<float>(scene().GetTime().TimeSinceStart());
        // With phase 0.25 the sine starts at 1, so the avatar begins at its highest point, 1.15;
        // with 0.5 the crystal starts at mid height on its way down.
        float bob = period > 0 ? std::sin((t / period + phase) * 2.0f * std::numbers::pi_v<float>) : 0.0f;
        transform().SetLocalPosition(basePosition + Vector3(0, height * bob, 0));
        // Worked out from the base and the total time, not added up frame by frame, so rounding
        // errors do not build up. The spin stands on the left to turn about the parent's vertical
        // axis, even for a tilted object.
        transform().SetLocalRotation(Engine::Euler(0, spin * t, 0) * baseRotation);
    }

private:
    float spin, height, period, phase;
    Vector3 basePosition{0, 0, 0};
    Engine::Quaternion baseRotation{1, 0, 0, 0};
};

// Every period of game time, a burst of sparks and a chime: the effects layer at work.
class DemoFountain final : public Engine::Component {
public:
    explicit DemoFountain(float period) : period(period) {}

    void Start() override {
        // The chime must exist before the first Fire, which plays it at once and does not wait for
        // a period to pass.
        chime = Engine::ClipSynth::Preset("coin_pickup");
        Fire();
    }

    void Update() override {
        elapsed += scene().GetTime().DeltaTime();
        if (elapsed < period) return;
        // Subtracting keeps the overshoot, so the rhythm does not slip: 1.52 seconds against a
        // period of 1.5 carries 0.02 over. One frame fires at most once, and a longer delay is
        // worked off in the following frames.
        elapsed -= period;
        Fire();
    }

private:
    void Fire() {
        // Either component may be absent; the other effect still plays.
        if (auto* sparks = sceneObject().GetComponent<Engine::ParticleSystem>()) sparks->Play();
        if (auto* speaker = sceneObject().GetComponent<Engine::AudioSource>()) speaker->PlayOneShot(chime, 0.6f);
    }

    float period;
    float elapsed = 0;
    Engine::AudioClipPtr chime;
};

Engine::ParticleSettings FountainSparks() {
    Engine::ParticleSettings s;
    // DemoFountain starts these sparks itself. They live at most 1.4 seconds, less than the 1.5
    // between two bursts.
    s.playOnAwake = false;
    s.duration = 1;
    s.bursts = {{0, 24, 32, 1, 0.1f}};
    s.shape = Engine::ParticleShape::Cone;
    s.angle = 18;
    s.radius = 0.1f;
    s.startSpeed = {4.5f, 6.5f};
    s.startLifetime = {1.0f, 1.4f};
    s.startSize = {0.14f, 0.22f};
    s.startColor = {Color{1.0f, 0.85f, 0.25f}, Color{1.0f, 0.95f, 0.6f}};
    s.endSize = 0.3f;
    s.gravity = 1;
    s.space = Engine::ParticleSpace::World;
    return s;
}

Engine::ParticleSettings OreGlitter() {
    Engine::ParticleSettings s;
    s.looping = true;
    // At 14 a second and about 0.8 seconds of life, some 11 particles are in the air at a time.
    s.rateOverTime = 14;
    s.shape = Engine::ParticleShape::Sphere;
    s.radius = 0.55f;
    s.startSpeed = {0.2f, 0.6f};
    s.startLifetime = {0.6f, 1.0f};
    s.startSize = {0.08f, 0.14f};
    s.startColor = Color{1.0f, 0.92f, 0.8f};
    s.endTint = Color{1, 1, 1, 0};
    s.gravity = -0.1f;
    // In world space, particles already released do not turn and bob with the ore.
    s.space = Engine::ParticleSpace::World;
    return s;
}

// Returns the object so that the caller can add a component in the same statement.
Engine::SceneObject& Primitive(Engine::Scene& scene, const char* name, MeshKind kind, Color color, Vector3 position,
                               Vector3 scale = Vector3(1)) {
    Engine::SceneObject& object = scene.CreateObject(name);
    object.transform().SetLocalPosition(position);
    object.transform().SetLocalScale(scale);
    object.AddComponent<Engine::MeshRenderer>(kind, color);
    return object;
}

}  // namespace

void BuildDemoScene(Engine::Scene& scene) {
    Engine::Scene::Construction construction(scene);

    Primitive(scene, "Ground", MeshKind::Plane, kDemoGroundColor, {0, 0, 0}, {12, 1, 12});

    // A patch of rock blocks to mine, one of them spinning with ore.
    const Color rock{0.55f, 0.53f, 0.56f};
    // Eight blocks of 0.9 on a grid of 1.1, leaving gaps of 0.2. The middle cell is skipped for
    // the ore: -5 + 1.1 and 2 + 1.1 give its position, -3.9 and 3.1. A height of 0.45 rests the
    // blocks on the ground.
    for (int x = 0; x < 3; ++x)
        for (int z = 0; z < 3; ++z)
            if (x != 1 || z != 1)
                Primitive(scene, "Rock", MeshKind::Cube, rock, {-5.0f + 1.1f * x, 0.45f, 2.0f + 1.1f * z}, Vector3(0.9f));
    Engine::SceneObject& ore = Primitive(scene, "Ore", MeshKind::Cube, kDemoAccentColor, {-3.9f, 0.9f, 3.1f}, Vector3(0.8f));
    // The ore dips to 0.65 at its centre, which leaves its underside 0.25 above the ground.
    ore.AddComponent<DemoMotion>(90.0f, 0.25f, 2.0f, 0.0f);
    ore.AddComponent<Engine::ParticleSystem>(OreGlitter());

    Engine::SceneObject& fountain = scene.CreateObject("Fountain");
    fountain.transform().SetLocalPosition({1.6f, 0.1f, -0.6f});
    fountain.AddComponent<Engine::ParticleSystem>(FountainSparks());
    fountain.AddComponent<Engine::AudioSource>();
    // DemoFountain looks for the particles and the speaker on its own object, so the three belong
    // together.
    fountain.AddComponent<DemoFountain>(1.5f);

    Primitive(scene, "Avatar", MeshKind::Capsule, Color{0.98f, 0.80f, 0.22f}, {0, 1, 0}, Vector3(0.8f))
        .AddComponent<DemoMotion>(0.0f, 0.15f, 1.2f, 0.25f);
    Primitive(scene, "Crystal", MeshKind::Sphere, Color{0.25f, 0.52f, 0.96f}, {2.5f, 1.2f, 2.0f}, Vector3(1.2f))
        .AddComponent<DemoMotion>(0.0f, 0.4f, 3.0f, 0.5f);
    // The zero period leaves the tower, and the beacon below, spinning without a bob.
    Primitive(scene, "Tower", MeshKind::Cylinder, Color{0.20f, 0.75f, 0.78f}, {5.0f, 1.0f, 5.0f}, {1.4f, 1.0f, 1.4f})
        .AddComponent<DemoMotion>(20.0f, 0.0f, 0.0f, 0.0f);
    Primitive(scene, "Beacon", MeshKind::Cone, Color{0.62f, 0.32f, 0.86f}, {4.0f, 0.75f, -1.0f}, Vector3(1.5f))
        .AddComponent<DemoMotion>(-60.0f, 0.0f, 0.0f, 0.0f);
    Primitive(scene, "Sign", MeshKind::Quad, Color{0.95f, 0.93f, 0.88f}, {-2.0f, 1.0f, -1.5f}, {1.6f, 0.9f, 1.0f});

    Engine::SceneObject& camera = scene.CreateObject("Main Camera");
    camera.transform().SetLocalPosition({0, 8.5f, -9.5f});
    // Must follow the position, from which the viewing direction is worked out.
    camera.transform().LookAt({0, 0, 2.2f});
    Engine::Camera& lens = camera.AddComponent<Engine::Camera>();
    lens.SetFieldOfView(50);
    lens.SetBackgroundColor({0.42f, 0.64f, 0.92f});
    lens.SetFog(18, 55);

    Engine::SceneObject& sun = scene.CreateObject("Sun");
    // The sun is set up by its rotation alone and keeps the default position.
    sun.transform().SetLocalRotation(Engine::Euler(50, 35, 0));
    Engine::Light& light = sun.AddComponent<Engine::Light>();
    light.SetColor({1.0f, 0.96f, 0.88f});
    light.SetIntensity(0.9f);
    light.SetAmbient({0.42f, 0.45f, 0.52f});
}

}  // namespace Gorvex::App
