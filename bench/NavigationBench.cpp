// One crowd step (steering, movement, write-back) with agents walking between
// random points of a map with box obstacles.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavigationCrowd.h"
#include "engine/core/Random.h"
#include "engine/scene/Scene.h"

namespace {

// Lays out a 60 by 60 floor with twelve box obstacles, sets agents walking across it, and times
// the crowd's Step called directly, so no other scene work is counted. Agents close to their goal
// get a new one between timed steps, which keeps the crowd moving however long the run lasts.
constexpr float kStep = 1.0f / 60.0f;

void BM_CrowdStep(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    Engine::NavMeshSource source;
    source.AddRectangle({0, 0}, {60, 60});
    // Centres run from x 10 to 49 and z 12 to 48, which keeps the boxes clear of the floor's
    // edges.
    for (int x = 0; x < 4; ++x)
        for (int z = 0; z < 3; ++z)
            source.AddObstacle({{10.0f + x * 13.0f, 1, 12.0f + z * 18.0f}, {4, 2, 6}, x * 20.0f});
    Engine::Scene scene;
    auto& crowd = scene.Service<Engine::NavigationCrowd>();
    crowd.SetMesh(Engine::NavMesh::Build(source));
    // A fixed seed, so runs begin with the same positions and destinations.
    Engine::Random random(3);
    auto somewhere = [&] { return Engine::Vector3(random.Range(1.0f, 59.0f), 0, random.Range(1.0f, 59.0f)); };
    std::vector<Engine::NavMeshAgent*> agents;
    for (int i = 0; i < count; ++i) {
        auto& o = scene.CreateObject("agent");
        o.transform().SetPosition(somewhere());
        auto& agent = o.AddComponent<Engine::NavMeshAgent>();
        agent.SetDestination(somewhere());
        agents.push_back(&agent);
    }
    for (int i = 0; i < 30; ++i) crowd.Step(kStep);  // paths found, agents under way
    for (auto _ : state) {
        crowd.Step(kStep);
        // Checking distances and handing out destinations stay outside the measured time.
        state.PauseTiming();
        for (auto* agent : agents)
            if (agent->RemainingDistance() < 0.5f) agent->SetDestination(somewhere());
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CrowdStep)->Arg(50)->Unit(benchmark::kMicrosecond);

}  // namespace
