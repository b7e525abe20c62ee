/*
 * Simulates particle effects on the CPU and writes the live particles into render records. Play()
 * or Emit() wakes a system into ParticleWorld's active list; AfterMovement() then steps the listed
 * systems once a frame through Simulate(), which ages and moves particles, emits new ones and
 * refreshes the record. A system that neither plays nor has particles leaves the list. Finish()
 * raises the stopped event and runs the stop action once emission has ended and no particle is
 * left.
 */
#include "engine/graphics/Particles.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/scene/Guard.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace Engine {
namespace {

// Lifetimes and cycle ends reached by sums of float frame steps count in the
// frame that reaches them (60 x 1/60 may land a hair short of 1).
constexpr double kSlack = 1e-5;
constexpr int kMaxCyclesPerStep = 100;
constexpr float kGravity = 9.81f;

Color Multiply(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

}  // namespace

// ---------------------------------------------------------------- system

void ParticleSystem::OnEnable() {
    world = &scene().Service<ParticleWorld>();
    handle = world->Render().Particles().Add({});
    random.Seed(settings.randomSeed ? settings.randomSeed : world->GetRandom().NextUInt());
    if (settings.playOnAwake) Play();
}

void ParticleSystem::OnDisable() {
    particles.clear();
    playing = emitting = false;
    if (!world) return;
    // Sleep() and the record removal both go through world, so the pointer is cleared last. A
    // disabled system ends without Finish(), so neither the event nor the stop action runs.
    world->Sleep(*this);
    world->Render().Particles().Remove(handle);
    handle = {};
    world = nullptr;
}

void ParticleSystem::Play() {
    if (!world) {
        Log::Warning("ParticleSystem on '" + sceneObject().Name() + "' cannot play while inactive; activate it first");
        return;
    }
    if (emitting) return;
    playing = emitting = true;
    time = 0;
    emitCarry = 0;
    cycleStart = true;
    random.Seed(settings.randomSeed ? settings.randomSeed : world->GetRandom().NextUInt());
    Wake();
}

// Particles still alive keep playing true, and the Simulate() call that removes the last one
// finishes the run; with none left it finishes here.
void ParticleSystem::Stop(ParticleStopBehavior behavior) {
    emitting = false;
    if (behavior == ParticleStopBehavior::StopEmittingAndClear) {
        particles.clear();
        PushRecord();
    }
    if (playing && particles.empty()) Finish();
}

void ParticleSystem::Clear() {
    particles.clear();
    PushRecord();
    if (playing && !emitting) Finish();
}

// Does not set playing, so particles emitted without Play() die out without raising the stopped
// event.
void ParticleSystem::Emit(int count) {
    if (!world) {
        Log::Warning("ParticleSystem on '" + sceneObject().Name() + "' cannot emit while inactive; activate it first");
        return;
    }
    const Transform& t = transform();
    const Matrix4 pose = glm::translate(Matrix4(1.0f), t.Position()) * glm::mat4_cast(t.Rotation());
    for (int i = 0; i < count; ++i) EmitOne(pose, t.Rotation());
    PushRecord();
    Wake();
}

void ParticleSystem::Wake() {
    if (world && worldIndex < 0) world->Wake(*this);
}

void ParticleSystem::Finish() {
    // The flags drop before the handlers run, so a handler may call Play() without being turned
    // away by its emitting check.
    playing = emitting = false;
    Guarded([&] { stopped.Invoke(); }, "particle system stopped");
    switch (settings.stopAction) {
        case ParticleStopAction::None: break;
        case ParticleStopAction::Disable: sceneObject().SetActive(false); break;
        case ParticleStopAction::Destroy: scene().Destroy(sceneObject()); break;
    }
}

// A height drawn evenly from [-1, 1] with an even azimuth covers the sphere evenly; a height of 0
// gives r = 1, the equator, and 1 gives r = 0, the pole.
Vector3 ParticleSystem::RandomDirection() {
    const float z = 2 * random.Value() - 1;
    const float azimuth = random.Value() * 2 * std::numbers::pi_v<float>;
    const float r = std::sqrt(std::max(0.0f, 1 - z * z));
    return {r * std::cos(azimuth), z, r * std::sin(azimuth)};
}

void ParticleSystem::EmitOne(const Matrix4& pose, const Quaternion& rotation) {
    if (static_cast<int>(particles.size()) >= settings.maxParticles) return;
    Vector3 position{0, 0, 0}, direction{0, 1, 0};
    switch (settings.shape) {
        case ParticleShape::Point: direction = RandomDirection(); break;
        case ParticleShape::Sphere:
        case ParticleShape::Hemisphere:
            direction = RandomDirection();
            if (settings.shape == ParticleShape::Hemisphere) direction.y = std::abs(direction.y);
            // Volume grows with the cube of the distance, so the cube root spreads positions
            // evenly: a draw of 0.5 lands at 0.79 of the radius.
            position = direction * (settings.radius * std::cbrt(random.Value()));
            break;
        case ParticleShape::Cone: {
            const float around = random.Value() * 2 * std::numbers::pi_v<float>;
            const float out = settings.radius * std::sqrt(random.Value());
            position = {out * std::cos(around), 0, out * std::sin(around)};
            // Uniform over the spherical cap of the cone's half angle.
            const float cosMax = std::cos(glm::radians(std::clamp(settings.angle, 0.0f, 180.0f)));
            // At a half angle of 60 degrees cosMax is 0.5, so cosTilt runs from 1 down to 0.5; 180
            // degrees covers every direction.
            const float cosTilt = 1 - random.Value() * (1 - cosMax);
            const float sinTilt = std::sqrt(std::max(0.0f, 1 - cosTilt * cosTilt));
            const float heading = random.Value() * 2 * std::numbers::pi_v<float>;
            direction = {sinTilt * std::cos(heading), cosTilt, sinTilt * std::sin(heading)};
            break;
        }
    }
    Particle p;
    p.lifetime = random.Range(settings.startLifetime.min, settings.startLifetime.max);
    const float speed = random.Range(settings.startSpeed.min, settings.startSpeed.max);
    p.size = random.Range(settings.startSize.min, settings.startSize.max);
    p.color = Lerp(settings.startColor.a, settings.startColor.b, random.Value());
    if (settings.space == ParticleSpace::World) {
        p.position = Vector3(pose * Vector4(position, 1));
        p.velocity = rotation * direction * speed;
    } else {
        p.position = position;
        p.velocity = direction * speed;
    }
    particles.push_back(p);
}

int ParticleSystem::BurstCount(double from, double to, bool inclusive) {
    int count = 0;
    for (const ParticleBurst& b : settings.bursts) {
        for (int k = 0; k < std::max(b.cycles, 1); ++k) {
            const double at = static_cast<double>(b.time) + k * static_cast<double>(b.interval);
            // Steps share their boundary, and the slack moves both ends alike, so a burst there
            // fires once: with a burst at 0.5 and a step ending at 0.499995, this step counts it
            // and the next does not.
            const bool afterStart = inclusive ? at >= from - kSlack : at > from + kSlack;
            // Range() excludes its upper end, hence the + 1; a maxCount below minCount counts as
            // minCount.
            if (afterStart && at <= to + kSlack) count += random.Range(b.minCount, std::max(b.minCount, b.maxCount) + 1);
        }
    }
    return count;
}

void ParticleSystem::Simulate(float dt) {
    if (!playing && particles.empty()) return;

    // Age and move what is alive.
    Vector3 gravity{0, -kGravity * settings.gravity, 0};
    if (settings.space == ParticleSpace::Local) gravity = glm::inverse(transform().Rotation()) * gravity;
    // Clamped at 0 so that a long step stops a particle instead of reversing it: drag 3 over 0.5 s
    // would give -0.5.
    const float damping = std::max(0.0f, 1 - settings.drag * dt);
    for (std::size_t i = 0; i < particles.size();) {
        Particle& p = particles[i];
        p.age += dt;
        if (p.age >= p.lifetime - static_cast<float>(kSlack)) {
            // The last particle fills the gap and i stays, so the moved one is aged in this same
            // pass; order is not kept.
            p = particles.back();
            particles.pop_back();
            continue;
        }
        p.velocity = (p.velocity + gravity * dt) * damping;
        p.position += p.velocity * dt;
        ++i;
    }

    if (emitting) {
        const double duration = std::max(static_cast<double>(settings.duration), 1e-3);
        double from = time, remaining = dt, emittedTime = 0;
        bool inclusive = cycleStart;
        int count = 0;
        // Splits the step at cycle ends. With looping, duration 1, time 0.9 and dt 0.25, the first
        // pass covers 0.9 to 1 and the second 0 to 0.15, so emittedTime is 0.25. The cycle cap
        // ends the loop for very short durations.
        for (int cycle = 0;; ++cycle) {
            const double to = from + remaining;
            if (!settings.looping || to < duration - kSlack || cycle >= kMaxCyclesPerStep) {
                const double end = settings.looping ? to : std::min(to, duration);
                count += BurstCount(from, end, inclusive);
                emittedTime += end - from;
                time = end;
                if (!settings.looping && end >= duration - kSlack) emitting = false;
                break;
            }
            // The cycle ends inside this step: its tail, then the next cycle from 0.
            count += BurstCount(from, duration, inclusive);
            emittedTime += duration - from;
            remaining = to - duration;
            from = 0;
            inclusive = true;
        }
        cycleStart = false;
        emitCarry += static_cast<double>(settings.rateOverTime) * emittedTime;
        // At 30 particles per second and steps of 1/60 s each step owes 0.5, so one particle
        // leaves every second step. The 1e-6 lets a sum just short of a whole number count, and
        // the max() below keeps the carry from going negative.
        const double owed = std::floor(emitCarry + 1e-6);
        emitCarry = std::max(0.0, emitCarry - owed);
        count += static_cast<int>(owed);

        const Transform& t = transform();
        const Quaternion rotation = t.Rotation();
        const Matrix4 pose = glm::translate(Matrix4(1.0f), t.Position()) * glm::mat4_cast(rotation);
        for (int i = 0; i < count; ++i) EmitOne(pose, rotation);
    }

    PushRecord();
    if (playing && !emitting && particles.empty()) Finish();
}

void ParticleSystem::PushRecord() {
    if (!world) return;
    ParticleRecord* record = world->Render().Particles().Get(handle);
    if (!record) return;
    record->mesh = settings.mesh;
    record->layer = sceneObject().Layer();
    record->instances.resize(particles.size());
    const bool local = settings.space == ParticleSpace::Local;
    Matrix4 pose(1.0f);
    if (local) pose = glm::translate(Matrix4(1.0f), transform().Position()) * glm::mat4_cast(transform().Rotation());
    for (std::size_t i = 0; i < particles.size(); ++i) {
        const Particle& p = particles[i];
        const float t = p.lifetime > 0 ? std::clamp(p.age / p.lifetime, 0.0f, 1.0f) : 1.0f;
        ParticleInstance& out = record->instances[i];
        out.position = local ? Vector3(pose * Vector4(p.position, 1)) : p.position;
        out.size = p.size * (1 + (settings.endSize - 1) * t);
        out.color = Multiply(p.color, Lerp(Color::White(), settings.endTint, t));
    }
    ++record->revision;
}

// ---------------------------------------------------------------- world

ParticleWorld::ParticleWorld(Scene& scene) : scene(scene), render(scene.Service<RenderWorld>()) {
    // Seeded from a copy of the scene's generator: effects replay with the
    // scene's seed, and the game's own draws are not shifted by them.
    Random copy = scene.GetRandom();
    random.Seed(static_cast<std::uint64_t>(copy.NextUInt()) << 32 ^ 0x5EEDu);
}

ParticleWorld::~ParticleWorld() {
    for (ParticleSystem* s : active)
        if (s) s->worldIndex = -1;
}

void ParticleWorld::Wake(ParticleSystem& system) {
    system.worldIndex = static_cast<int>(active.size());
    active.push_back(&system);
    ++live;
}

void ParticleWorld::Sleep(ParticleSystem& system) {
    const int index = system.worldIndex;
    if (index < 0 || static_cast<std::size_t>(index) >= active.size() || active[static_cast<std::size_t>(index)] != &system)
        return;
    // Leaves a hole instead of erasing, as AfterMovement() may be walking the list and the other
    // systems' indices must stay valid.
    active[static_cast<std::size_t>(index)] = nullptr;
    system.worldIndex = -1;
    --live;
}

void ParticleWorld::AfterMovement() {
    const float dt = scene.GetTime().DeltaTime();
    // Systems woken during the pass are appended past count and get their first step next frame.
    const std::size_t count = active.size();
    for (std::size_t i = 0; i < count; ++i) {
        ParticleSystem* s = active[i];
        if (!s) continue;
        Guarded([s, dt] { s->Simulate(dt); }, "ParticleSystem");
        // A handler run by Simulate() may have put s to sleep already, so the slot is compared
        // before s is read.
        if (active[i] == s && !s->playing && s->particles.empty()) Sleep(*s);
    }
    // Without holes the indices are already right; otherwise the survivors move down in order and
    // get new ones.
    if (live == active.size()) return;
    std::size_t kept = 0;
    for (ParticleSystem* s : active) {
        if (!s) continue;
        s->worldIndex = static_cast<int>(kept);
        active[kept++] = s;
    }
    active.resize(kept);
}

}  // namespace Engine
