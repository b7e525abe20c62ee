#include "app/Environment.h"

#include "engine/graphics/Camera.h"
#include "engine/graphics/Light.h"
#include "engine/graphics/MeshRenderer.h"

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
    lens.SetFog(22, 60);  // the far zones fade into the sky, the near ones stay crisp

    // A high, slightly warm afternoon sun and a sky-tinted ambient: shaded sides stay readable
    // and the primitives' flat colours keep their hue.
    Engine::SceneObject& sun = scene.CreateObject("Sun");
    sun.transform().SetLocalRotation(Engine::Euler(52, 35, 0));
    Engine::Light& light = sun.AddComponent<Engine::Light>();
    light.SetColor({1.0f, 0.96f, 0.88f});
    light.SetIntensity(0.85f);
    light.SetAmbient({0.46f, 0.49f, 0.56f});
}

}  // namespace Gorvex::App
