// Procedural posing per model and frame: a near model is posed, a far one only measured.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/animation/Animator.h"
#include "engine/graphics/Camera.h"
#include "engine/animation/ProceduralPose.h"
#include "engine/scene/Scene.h"

namespace {

// Times whole scene frames over a set of walking models, with the second argument choosing whether
// they stand near the origin or 100 units away. All models share one controller and one rig, and
// each has its own child objects for the parts.
constexpr double kStep = 1.0 / 60.0;

// A walking figure of nine parts, eight channels: about the avatar's rig.
std::shared_ptr<const Engine::PoseRig> WalkRig() {
    auto rig = std::make_shared<Engine::PoseRig>();
    rig->parts = {"Body", "Head", "ArmL", "ArmR", "Tool", "Pack", "Load", "LegL", "LegR"};
    Engine::PoseStateMotion walk{"Walk", Engine::Animator::StringToHash("Walk"), {}};
    // Indices into parts; 4, the Tool, is left out and gets no channel.
    for (int part : {0, 1, 2, 3, 5, 6, 7, 8}) {
        Engine::PoseChannel c;
        c.part = part;
        c.rotation = {30, 0, 0};
        // Staggers the parts: LegL gets 1.75 and LegR 2.0.
        c.phase = part * 0.25f;
        walk.channels.push_back(c);
    }
    rig->states.push_back(walk);
    return rig;
}

void BM_PoseFrame(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    const bool far = state.range(1) != 0;
    auto controller = Engine::AnimatorControllerBuilder("Walker").State("Walk", 1.0f).Loop().Build();
    auto rig = WalkRig();
    Engine::Scene scene;
    scene.CreateObject("Camera").AddComponent<Engine::Camera>();
    for (int i = 0; i < count; ++i) {
        Engine::SceneObject& model = scene.CreateObject("Model");
        // Ten to a row: 200 near models fill z 0 to 19, while far ones share z 100, twenty at each
        // x.
        model.transform().SetPosition({static_cast<float>(i % 10), 0, far ? 100.0f : static_cast<float>(i / 10)});
        model.AddComponent<Engine::Animator>(controller);
        // Made before ProceduralPose is added, so the named parts already exist when it starts.
        for (const std::string& part : rig->parts) scene.CreateObject(part, &model.transform());
        model.AddComponent<Engine::ProceduralPose>(rig);
    }
    // The first frame's start-up work stays out of the timing.
    scene.Frame(kStep);
    for (auto _ : state) scene.Frame(kStep);
    state.SetItemsProcessed(state.iterations() * count);
    // The inverted rate is time per model: a 100 microsecond frame of 200 models gives 500 ns.
    state.counters["ns_per_model"] = benchmark::Counter(static_cast<double>(state.iterations() * count),
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
// Frames include the animators' steps, which the far models still pay.
BENCHMARK(BM_PoseFrame)->Args({200, 0})->Args({200, 1})->Unit(benchmark::kMicrosecond);

}  // namespace
