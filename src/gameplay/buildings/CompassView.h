#pragma once
// Arrows around the avatar: one home arrow toward the main target, or during parts of the
// tutorial one arrow per tutorial target. The arrows are child objects of the view, each a
// pivot at the avatar turned toward its target, with a flat arrow lying on the ground a little
// way out along its forward.
#include <vector>

#include "engine/scene/Component.h"
#include "engine/core/Math.h"
#include "engine/scene/Object.h"
#include "engine/scene/SceneObject.h"

namespace Tessaloom::Gorvex::Gameplay::ViewControllers {

class CompassView final : public Engine::Component {
public:
    void Awake() override;
    // After all objects moved: turn the shown arrows toward their targets, level.
    void LateUpdate() override;

    void SetupBasicView(Engine::Transform* target);
    void SetupTutorialView(const std::vector<Engine::Transform*>& compassTargets);
    void HideCompassView();
    void RestoreCompassView();

    Engine::SceneObject& CompassHome() const { return *compassHome; }
    const std::vector<Engine::Ref<Engine::SceneObject>>& TutorialCompasses() const { return tutorialCompasses; }

private:
    static Engine::Ref<Engine::SceneObject> Of(Engine::Transform* t) {
        return t ? Engine::Ref<Engine::SceneObject>(&t->sceneObject()) : Engine::Ref<Engine::SceneObject>();
    }
    Engine::SceneObject& BuildArrow(const char* name, const Engine::Color& color);
    void SwitchOffTutorialArrows();
    static void Point(Engine::SceneObject& arrow, const Engine::SceneObject& target);

    Engine::Ref<Engine::SceneObject> compassTutorial;
    Engine::Ref<Engine::SceneObject> compassHome;
    Engine::Ref<Engine::SceneObject> mainTarget;
    std::vector<Engine::Ref<Engine::SceneObject>> tutorialCompasses;
    std::vector<Engine::Ref<Engine::SceneObject>> targets;
};

}  // namespace Tessaloom::Gorvex::Gameplay::ViewControllers
