#include "gameplay/buildings/CompassView.h"

#include "engine/Scene.h"

namespace Tessaloom::Gorvex::Gameplay::ViewControllers {

void CompassView::Awake() {
    compassHome = &scene().CreateObject("CompassHome", &transform());
    compassTutorial = &scene().CreateObject("CompassTutorial", &transform());
    compassHome->SetActive(false);
    compassTutorial->SetActive(false);
}

void CompassView::SwitchOffTutorialArrows() {
    for (auto& arrow : tutorialCompasses)
        if (arrow) arrow->SetActive(false);
    if (compassTutorial) compassTutorial->SetActive(false);
}

void CompassView::SetupBasicView(Engine::Transform* target) {
    mainTarget = Of(target);
    if (!mainTarget || !targets.empty()) {
        compassHome->SetActive(false);
        return;
    }
    compassHome->SetActive(true);
    SwitchOffTutorialArrows();
}

void CompassView::SetupTutorialView(const std::vector<Engine::Transform*>& compassTargets) {
    if (tutorialCompasses.empty()) tutorialCompasses.push_back(compassTutorial);
    targets.clear();
    for (Engine::Transform* t : compassTargets) targets.push_back(Of(t));
    for (auto& arrow : tutorialCompasses) arrow->SetActive(true);
    compassHome->SetActive(false);
    if (targets.empty()) {
        SwitchOffTutorialArrows();
        return;
    }
    while (tutorialCompasses.size() < targets.size())
        tutorialCompasses.push_back(&scene().CreateObject("CompassTutorial", compassTutorial->transform().Parent()));
    for (std::size_t i = targets.size(); i < tutorialCompasses.size(); ++i) tutorialCompasses[i]->SetActive(false);
}

void CompassView::HideCompassView() {
    compassHome->SetActive(false);
    SwitchOffTutorialArrows();
}

void CompassView::RestoreCompassView() {
    if (targets.empty()) {
        compassHome->SetActive(true);
        SwitchOffTutorialArrows();
        return;
    }
    for (std::size_t i = 0; i < targets.size() && i < tutorialCompasses.size(); ++i) tutorialCompasses[i]->SetActive(true);
}

void CompassView::Point(Engine::SceneObject& arrow, const Engine::SceneObject& target) {
    Engine::Vector3 at = target.transform().Position();
    at.y = arrow.transform().Position().y;
    if (at == arrow.transform().Position()) return;
    arrow.transform().LookAt(at);
}

void CompassView::LateUpdate() {
    if (mainTarget && compassHome && compassHome->ActiveSelf()) Point(*compassHome, *mainTarget);
    if (!targets.empty() && !mainTarget)
        for (std::size_t i = 0; i < targets.size() && i < tutorialCompasses.size(); ++i)
            if (targets[i] && tutorialCompasses[i]) Point(*tutorialCompasses[i], *targets[i]);
}

}  // namespace Tessaloom::Gorvex::Gameplay::ViewControllers
