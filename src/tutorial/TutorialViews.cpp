/*
 * Fades the tutorial's messages and progress bar in and out by tweening colours, and delays the
 * play button of the welcome screen. TutorialCanvas picks a message by index, hands its fade time
 * and transparent colour down through Setup, and links a hide to the next show by a delayed
 * callback. A message's object stays active during its fade-out and is switched off afterwards.
 * Disabling a message, the bar or the canvas kills its running sequences, and callbacks that may
 * outlive their object hold an Engine::Ref and test it first.
 */
#include "tutorial/TutorialViews.h"

#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "model/Player.h"

namespace Tessaloom::Gorvex::Tutorial {

namespace {

Engine::Tweener& ColorTween(Engine::Scene& scene, Engine::UI::Graphic& graphic, const Engine::Color& to,
                            float duration) {
    Engine::Ref<Engine::UI::Graphic> target(&graphic);
    return scene.Tweens()
        .To<Engine::Color>([target] { return target ? target->Color() : Engine::Color::Clear(); },
                           [target](Engine::Color c) {
                               if (target) target->SetColor(c);
                           },
                           to, duration)
        .SetTarget(graphic)
        .SetEase(Engine::Ease::Linear);
}

}  // namespace

// --- messages

void BaseTutorialTextViewItem::Setup(float hideTimeoutValue, const Engine::Color& transparent) {
    hideTimeout = hideTimeoutValue;
    transparentColor = transparent;
}

// Also cancels a pending switch-off from HideByTransparency, so it cannot hit a message that is
// shown again later.
void BaseTutorialTextViewItem::OnDisable() {
    hideSequence.Kill();
    showSequence.Kill();
}

TutorialTextViewItem::TutorialTextViewItem(std::vector<Engine::UI::Image*> imageList, Engine::UI::Text* label)
    : text(label) {
    for (Engine::UI::Image* image : imageList) images.emplace_back(image);
}

void TutorialTextViewItem::Start() { RememberColors(); }

void TutorialTextViewItem::RememberColors() {
    // The colours are stored once, before the first fade changes them: a second pass could take
    // the transparent colour of a faded message for its normal one. The show and hide methods call
    // this too, because Start may not have run yet on an object that began inactive.
    if (colorsRemembered) return;
    colorsRemembered = true;
    if (text) textColor = text->Color();
    // A missing image still gets an entry, white, so that imagesColors and images keep the same
    // indices.
    for (const auto& image : images) imagesColors.push_back(image ? image->Color() : Engine::Color::White());
}

Engine::Tween& TutorialTextViewItem::Fade(Engine::UI::Graphic& graphic, const Engine::Color& to) {
    return ColorTween(scene(), graphic, to, hideTimeout);
}

void TutorialTextViewItem::ShowByTransparency(const std::string& textString) {
    RememberColors();
    showSequence.Kill();
    // A fade-out still running would switch the message off right after it came back.
    hideSequence.Kill();
    if (text && !textString.empty()) text->SetText(textString);
    sceneObject().SetActive(true);
    Engine::Sequence& fade = scene().Tweens().CreateSequence();
    if (text) {
        text->SetColor(transparentColor);
        fade.Insert(0, Fade(*text, textColor));
    }
    for (std::size_t i = 0; i < images.size(); ++i) {
        if (!images[i]) continue;
        images[i]->SetColor(transparentColor);
        fade.Insert(0, Fade(*images[i], imagesColors[i]));
    }
    fade.SetTarget(sceneObject());
    showSequence = fade;
}

void TutorialTextViewItem::HideByTransparency() {
    RememberColors();
    hideSequence.Kill();
    // Both fades would fight over the colours.
    showSequence.Kill();
    Engine::Sequence& fade = scene().Tweens().CreateSequence();
    if (text) fade.Insert(0, Fade(*text, transparentColor));
    for (const auto& image : images)
        if (image) fade.Insert(0, Fade(*image, transparentColor));
    fade.AppendInterval(0);
    Engine::Ref<Engine::SceneObject> self(&sceneObject());
    // The object must stay active through the fade, so a callback at the end of the sequence
    // switches it off, after the fades inserted at 0.
    fade.AppendCallback([self] {
        if (self) self->SetActive(false);
    });
    fade.SetTarget(sceneObject());
    hideSequence = fade;
}

TutorialTextViewItemItems::TutorialTextViewItemItems(std::vector<TutorialTextViewItem*> parts, float delay,
                                                     float life)
    : delayShowItem(delay), lifeTime(life) {
    for (TutorialTextViewItem* part : parts) items.emplace_back(part);
}

// Shows the parts one after another: with a delayShowItem of 0.5, three parts start at 0, 0.5 and
// 1 s. The life time counts from this call, not from the last part, so with 5 the whole message
// starts to fade at 5 s. The text argument is ignored, since the parts keep their own texts.
void TutorialTextViewItemItems::ShowByTransparency(const std::string& /*textString*/) {
    lifeTimeSequence.Kill();
    showSequence.Kill();
    hideSequence.Kill();
    Engine::Ref<TutorialTextViewItemItems> self(this);
    sceneObject().SetActive(true);
    lifeTimeSequence = scene().Tweens().DelayedCall(lifeTime, [self] {
        if (self) self->HideByTransparency();
    });
    for (const auto& part : items) {
        if (!part) continue;
        // Parts left visible by an earlier show go off first, so that they wait for their turn
        // again.
        part->sceneObject().SetActive(false);
        part->Setup(hideTimeout, transparentColor);
    }
    Engine::Sequence& appear = scene().Tweens().CreateSequence();
    for (std::size_t i = 0; i < items.size(); ++i) {
        Engine::Ref<TutorialTextViewItem> part = items[i];
        appear.InsertCallback(static_cast<float>(i) * delayShowItem, [part] {
            if (part) part->ShowByTransparency({});
        });
    }
    appear.SetTarget(sceneObject());
    showSequence = appear;
}

void TutorialTextViewItemItems::HideByTransparency() {
    showSequence.Kill();
    hideSequence.Kill();
    for (const auto& part : items)
        if (part && part->sceneObject().ActiveSelf()) part->HideByTransparency();
    Engine::Ref<Engine::SceneObject> self(&sceneObject());
    // The whole object goes off after delayShowItem, not after hideTimeout: with 0.5 and 0.4 the
    // parts have faded by then, while a delay shorter than the fade would cut it off.
    Engine::Sequence& hide = scene().Tweens().DelayedCall(delayShowItem, [self] {
        if (self) self->SetActive(false);
    });
    hide.SetTarget(sceneObject());
    hideSequence = hide;
}

void TutorialTextViewItemItems::OnDisable() {
    BaseTutorialTextViewItem::OnDisable();
    lifeTimeSequence.Kill();
}

// --- progress bar

TutorialProgressView::TutorialProgressView(Parts p) : parts(std::move(p)) {}

void TutorialProgressView::Awake() {
    for (Engine::UI::Image* image : parts.steps)
        if (image) image->SetColor(parts.emptyFillColor);
}

void TutorialProgressView::OnDisable() {
    stageAnimationSequence.Kill();
    hideByTransparentSequence.Kill();
}

void TutorialProgressView::Setup(int stepsCompleted, const Engine::Color& transparent) {
    transparentColor = transparent;
    // Stops at the number of images: 7 completed stages on a bar of 5 colour all five, and 0
    // colours none.
    for (int i = 0; i < stepsCompleted && i < StepsCount(); ++i)
        if (parts.steps[static_cast<std::size_t>(i)]) parts.steps[static_cast<std::size_t>(i)]->SetColor(parts.completedColor);
}

// Stages are counted from 1, so stage 1 animates steps[0]; a number outside the bar is ignored.
void TutorialProgressView::StageCompleted(int step) {
    if (destroyed || step < 1 || step > StepsCount()) return;
    Engine::UI::Image* image = parts.steps[static_cast<std::size_t>(step - 1)];
    if (!image) return;
    Engine::TweenManager& tweens = scene().Tweens();
    if (!stageAnimationSequence) stageAnimationSequence = tweens.CreateSequence().SetTarget(sceneObject());
    Engine::Sequence& queue = *stageAnimationSequence.Get();
    // The queue's current length is where the new stage starts, so stages finished in quick
    // succession play one after another. For a scaleChangeTimeout of 1 and a length of 2, the
    // image grows from 2 to 2.5 s and is back to its size at 3 s.
    const float at = static_cast<float>(queue.Duration(false));
    Engine::Transform& shape = image->transform();
    const Engine::Vector3 scale = shape.LocalScale();
    const float half = parts.scaleChangeTimeout / 2;
    queue.Insert(at, ColorTween(scene(), *image, parts.completedColor, parts.colorChangeTimeout));
    queue.Insert(at, tweens.Scale(shape, scale * parts.scaleValueMax, half).SetEase(Engine::Ease::InOutCubic));
    queue.Insert(at + half, tweens.Scale(shape, scale, half).SetEase(Engine::Ease::InOutCubic));
}

void TutorialProgressView::HideByTransparent() {
    if (destroyed) return;
    Engine::TweenManager& tweens = scene().Tweens();
    Engine::Sequence& hide = tweens.CreateSequence();
    hide.AppendInterval(parts.colorChangeTimeout);
    if (parts.text) hide.Insert(parts.colorChangeTimeout, ColorTween(scene(), *parts.text, transparentColor, parts.hideTimeout));
    if (parts.background) hide.Insert(1, ColorTween(scene(), *parts.background, transparentColor, parts.hideTimeout));
    for (Engine::UI::Image* image : parts.steps)
        if (image) hide.Insert(1, ColorTween(scene(), *image, transparentColor, parts.hideTimeout));
    Engine::Ref<TutorialProgressView> self(this);
    // Appended last, so it runs after the longest fade. The flag goes up before Destroy, and later
    // calls to StageCompleted or HideByTransparent then return early.
    hide.AppendCallback([self] {
        if (!self) return;
        self->destroyed = true;
        self->scene().Destroy(self->sceneObject());
    });
    hide.SetTarget(sceneObject());
    hideByTransparentSequence = hide;
}

// --- the overlay

TutorialCanvas::TutorialCanvas(Parts p) : parts(std::move(p)), tutorialProgress(parts.tutorialProgress) {}

void TutorialCanvas::Awake() {
    // The building message serves the camera tour, which also runs once the chain is over
    // and Setup is no longer called.
    SetupMessages();
}

void TutorialCanvas::OnDisable() { showAndHideTutorialViewSequence.Kill(); }

void TutorialCanvas::SetupMessages() {
    for (BaseTutorialTextViewItem* view : parts.uiViews)
        if (view) view->Setup(parts.timeoutHideTextViewItem, parts.transparentColor);
    if (parts.buildingActivation) parts.buildingActivation->Setup(parts.timeoutHideTextViewItem, parts.transparentColor);
}

void TutorialCanvas::CleanUpAll() {
    for (BaseTutorialTextViewItem* view : parts.uiViews)
        if (view) view->sceneObject().SetActive(false);
    if (tutorialProgress) tutorialProgress->sceneObject().SetActive(false);
    if (parts.buildingActivation) parts.buildingActivation->sceneObject().SetActive(false);
}

void TutorialCanvas::Setup(int stepCompleted) {
    if (tutorialProgress) {
        // A bar with all its stages completed is removed for good, and clearing the reference
        // makes later progress calls do nothing. With 5 images, 4 completed stages keep the bar
        // and 5 remove it.
        if (stepCompleted < tutorialProgress->StepsCount()) {
            tutorialProgress->Setup(stepCompleted, parts.transparentColor);
            if (parts.showProgress) tutorialProgress->sceneObject().SetActive(true);
        } else {
            scene().Destroy(tutorialProgress->sceneObject());
            tutorialProgress.Reset();
        }
    }
    SetupMessages();
}

BaseTutorialTextViewItem* TutorialCanvas::Message(int step) const {
    if (step < 0 || step >= static_cast<int>(parts.uiViews.size())) return nullptr;
    return parts.uiViews[static_cast<std::size_t>(step)];
}

void TutorialCanvas::ShowStepUiVew(int step) {
    // A message shown before has to fade out first, so the callback starts the new one after
    // timeoutHideTextViewItem. Step -1 skips this and switches the messages off at once in the
    // loop below, as no index equals -1.
    if (lastItem && step != -1) {
        Engine::Ref<TutorialCanvas> self(this);
        HideCurrentStepUi([self, step] {
            if (!self) return;
            BaseTutorialTextViewItem* next = self->Message(step);
            if (!next) return;
            self->lastItem = next;
            next->ShowByTransparency({});
        });
        return;
    }
    for (int i = 0; i < static_cast<int>(parts.uiViews.size()); ++i)
        if (parts.uiViews[static_cast<std::size_t>(i)]) parts.uiViews[static_cast<std::size_t>(i)]->sceneObject().SetActive(i == step);
    if (BaseTutorialTextViewItem* shown = Message(step)) lastItem = shown;
}

// Calls back at once when no message has been shown yet; otherwise after the fade time, the same
// value that SetupMessages gave the messages. Disabling the canvas kills the pending sequence, and
// a callback still waiting then does not run.
void TutorialCanvas::HideCurrentStepUi(std::function<void()> callback) {
    if (!lastItem) {
        if (callback) callback();
        return;
    }
    lastItem->HideByTransparency();
    showAndHideTutorialViewSequence = scene().Tweens().DelayedCall(parts.timeoutHideTextViewItem, [callback] {
        if (callback) callback();
    });
}

void TutorialCanvas::ShowBuildingActivationView(bool isEnable, const std::string& text) {
    if (!parts.buildingActivation) return;
    if (isEnable) parts.buildingActivation->ShowByTransparency(text);
    else parts.buildingActivation->HideByTransparency();
}

void TutorialCanvas::StageCompleted(int stage) {
    if (tutorialProgress) tutorialProgress->StageCompleted(stage);
}

void TutorialCanvas::HideTutorialProgress() {
    if (tutorialProgress) tutorialProgress->HideByTransparent();
}

// --- welcome screen

TutorialScreen::TutorialScreen(Engine::UI::Button* button, float delay) : playButton(button), playButtonDelay(delay) {}

void TutorialScreen::Setup(Model::Player& playerValue) {
    player = &playerValue;
    if (!playButton) return;
    playButton->sceneObject().SetActive(false);
    // A repeated Setup restarts the delay: the old timer would otherwise bring the button back too
    // early.
    showButtonSequence.Kill();
    Engine::Ref<Engine::UI::Button> button = playButton;
    showButtonSequence = scene().Tweens().DelayedCall(playButtonDelay, [button] {
        if (button) button->sceneObject().SetActive(true);
    });
}

}  // namespace Tessaloom::Gorvex::Tutorial
