/*
 * Runs a popup from enabling to removal. Enabling it hooks up the close buttons and calls Show,
 * which sets the shown flag and the animator's bool; ClosePopup clears both. With an animator, the
 * object is destroyed when the start event next arrives; without one, ClosePopup destroys it
 * itself. Subclasses extend ClosePopup to report a dialog's answer or run a callback.
 */
#include "ui/common/BasePopup.h"

#include "engine/animation/Animator.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "gameplay/common/SoundManager.h"

namespace Tessaloom::Gorvex::UI::Common {

const int BasePopup::OpenAnimatorBool = Engine::Animator::StringToHash("IsOpen");

void BasePopup::Awake() {
    if (!animator) animator = sceneObject().GetComponent<Engine::Animator>();
    // Set from outside, the animator may be on another object and outlive the popup.
    if (animator)
        animator->OnEvent(kStartShowAnimationEvent).Add(*this, [this](const Engine::AnimationEvent&) {
            OnStartShowAnimationEvent();
        });
}

void BasePopup::OnEnable() {
    BaseView::OnEnable();
    DetachCloseHandlers();  // a re-enable must not attach them twice
    if (closeButton) closeClicked = closeButton->OnClick().Subscribe([this] { ClosePopup(); });
    if (closeAreaButton) closeAreaClicked = closeAreaButton->OnClick().Subscribe([this] { ClosePopup(); });
    Show();
}

void BasePopup::Show() {
    isShowed = true;
    if (animator) animator->SetBool(OpenAnimatorBool, true);
}

void BasePopup::DetachCloseHandlers() {
    closeClicked.Reset();
    closeAreaClicked.Reset();
}

void BasePopup::ClosePopup() {
    // Dropped first, so further clicks on the close button or area during the closing animation
    // don't run ClosePopup again.
    DetachCloseHandlers();
    isShowed = false;
    PlayButtonClick();
    if (animator) animator->SetBool(OpenAnimatorBool, false);
    // Without an animator no show-cycle event would ever come to remove it.
    else scene().Destroy(sceneObject());
}

void BasePopup::OnStartShowAnimationEvent() {
    // The event also comes as the popup opens, but isShowed is already true then, so it stays.
    if (!isShowed) scene().Destroy(sceneObject());
}

void BasePopup::PlayButtonClick() {
    if (auto* sound = Gameplay::Common::SoundManager::Instance()) sound->PlayButtonClick();
}

void BaseDialogPopup::Awake() {
    BasePopup::Awake();
    if (okButton) AddOnEnableSubscription(*okButton, [this] { OnOkButtonClicked(); });
    if (cancelButton) AddOnEnableSubscription(*cancelButton, [this] { OnCancelButtonClicked(); });
}

void BaseDialogPopup::OnOkButtonClicked() {
    choiceDialogIsConfirmed = true;
    ClosePopup();
}

void BaseDialogPopup::OnCancelButtonClicked() {
    choiceDialogIsConfirmed = false;
    ClosePopup();
}

// The flag starts false and OK sets it, so the close button or area counts as a cancel. The hook
// runs after the base close, when IsShowed() is already false.
void BaseDialogPopup::ClosePopup() {
    BasePopup::ClosePopup();
    if (choiceDialogIsConfirmed) ClosePopupWithConfirmation();
    else ClosePopupWithCancellation();
}

void BasePopupClosingEvent::ClosePopup() {
    BasePopup::ClosePopup();
    if (closingCallback) closingCallback();
}

}  // namespace Tessaloom::Gorvex::UI::Common
