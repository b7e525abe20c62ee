/*
 * Holds a gate closed until it is opened, then plays the opening and saves it as open. Setup reads
 * the record under the gate's id: an open gate goes straight to HideGates, a closed one gets its
 * price call-out and ground label. A click on the call-out hands the gate to the popup callback,
 * and OpenGates later starts the animation, hides the gate's parts and writes the record.
 * HideGates serves both paths and tells them apart by isOpen.
 */
#include "gameplay/buildings/GatesBuilding.h"

#include <optional>

#include "analytics/AbTest.h"
#include "engine/scene/Scene.h"
#include "gameplay/common/SoundManager.h"
#include "model/Records.h"
#include "persistence/Persistence.h"

namespace Tessaloom::Gorvex::Gameplay::Buildings {

namespace {
void PlayOpenGatesSound() {
    if (auto* sound = Common::SoundManager::Instance()) sound->PlayOpenGates();
}
}  // namespace

// --- GatesAnimationsController

GatesAnimationsController::GatesAnimationsController(Settings s)
    : animator(s.animator),
      gatesTransform(s.gatesTransform),
      delayBeforeFlyUp(s.delayBeforeFlyUp),
      flyUpHeight(s.flyUpHeight),
      flyUpTime(s.flyUpTime) {}

void GatesAnimationsController::Awake() {
    // OpenGates uses these hashes, so it must not run before Awake.
    flyUpTrigger = Engine::Animator::StringToHash("FlyUp");
    flipTrigger = Engine::Animator::StringToHash("Flip");
}

void GatesAnimationsController::OpenGates() {
    if (animator) animator->SetTrigger(flipTrigger);
    PlayOpenGatesSound();
    Engine::TweenManager& tweens = scene().Tweens();
    Engine::Sequence& opening = tweens.CreateSequence();
    // With a delay of 0.5 and a rise of 2 s, FlyUp fires at 0.5 s, the model rises from 1 s to 3 s
    // and is destroyed at 3 s. A delay of 4 s would outlast the rise and move the destruction to 4
    // s.
    opening.AppendInterval(delayBeforeFlyUp).AppendCallback([this] {
        if (animator) animator->SetTrigger(flyUpTrigger);
    });
    if (gatesTransform) {
        Engine::Transform& model = gatesTransform->transform();
        opening.Insert(1.0f, tweens.MoveY(model, model.Position().y + flyUpHeight, flyUpTime));
    }
    opening.AppendCallback([this] {
        if (gatesTransform) scene().Destroy(*gatesTransform);
    });
    sequence = Engine::SequenceHandle(opening);
}

// The sequence's callbacks capture this component, so the sequence must not outlive it.
void GatesAnimationsController::OnDestroy() { sequence.Kill(false); }

// --- GatesBuilding

GatesBuilding::GatesBuilding(Settings settings, GatesSettings g)
    : BaseBuilding(std::move(settings)),
      cost(g.cost),
      resourcesView(g.resourcesView),
      triggerRing(g.triggerRing),
      animationsController(g.animationsController),
      groundLabelText(std::move(g.groundLabelText)) {}

Model::Loot GatesBuilding::Cost() const { return abTest ? abTest->GetGatesUnlockPrice(cost) : cost; }

void GatesBuilding::Setup(float triggerRadius, OpenPopupCallback openPopupCallback,
                          const AnalyticsSystems::AbTest* test) {
    BaseBuilding::Setup(triggerRadius);
    abTest = test;
    std::optional<Model::GatesDTO> record;
    // Without a record isOpen keeps its value, so a gate marked open through SetIsOpen before
    // Setup is hidden as well.
    if (Model::Persistence::TryLoadObj(record, id)) isOpen = record->IsOpen();
    if (isOpen) {
        HideGates();
        return;
    }
    onOpenPopupButtonClicked = std::move(openPopupCallback);
    if (resourcesView) resourcesView->Setup(Cost(), [this] { OpenGatesPopup(); });
    if (groundStatusLabel) groundStatusLabel->SetText(groundLabelText);
}

void GatesBuilding::HideGates() {
    ClearSkin();
    ShowGroundLabel(false);
    if (triggerRing) scene().Destroy(*triggerRing);
    if (resourcesView) resourcesView->sceneObject().SetActive(false);
    // Restored open: nothing is left to animate.
    if (isOpen && animationsController) scene().Destroy(animationsController->sceneObject());
    // Must stay below the check above: during a fresh opening isOpen is still false there, which
    // spares the controller whose sequence has just started.
    isOpen = true;
    // Also fires for a gate restored as open, from within Setup, so a listener that needs to hear
    // that must subscribe before Setup.
    onGatesWasOpened.Invoke();
}

void GatesBuilding::OpenGates() {
    if (animationsController) animationsController->OpenGates();
    PlayOpenGatesSound();
    HideGates();
    Model::Persistence::SaveObj(Model::GatesDTO(id, true), id);
}

void GatesBuilding::UpdatePrice() {
    // Cost() is worked out anew here, so a price changed by the A/B test reaches the call-out.
    if (resourcesView) resourcesView->Setup(Cost(), [this] { OpenGatesPopup(); });
}

void GatesBuilding::OpenGatesPopup() {
    if (onOpenPopupButtonClicked) onOpenPopupButtonClicked(*this);
}

}  // namespace Tessaloom::Gorvex::Gameplay::Buildings
