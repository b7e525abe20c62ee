/*
 * Builds the arrows around the avatar, decides which are shown and turns them every frame after
 * movement. SetupBasicView stores the main target and SetupTutorialView the tutorial targets;
 * while the tutorial list has entries, the home arrow stays off. Tutorial arrows form a pool that
 * grows on demand, with arrow i belonging to target i. Hiding switches arrows off but keeps the
 * targets, so restoring can pick the right arrows again. Awake has to run before the setup, hide
 * and restore calls, which use the home arrow unchecked.
 */
#include "gameplay/buildings/CompassView.h"

#include "engine/graphics/MeshRenderer.h"
#include "engine/scene/Scene.h"

namespace Tessaloom::Gorvex::Gameplay::ViewControllers {

namespace {
// Green leads home; the tutorial's arrows are gold, like its other marks.
constexpr Engine::Color kHomeColor{0.30f, 0.90f, 0.45f, 1};
constexpr Engine::Color kTutorialColor{1.0f, 0.78f, 0.18f, 1};
// In world units from the avatar's centre. The camera looks down from behind, so an arrow
// pointing away from it lies partly behind the avatar's body: the head stands clear of it.
constexpr float kArrowDistance = 1.7f;
constexpr float kShaftLength = 0.6f, kShaftWidth = 0.22f;
constexpr float kHeadLength = 0.7f, kHeadWidth = 0.8f;
constexpr float kThickness = 0.08f;
}  // namespace

void CompassView::Awake() {
    compassHome = &BuildArrow("CompassHome", kHomeColor);
    compassTutorial = &BuildArrow("CompassTutorial", kTutorialColor);
    compassHome->SetActive(false);
    compassTutorial->SetActive(false);
}

Engine::SceneObject& CompassView::BuildArrow(const char* name, const Engine::Color& color) {
    Engine::Scene::Construction construction(scene());
    Engine::SceneObject& arrow = scene().CreateObject(name, &transform());
    Engine::SceneObject& shaft = scene().CreateObject("Shaft", &arrow.transform());
    // Positions are centres, hence the half lengths: the shaft spans 1.7 to 2.3 around 2.0, and
    // the head continues from 2.3 to 3.0 around 2.65.
    shaft.transform().SetLocalPosition({0, 0, kArrowDistance + kShaftLength * 0.5f});
    shaft.transform().SetLocalScale({kShaftWidth, kThickness, kShaftLength});
    shaft.AddComponent<Engine::MeshRenderer>(Engine::MeshKind::Cube, color);
    // The cone's tip is its local up: laid down, it points along the arrow's forward.
    Engine::SceneObject& head = scene().CreateObject("Head", &arrow.transform());
    head.transform().SetLocalPosition({0, 0, kArrowDistance + kShaftLength + kHeadLength * 0.5f});
    head.transform().SetLocalRotation(Engine::Euler(90, 0, 0));
    // The scale applies before the rotation: y is the length along the cone's axis, and z becomes
    // the vertical thickness once the head is laid down.
    head.transform().SetLocalScale({kHeadWidth, kHeadLength, kThickness});
    head.AddComponent<Engine::MeshRenderer>(Engine::MeshKind::Cone, color);
    return arrow;
}

void CompassView::SwitchOffTutorialArrows() {
    for (auto& arrow : tutorialCompasses)
        if (arrow) arrow->SetActive(false);
    if (compassTutorial) compassTutorial->SetActive(false);
}

void CompassView::SetupBasicView(Engine::Transform* target) {
    mainTarget = Of(target);
    // While tutorial targets are listed, a new main target is stored but its arrow stays hidden.
    if (!mainTarget || !targets.empty()) {
        compassHome->SetActive(false);
        return;
    }
    compassHome->SetActive(true);
    SwitchOffTutorialArrows();
}

void CompassView::SetupTutorialView(const std::vector<Engine::Transform*>& compassTargets) {
    // The arrow built in Awake becomes the first of the pool.
    if (tutorialCompasses.empty()) tutorialCompasses.push_back(compassTutorial);
    targets.clear();
    // A null entry keeps its place as an empty reference, so arrows and targets stay paired by
    // index; LateUpdate does not turn the arrow of such an entry.
    for (Engine::Transform* t : compassTargets) targets.push_back(Of(t));
    for (auto& arrow : tutorialCompasses) arrow->SetActive(true);
    compassHome->SetActive(false);
    if (targets.empty()) {
        SwitchOffTutorialArrows();
        return;
    }
    while (tutorialCompasses.size() < targets.size())
        tutorialCompasses.push_back(&BuildArrow("CompassTutorial", kTutorialColor));
    // Surplus arrows are hidden and kept for reuse: going from three targets to two switches off
    // the third arrow only.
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
    // Taking the arrow's own height keeps it level: from (0, 1, 0), a target at (3, 5, 4) is
    // looked at as (3, 1, 4).
    at.y = arrow.transform().Position().y;
    // A target straight above or below leaves no direction to turn to, so the arrow keeps its last
    // heading.
    if (at == arrow.transform().Position()) return;
    arrow.transform().LookAt(at);
}

void CompassView::LateUpdate() {
    if (mainTarget && compassHome && compassHome->ActiveSelf()) Point(*compassHome, *mainTarget);
    // Tutorial arrows turn only while no main target is set. SetupTutorialView does not clear it;
    // SetupBasicView with null does.
    if (!targets.empty() && !mainTarget)
        for (std::size_t i = 0; i < targets.size() && i < tutorialCompasses.size(); ++i)
            if (targets[i] && tutorialCompasses[i]) Point(*tutorialCompasses[i], *targets[i]);
}

}  // namespace Tessaloom::Gorvex::Gameplay::ViewControllers
