// A world of S static blocks and M wandering monsters with one avatar walking a
// circle, whose detector tracks what enters and leaves it and asks for the
// nearest target every frame; built from the real scene, physics and detector
// components and timed frame by frame, for side-by-side runs against another
// engine's headless build of the same world (scripts/peer-bench.sh).
//
//   gorvex_world_bench [--s=1000] [--m=10] [--frames=1800] [--warmup=60] [--seed=12345]
//                      [--pitch=3] [--ring=20] [--wander=30]
//
// Prints a `setup:` line (build times) and a `RESULT` line (frame statistics and
// detector counts); the keys are those the other side prints, so one script reads both.
#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <numbers>
#include <string>
#include <string_view>
#include <vector>

#include "DetectorTarget.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/Scene.h"
#include "gameplay/common/IDamageableObject.h"
#include "gameplay/common/ObjectDetector.h"

namespace {

using Clock = std::chrono::steady_clock;
using Tessaloom::Gorvex::Gameplay::Common::IDamageableObject;
using Tessaloom::Gorvex::Gameplay::Common::ObjectDetector;

constexpr double kStep = 1.0 / 60.0;
constexpr std::int32_t kMonsterPriority = 1;
constexpr std::int32_t kBlockPriority = 2;
constexpr float kDetectorRadius = 6.0f;
constexpr float kCorridorHalfWidth = 1.6f;  // block-free band either side of the avatar's circle

struct Settings {
    int s = 1000;
    int m = 10;
    int frames = 1800;
    int warmup = 60;
    std::uint64_t seed = 12345;
    float pitch = 3.0f;   // grid pitch of the blocks (size 1: two-unit lanes between them)
    float ring = 20.0f;   // radius of the avatar's circle
    float wander = 30.0f; // radius of the circle the monsters wander in
};

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }
double Us(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

// Something the detector admits: a block or a monster, told apart by priority.
using Target = BenchSupport::DetectorTarget;

// Walks toward a random point of the wander circle at 3 units a second and picks
// another on arrival, or when its time budget (half again the straight walk) runs out.
class Monster final : public Target {
public:
    Monster(Engine::Random& random, float wanderRadius) : Target(kMonsterPriority), random(random), wanderRadius(wanderRadius) {}

    void Pick() {
        const float angle = random.Value() * 2.0f * std::numbers::pi_v<float>;
        const float r = wanderRadius * std::sqrt(random.Value());
        goal = {std::cos(angle) * r, 0, std::sin(angle) * r};
        const float d = glm::length(goal - transform().Position());
        budget = static_cast<int>(d / kSpeed * 60.0f * 1.5f) + 30;
    }

    void Update() override {
        const Engine::Vector3 at = transform().Position();
        Engine::Vector3 to = goal - at;
        to.y = 0;
        const float d = glm::length(to);
        --budget;
        if (d < 0.25f || budget <= 0) {
            ++(d < 0.25f ? arrivals : timeouts);
            Pick();
            return;
        }
        const float step = kSpeed * scene().GetTime().DeltaTime();
        transform().SetPosition(step >= d ? goal : at + to * (step / d));
    }

    int arrivals = 0;
    int timeouts = 0;

private:
    static constexpr float kSpeed = 3.0f;
    Engine::Random& random;
    float wanderRadius;
    Engine::Vector3 goal{0, 0, 0};
    int budget = 0;
};

// Counts what the detector's volume reports, beside the detector itself.
class Tally final : public Engine::Component {
public:
    void OnTriggerEnter(Engine::Collider&) override { ++enters; }
    void OnTriggerExit(Engine::Collider&) override { ++exits; }
    int enters = 0;
    int exits = 0;
};

// Walks the circle at 5 units a second and asks its detector for the nearest
// target every frame, monsters before blocks.
class Avatar final : public Engine::Component {
public:
    Avatar(ObjectDetector& detector, float ring) : detector(detector), ring(ring) {}

    void Update() override {
        angle += kSpeed / ring * scene().GetTime().DeltaTime();
        transform().SetPosition({std::cos(angle) * ring, 0, std::sin(angle) * ring});
        const auto found = detector.GetNearestTargetWithDistance(transform().Position(), kUnlimited, kMonsterPriority,
                                                                 ObjectDetector::kMaxPriority);
        if (!found) ++noTargetFrames;
        else if (found->target->Priority() == kMonsterPriority) ++monsterFrames;
        else ++blockFrames;
    }

    void ResetCounters() { monsterFrames = blockFrames = noTargetFrames = 0; }

    float angle = 0;
    int monsterFrames = 0;
    int blockFrames = 0;
    int noTargetFrames = 0;

private:
    static constexpr float kSpeed = 5.0f;
    static constexpr float kUnlimited = std::numeric_limits<float>::infinity();
    ObjectDetector& detector;
    float ring;
};

// Side of the square grid: room for S blocks plus the cells the corridor leaves out.
int GridSide(const Settings& s) {
    const double corridorCells = 4.0 * std::numbers::pi * s.ring / s.pitch * 2.0;
    return static_cast<int>(std::ceil(std::sqrt(s.s + corridorCells + 16.0)));
}

// Blocks row by row over the grid centred on the origin, skipping the corridor, until S are placed.
int BuildBlocks(Engine::Scene& scene, const Settings& s, int layer) {
    const int n = GridSide(s);
    const float half = static_cast<float>(n - 1) * 0.5f;
    int placed = 0;
    for (int iz = 0; iz < n && placed < s.s; ++iz)
        for (int ix = 0; ix < n && placed < s.s; ++ix) {
            const float x = (static_cast<float>(ix) - half) * s.pitch;
            const float z = (static_cast<float>(iz) - half) * s.pitch;
            if (std::fabs(std::sqrt(x * x + z * z) - s.ring) < kCorridorHalfWidth) continue;
            Engine::SceneObject& block = scene.CreateObject("Block");
            block.SetLayer(layer);
            block.transform().SetPosition({x, 0, z});
            block.AddComponent<Engine::BoxCollider>();
            block.AddComponent<Engine::RigidBody>().SetIsKinematic(true);
            block.AddComponent<Target>(kBlockPriority);
            ++placed;
        }
    return placed;
}

// A lane centre (between grid blocks) inside the wander circle.
Engine::Vector3 FreePoint(Engine::Random& random, const Settings& s) {
    const float half = static_cast<float>(GridSide(s) - 1) * 0.5f;
    const int k = static_cast<int>(s.wander / s.pitch);
    const float offset = 0.5f - std::fmod(half, 1.0f);
    const int ix = random.Range(-k, k + 1);
    const int iz = random.Range(-k, k + 1);
    return {(static_cast<float>(ix) + offset) * s.pitch, 0, (static_cast<float>(iz) + offset) * s.pitch};
}

bool ParseArgument(std::string_view arg, Settings& s) {
    auto value = [&](std::string_view key) -> std::string_view {
        return arg.starts_with(key) ? arg.substr(key.size()) : std::string_view{};
    };
    auto integer = [](std::string_view text, auto& out) {
        auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
        return error == std::errc{} && end == text.data() + text.size();
    };
    auto real = [](std::string_view text, float& out) {
        const std::string copy(text);
        char* end = nullptr;
        out = std::strtof(copy.c_str(), &end);
        return !copy.empty() && *end == '\0' && out > 0;
    };
    if (auto v = value("--s="); !v.empty()) return integer(v, s.s) && s.s >= 0;
    if (auto v = value("--m="); !v.empty()) return integer(v, s.m) && s.m >= 0;
    if (auto v = value("--frames="); !v.empty()) return integer(v, s.frames) && s.frames > 0;
    if (auto v = value("--warmup="); !v.empty()) return integer(v, s.warmup) && s.warmup >= 1;
    if (auto v = value("--seed="); !v.empty()) return integer(v, s.seed);
    if (auto v = value("--pitch="); !v.empty()) return real(v, s.pitch);
    if (auto v = value("--ring="); !v.empty()) return real(v, s.ring);
    if (auto v = value("--wander="); !v.empty()) return real(v, s.wander);
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    const Clock::time_point tStart = Clock::now();
    Settings s;
    for (int i = 1; i < argc; ++i)
        if (!ParseArgument(argv[i], s)) {
            std::fprintf(stderr,
                         "gorvex_world_bench: bad argument '%s'\n"
                         "usage: gorvex_world_bench [--s=N] [--m=N] [--frames=N>0] [--warmup=N>=1] [--seed=N]"
                         " [--pitch=X] [--ring=X] [--wander=X]\n",
                         argv[i]);
            return 2;
        }
    std::printf("engine=gorvex physics=PhysicsWorld mode=area S=%d M=%d detector=1 frames=%d warmup=%d\n", s.s, s.m,
                s.frames, s.warmup);

    const Clock::time_point tReady = Clock::now();
    Engine::Scene scene(s.seed);
    scene.GetTime().SetFixedStep(kStep);
    const int damageable = scene.LayerFromName("Damageable");
    const int placed = BuildBlocks(scene, s, damageable);
    const Clock::time_point tBlocks = Clock::now();

    Engine::Random random(s.seed);
    std::vector<Monster*> monsters;
    monsters.reserve(static_cast<std::size_t>(s.m));
    for (int i = 0; i < s.m; ++i) {
        Engine::SceneObject& o = scene.CreateObject("Monster");
        o.SetLayer(damageable);
        o.transform().SetPosition(FreePoint(random, s));
        o.AddComponent<Engine::SphereCollider>().SetRadius(0.5f);
        o.AddComponent<Engine::RigidBody>().SetIsKinematic(true);
        Monster& monster = o.AddComponent<Monster>(random, s.wander);
        monster.Pick();
        monsters.push_back(&monster);
    }

    Engine::SceneObject& avatarObject = scene.CreateObject("Avatar");
    avatarObject.transform().SetPosition({s.ring, 0, 0});
    avatarObject.AddComponent<Engine::SphereCollider>().SetRadius(0.5f);
    avatarObject.AddComponent<Engine::RigidBody>().SetIsKinematic(true);
    Engine::SceneObject& detectorObject = scene.CreateObject("Detector", &avatarObject.transform());
    auto& detector = detectorObject.AddComponent<ObjectDetector>();
    detector.Setup(kDetectorRadius);
    Tally& tally = detectorObject.AddComponent<Tally>();
    Avatar& avatar = avatarObject.AddComponent<Avatar>(detector, s.ring);

    // The first frame bins every collider and finds the first overlaps, which the
    // other engine does as its nodes enter the tree: it counts as building, and as
    // the first warm-up frame.
    scene.Frame(kStep);
    const Clock::time_point tBuilt = Clock::now();
    std::printf("setup: blocks_placed=%d build_blocks_ms=%.1f build_rest_ms=%.1f engine_start_to_ready_ms=%.1f\n", placed,
                Ms(tBlocks - tReady), Ms(tBuilt - tBlocks), Ms(tReady - tStart));

    for (int i = 1; i < s.warmup; ++i) scene.Frame(kStep);
    for (Monster* m : monsters) m->arrivals = m->timeouts = 0;
    tally.enters = tally.exits = 0;
    avatar.ResetCounters();

    std::vector<double> perFrame(static_cast<std::size_t>(s.frames));
    const Clock::time_point t0 = Clock::now();
    Clock::time_point previous = t0;
    for (double& us : perFrame) {
        scene.Frame(kStep);
        const Clock::time_point now = Clock::now();
        us = Us(now - previous);
        previous = now;
    }
    const double wallUs = Us(previous - t0);

    std::vector<double> sorted = perFrame;
    std::sort(sorted.begin(), sorted.end());
    const std::size_t n = sorted.size();
    const double median = sorted[n / 2];
    const double p99 = sorted[std::min(n - 1, static_cast<std::size_t>(std::floor(static_cast<double>(n) * 0.99)))];
    int arrivals = 0, timeouts = 0;
    for (const Monster* m : monsters) {
        arrivals += m->arrivals;
        timeouts += m->timeouts;
    }
    const Engine::Vector3 at = avatarObject.transform().Position();
    const Engine::Vector3 onCircle{std::cos(avatar.angle) * s.ring, 0, std::sin(avatar.angle) * s.ring};
    std::printf("frames_measured=%zu monster_arrivals=%d monster_timeouts=%d avatar_angle_rad=%.2f avatar_off_circle=%.3f\n",
                n, arrivals, timeouts, avatar.angle, glm::length(at - onCircle));
    std::printf("RESULT mode=area physics=Gorvex/PhysicsWorld S=%d M=%d wall_s=%.4f fps=%.1f mean_us=%.1f median_us=%.1f "
                "p99_us=%.1f max_us=%.1f enters=%d exits=%d tracked_now=%d target_monster_frames=%d "
                "target_block_frames=%d no_target_frames=%d\n",
                placed, s.m, wallUs / 1e6, static_cast<double>(n) / (wallUs / 1e6), wallUs / static_cast<double>(n), median,
                p99, sorted[n - 1], tally.enters, tally.exits, detector.GetTargetsCount(), avatar.monsterFrames,
                avatar.blockFrames, avatar.noTargetFrames);
    return 0;
}
