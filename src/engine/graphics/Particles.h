#pragma once
// Particle effects: bursts and streams of small coloured primitives. The
// simulation is plain CPU work stepped by the scene (it runs headless); the
// live particles go into a ParticleRecord that the renderer draws instanced.
#include <cstdint>
#include <span>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Event.h"
#include "engine/core/Random.h"
#include "engine/graphics/RenderWorld.h"
#include "engine/scene/Scene.h"

namespace Engine {

struct FloatRange {
    float min = 0, max = 0;
    constexpr FloatRange() = default;
    constexpr FloatRange(float value) : min(value), max(value) {}  // NOLINT: a constant reads as a range
    constexpr FloatRange(float lo, float hi) : min(lo), max(hi) {}
};

// A start colour picked uniformly between two colours.
struct ColorRange {
    Color a = Color::White(), b = Color::White();
    constexpr ColorRange() = default;
    constexpr ColorRange(Color value) : a(value), b(value) {}  // NOLINT: a colour reads as a range
    constexpr ColorRange(Color first, Color second) : a(first), b(second) {}
};

// Emitted at `time` seconds into each cycle, `cycles` times `interval` apart.
struct ParticleBurst {
    float time = 0;
    int minCount = 10, maxCount = 10;
    int cycles = 1;
    float interval = 0.1f;
};

// Where particles start and which way they fly, in the emitter's frame:
// Point (every direction), Sphere (inside radius, outwards), Hemisphere (the
// upper half), Cone (from a disc of radius, within angle of the object's up).
enum class ParticleShape : std::uint8_t { Point, Sphere, Hemisphere, Cone };
// Local particles move (and turn) with the emitter, whose scale is ignored;
// world particles stay where they were emitted.
enum class ParticleSpace : std::uint8_t { Local, World };
// What happens to the object once the system has finished (stopped and no particle left).
enum class ParticleStopAction : std::uint8_t { None, Disable, Destroy };
enum class ParticleStopBehavior : std::uint8_t { StopEmitting, StopEmittingAndClear };

struct ParticleSettings {
    float duration = 1;  // seconds of one emission cycle
    bool looping = false;
    bool playOnAwake = true;  // plays each time it is enabled
    FloatRange startLifetime{1};
    FloatRange startSpeed{3};
    FloatRange startSize{0.15f};
    ColorRange startColor;
    Color endTint = Color::White();  // multiplies the colour, reached at the end of life
    float endSize = 1;               // size multiplier reached at the end of life
    float gravity = 0;               // times 9.81 units/s^2 downwards in the world
    float drag = 0;                  // share of speed lost per second
    float rateOverTime = 0;          // particles per second while emitting
    std::vector<ParticleBurst> bursts;
    ParticleShape shape = ParticleShape::Cone;
    float radius = 0.2f;
    float angle = 25;  // cone half angle in degrees
    ParticleSpace space = ParticleSpace::Local;
    MeshKind mesh = MeshKind::Cube;
    int maxParticles = 500;
    ParticleStopAction stopAction = ParticleStopAction::None;
    // 0: a seed is drawn from the scene's particle generator at each Play.
    std::uint32_t randomSeed = 0;
};

struct Particle {
    Vector3 position{0, 0, 0};  // in the emitter's frame for Local space, else in the world
    Vector3 velocity{0, 0, 0};
    float age = 0;
    float lifetime = 1;
    float size = 0;
    Color color;
};

// Playing states:
//   | after                          | IsPlaying | IsEmitting |
//   | Play()                         | yes       | yes        |
//   | the cycle ends (not looping)   | yes       | no         |
//   | Stop() (StopEmitting)          | yes       | no         |
//   | the last particle dies then    | no, and the stop action runs |
//   | Stop(StopEmittingAndClear)     | no, and the stop action runs |
//   | disabled                       | no, particles cleared        |
// Play() while emitting does nothing; otherwise it starts a new cycle and keeps
// the particles still alive (so Stop() then Play() replays an effect).
class ParticleSystem final : public Component {
public:
    explicit ParticleSystem(ParticleSettings settings = {}) : settings(std::move(settings)) {}

    // Changes apply to particles emitted afterwards.
    ParticleSettings& Settings() { return settings; }
    const ParticleSettings& Settings() const { return settings; }

    void Play();
    void Stop(ParticleStopBehavior behavior = ParticleStopBehavior::StopEmitting);
    void Clear();
    // Emits now, playing or not (within maxParticles).
    void Emit(int count);

    bool IsPlaying() const { return playing; }
    bool IsEmitting() const { return emitting; }
    int ParticleCount() const { return static_cast<int>(particles.size()); }
    std::span<const Particle> Particles() const { return particles; }
    float Time() const { return static_cast<float>(time); }
    // Raised when the system finishes, before its stop action.
    Event<>& Stopped() { return stopped; }

    // One step of dt seconds: the scene's ParticleWorld calls it each frame
    // after movement; tests and previews may call it directly.
    void Simulate(float dt);

    // The render record while enabled, else an empty handle.
    RenderHandle Handle() const { return handle; }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class ParticleWorld;

    void EmitOne(const Matrix4& toWorld, const Quaternion& rotation);
    int BurstCount(double from, double to, bool inclusive);
    void Finish();
    void Wake();
    void PushRecord();
    Vector3 RandomDirection();

    ParticleSettings settings;
    std::vector<Particle> particles;
    Random random;
    double time = 0;            // seconds into the current cycle
    double emitCarry = 0;       // fraction of a particle owed by the rate
    bool playing = false;
    bool emitting = false;
    bool cycleStart = false;    // the next step includes time 0 (bursts at 0)
    Event<> stopped;
    RenderHandle handle;
    class ParticleWorld* world = nullptr;
    int worldIndex = -1;
};

// Steps the systems that have work (playing, or particles still alive) once a
// frame after movement, and keeps a generator so that effects replay with the
// scene's seed without shifting the game's own random draws.
class ParticleWorld final : public SceneService {
public:
    explicit ParticleWorld(Scene& scene);
    ~ParticleWorld() override;
    void AfterMovement() override;
    std::size_t ActiveCount() const { return live; }
    Random& GetRandom() { return random; }
    RenderWorld& Render() { return render; }

private:
    friend class ParticleSystem;
    void Wake(ParticleSystem& system);
    void Sleep(ParticleSystem& system);

    Scene& scene;
    RenderWorld& render;
    Random random;
    std::vector<ParticleSystem*> active;  // removals leave a hole, compacted after the pass
    std::size_t live = 0;
};

}  // namespace Engine
