// The avatar's per-frame target query over its detector's registry, by number of objects
// registered (monsters and blocks, half each).
#include <benchmark/benchmark.h>

#include <cmath>

#include "DetectorTarget.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/Scene.h"
#include "gameplay/common/ObjectDetector.h"

namespace {

using Tessaloom::Gorvex::Gameplay::Common::IDamageableObject;
using Tessaloom::Gorvex::Gameplay::Common::ObjectDetector;

using Target = BenchSupport::DetectorTarget;

// Spreads the targets over a disc around the origin, lets one frame register them, then times the
// query alone. Nothing moves between iterations, so each one repeats the same search over an
// unchanged registry.
void BM_GetNearestTargetWithDistance(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    Engine::Scene scene;
    const int layer = scene.LayerFromName("Damageable");
    auto& detector = scene.CreateObject("Detector").AddComponent<ObjectDetector>();
    detector.Setup(50);
    for (int i = 0; i < count; ++i) {
        auto& o = scene.CreateObject("Target");
        o.SetLayer(layer);
        const float angle = static_cast<float>(i) * 2.399963f;  // golden angle: spread evenly
        // The square root keeps the density even, as area grows with the radius squared. For 10
        // targets the radii run from 8.9 to 39.0, inside the detector's 50.
        const float r = 40.0f * std::sqrt((static_cast<float>(i) + 0.5f) / static_cast<float>(count));
        o.transform().SetPosition({r * std::cos(angle), 0, r * std::sin(angle)});
        o.AddComponent<Engine::SphereCollider>().SetRadius(0.5f);
        o.AddComponent<Engine::RigidBody>().SetIsKinematic(true);
        o.AddComponent<Target>(1 + i % 2);
    }
    scene.Frame(1.0 / 60.0);
    // Needs no return: after SkipWithError the loop below runs no iterations.
    if (detector.GetTargetsCount() != count) state.SkipWithError("not every target was registered");
    const Engine::Vector3 at{1.0f, 0, -2.0f};
    for (auto _ : state) {
        // Targets lie at most about 42.2 from this point, so the reach of 50 rules none out.
        auto found = detector.GetNearestTargetWithDistance(at, 50, 1, ObjectDetector::kMaxPriority);
        benchmark::DoNotOptimize(found);
    }
    state.SetComplexityN(count);
}
BENCHMARK(BM_GetNearestTargetWithDistance)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond)->Complexity();

}  // namespace
