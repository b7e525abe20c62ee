#pragma once
// Popups: created fresh for every showing, they open through their animator's "IsOpen"
// bool and destroy themselves when the showing cycle comes round again after a close.
//
//   state    | IsShowed | "IsOpen" | ends by
//   opening  | set      | true     | the opening animation running into the open state
//   open     | set      | true     | a close button, a dialog button or code: ClosePopup()
//   closing  | clear    | false    | the animation back at the show-cycle start: destroyed
#include <functional>

#include "engine/scene/Event.h"
#include "engine/animation/Animator.h"
#include "engine/scene/Object.h"
#include "engine/ui/Button.h"
#include "widgets/BaseView.h"


namespace Tessaloom::Gorvex::UI::Common {

class BasePopup : public BaseView {
public:
    // The animator parameter id of "IsOpen".
    static const int OpenAnimatorBool;
    // The animation event raised at the start of the showing cycle.
    static constexpr const char* kStartShowAnimationEvent = "OnStartShowAnimationEvent";

    bool IsShowed() const { return isShowed; }

    // Wiring done by the popup's template before the popup wakes.
    void SetCloseButton(Engine::UI::Button* button) { closeButton = button; }
    void SetCloseAreaButton(Engine::UI::Button* button) { closeAreaButton = button; }
    // Without one, the animator on the popup's own object.
    void SetAnimator(Engine::Animator* value) { animator = value; }
    Engine::Animator* Animator() const { return animator.Get(); }
    Engine::UI::Button* CloseButton() const { return closeButton.Get(); }
    Engine::UI::Button* CloseAreaButton() const { return closeAreaButton.Get(); }

    void Awake() override;
    void OnEnable() override;

    virtual void OnStartShowAnimationEvent();
    virtual void Show();
    virtual void ClosePopup();
    void Close() { ClosePopup(); }

protected:
    void SetIsShowed(bool value) { isShowed = value; }
    void DetachCloseHandlers();
    // The click sound of the sound manager, when the scene has one.
    static void PlayButtonClick();

private:
    Engine::Ref<Engine::UI::Button> closeButton, closeAreaButton;
    Engine::Ref<Engine::Animator> animator;
    Engine::Subscription closeClicked, closeAreaClicked;
    bool isShowed = false;
};

// A yes/no dialog: OK confirms; cancel, the close button and the close area cancel.
class BaseDialogPopup : public BasePopup {
public:
    void SetOkButton(Engine::UI::Button* button) { okButton = button; }
    void SetCancelButton(Engine::UI::Button* button) { cancelButton = button; }
    Engine::UI::Button* OkButton() const { return okButton.Get(); }

    void Awake() override;

    virtual void OnCancelButtonClicked();
    virtual void OnOkButtonClicked();
    virtual void ClosePopupWithConfirmation() = 0;
    virtual void ClosePopupWithCancellation() = 0;
    void ClosePopup() override;

protected:
    bool choiceDialogIsConfirmed = false;

private:
    Engine::Ref<Engine::UI::Button> okButton, cancelButton;
};

// A popup that runs a callback after every close, however it was closed.
class BasePopupClosingEvent : public BasePopup {
public:
    void Setup(std::function<void()> closingCallback) { this->closingCallback = std::move(closingCallback); }
    void ClosePopup() override;

private:
    std::function<void()> closingCallback;
};

}  // namespace Tessaloom::Gorvex::UI::Common
