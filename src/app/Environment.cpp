#include "app/Environment.h"

#include "engine/Camera.h"
#include "engine/Light.h"
#include "engine/MeshRenderer.h"

namespace Gorvex::App {

void BuildEnvironment(Engine::Scene& scene) {
    Engine::Scene::Construction construction(scene);

    Engine::SceneObject& ground = scene.CreateObject("Ground");
    ground.transform().SetLocalScale({12, 1, 12});
    ground.AddComponent<Engine::MeshRenderer>(Engine::MeshKind::Plane, kGroundColor);

    Engine::SceneObject& camera = scene.CreateObject("Main Camera");
    camera.transform().SetLocalPosition({0, 8.5f, -9.5f});
    camera.transform().LookAt({0, 0, 2.2f});
    Engine::Camera& lens = camera.AddComponent<Engine::Camera>();
    lens.SetFieldOfView(50);
    lens.SetBackgroundColor({0.42f, 0.64f, 0.92f});
    lens.SetFog(18, 55);

    Engine::SceneObject& sun = scene.CreateObject("Sun");
    sun.transform().SetLocalRotation(Engine::Euler(50, 35, 0));
    Engine::Light& light = sun.AddComponent<Engine::Light>();
    light.SetColor({1.0f, 0.96f, 0.88f});
    light.SetIntensity(0.9f);
    light.SetAmbient({0.42f, 0.45f, 0.52f});
}

}  // namespace Gorvex::App
