#pragma once
// The tutorial overlay: numbered hint messages that fade in and out, the message shown
// while the camera visits a building, and the progress bar of tutorial stages.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/core/Math.h"
#include "engine/scene/Object.h"
#include "engine/tween/Tween.h"
#include "widgets/BaseView.h"

namespace Engine::UI {
class Button;
class Graphic;
class Image;
class Text;
}  // namespace Engine::UI
namespace Tessaloom::Gorvex::Model {
class Player;
}

namespace Tessaloom::Gorvex::Tutorial {

class BaseTutorialTextViewItem : public Engine::Component {
public:
    virtual void Setup(float hideTimeoutValue, const Engine::Color& transparent);
    virtual void HideByTransparency() = 0;
    // An empty text keeps the one shown.
    virtual void ShowByTransparency(const std::string& textString) = 0;
    void OnDisable() override;

    float HideTimeout() const { return hideTimeout; }
    bool IsShowing() const { return showSequence.IsActive(); }
    bool IsHiding() const { return hideSequence.IsActive(); }

protected:
    Engine::SequenceHandle hideSequence;
    Engine::SequenceHandle showSequence;
    float hideTimeout = 0;
    Engine::Color transparentColor = Engine::Color::Clear();
};

class TutorialTextViewItem final : public BaseTutorialTextViewItem {
public:
    TutorialTextViewItem(std::vector<Engine::UI::Image*> images, Engine::UI::Text* text);

    void Start() override;
    void ShowByTransparency(const std::string& textString) override;
    void HideByTransparency() override;

    Engine::UI::Text* Text() const { return text.Get(); }
    const std::vector<Engine::Ref<Engine::UI::Image>>& Images() const { return images; }

private:
    void RememberColors();
    Engine::Tween& Fade(Engine::UI::Graphic& graphic, const Engine::Color& to);

    std::vector<Engine::Ref<Engine::UI::Image>> images;
    Engine::Ref<Engine::UI::Text> text;
    Engine::Color textColor;
    std::vector<Engine::Color> imagesColors;
    bool colorsRemembered = false;
};

// A message of several parts that appear one after another and go away by themselves.
class TutorialTextViewItemItems final : public BaseTutorialTextViewItem {
public:
    TutorialTextViewItemItems(std::vector<TutorialTextViewItem*> items, float delayShowItem, float lifeTime);

    void ShowByTransparency(const std::string& textString) override;
    void HideByTransparency() override;
    void OnDisable() override;

    const std::vector<Engine::Ref<TutorialTextViewItem>>& Items() const { return items; }

private:
    std::vector<Engine::Ref<TutorialTextViewItem>> items;
    float delayShowItem;
    float lifeTime;
    Engine::SequenceHandle lifeTimeSequence;
};

class TutorialProgressView final : public Engine::Component {
public:
    struct Parts {
        Engine::UI::Text* text = nullptr;
        Engine::UI::Image* background = nullptr;
        std::vector<Engine::UI::Image*> steps;  // one per stage
        Engine::Color emptyFillColor{1, 1, 1, 0.35f};
        Engine::Color completedColor{1, 0.8f, 0.2f, 1};
        float colorChangeTimeout = 0.4f;
        float scaleChangeTimeout = 0.4f;
        float hideTimeout = 0.5f;
        float scaleValueMax = 1.3f;
    };
    explicit TutorialProgressView(Parts parts);

    void Awake() override;
    void OnDisable() override;

    int StepsCount() const { return static_cast<int>(parts.steps.size()); }
    void Setup(int stepsCompleted, const Engine::Color& transparent);
    // Stage numbers count from 1; each call queues behind the stages still animating.
    void StageCompleted(int step);
    void HideByTransparent();
    const Parts& GetParts() const { return parts; }

private:
    Parts parts;
    Engine::Color transparentColor = Engine::Color::Clear();
    Engine::SequenceHandle stageAnimationSequence;
    Engine::SequenceHandle hideByTransparentSequence;
    bool destroyed = false;
};

class TutorialCanvas final : public Engine::Component {
public:
    struct Parts {
        std::vector<BaseTutorialTextViewItem*> uiViews;  // a message's number is its position
        TutorialTextViewItem* buildingActivation = nullptr;
        TutorialProgressView* tutorialProgress = nullptr;
        float timeoutHideTextViewItem = 0.5f;
        Engine::Color transparentColor{1, 1, 1, 0};
        // The overlay's content shows the progress bar once its stages are set.
        bool showProgress = false;
    };
    explicit TutorialCanvas(Parts parts);

    void Awake() override;
    void OnDisable() override;

    void CleanUpAll();
    void Setup(int stepCompleted);
    // -1 hides every message at once.
    void ShowStepUiVew(int step);
    void HideCurrentStepUi(std::function<void()> callback);
    void ShowBuildingActivationView(bool isEnable, const std::string& text);
    void StageCompleted(int stage);
    void HideTutorialProgress();

    BaseTutorialTextViewItem* Message(int step) const;
    BaseTutorialTextViewItem* LastItem() const { return lastItem.Get(); }
    TutorialTextViewItem* BuildingActivation() const { return parts.buildingActivation; }
    // Null once the bar was removed.
    TutorialProgressView* TutorialProgress() const { return tutorialProgress.Get(); }

private:
    void SetupMessages();

    Parts parts;
    Engine::Ref<TutorialProgressView> tutorialProgress;
    Engine::Ref<BaseTutorialTextViewItem> lastItem;
    Engine::SequenceHandle showAndHideTutorialViewSequence;
};

// A welcome screen with a play button that shows after a pause; nothing opens it.
class TutorialScreen final : public UI::Common::BaseScreen {
public:
    TutorialScreen(Engine::UI::Button* playButton, float playButtonDelay);
    void Setup(Model::Player& playerValue);
    Engine::UI::Button* PlayButton() const { return playButton.Get(); }

private:
    Engine::Ref<Engine::UI::Button> playButton;
    float playButtonDelay;
    Model::Player* player = nullptr;
    Engine::SequenceHandle showButtonSequence;
};

}  // namespace Tessaloom::Gorvex::Tutorial
