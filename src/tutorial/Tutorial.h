#pragma once
// The tutorial driver: owns the linear chain and the free steps, decides which step runs,
// keeps the progress through the game controller, and offers the steps the only ways they
// touch the camera, the joystick, the compass, the screens and the overlay.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/core/Math.h"
#include "engine/scene/Object.h"
#include "engine/scene/Routine.h"
#include "tutorial/TutorialConfig.h"

namespace Tessaloom::Gorvex::Meta {
class ITutorialInfo;
class Meta;
}  // namespace Tessaloom::Gorvex::Meta
namespace Tessaloom::Gorvex::Model {
class IPlayerResources;
}
namespace Tessaloom::Gorvex::UI::Common {
class ScreenController;
}
namespace Tessaloom::Gorvex::Gameplay::Characters {
class CharacterStateMachine;
class FollowCamera;
class Joystick;
}  // namespace Tessaloom::Gorvex::Gameplay::Characters
namespace Tessaloom::Gorvex::Gameplay::Buildings {
class MainBuilding;
}

namespace Tessaloom::Gorvex::Tutorial {

class FreeTutorialStep;
class LinearTutorialStep;
class TutorialCanvas;
class TutorialStep;

using GameController = ::Tessaloom::Gorvex::Meta::Meta;
using TutorialInfoSource = ::Tessaloom::Gorvex::Meta::ITutorialInfo;

// The scene object the debug options panel finds the driver by.
inline constexpr const char* kTutorialObjectName = "Tutorial";

class Tutorial final : public Engine::Component {
public:
    struct References {
        std::shared_ptr<const TutorialConfig> tutorialConfig;
        GameController* meta = nullptr;
        // Where the progress is kept and the wallet the steps watch; the game controller's
        // when not set.
        TutorialInfoSource* tutorialInfo = nullptr;
        Model::IPlayerResources* player = nullptr;
        // The process-wide screen controller when not set.
        UI::Common::ScreenController* screenController = nullptr;
        Gameplay::Characters::CharacterStateMachine* character = nullptr;
        Gameplay::Buildings::MainBuilding* mainBuilding = nullptr;
        Gameplay::Characters::FollowCamera* followCamera = nullptr;
        Gameplay::Characters::Joystick* joystick = nullptr;
        std::string tutorialCanvasPrefab;  // template name
    };

    explicit Tutorial(References references);
    ~Tutorial() override;

    // Content: the chain in order and the free steps; a step's position is its id.
    void AddStep(LinearTutorialStep& step);
    void AddFreeStep(FreeTutorialStep& step);

    void Start() override;

    const TutorialConfig& GetTutorialConfig() const { return *references.tutorialConfig; }
    TutorialInfoSource& TutorialInfo() const;
    GameController* Meta() const { return references.meta; }
    // The game controller's player as a wallet; null before the game started.
    Model::IPlayerResources* Player() const;
    Gameplay::Buildings::MainBuilding* MainBuilding() const;
    Gameplay::Characters::CharacterStateMachine* Character() const;
    Engine::Transform* CharacterTransform() const;
    Engine::Vector3 CameraPosition() const;
    Engine::Vector3 CameraPositionWithOffset() const;
    bool IsCharacterUnderAttack() const;
    TutorialCanvas* GetTutorialCanvas() const { return tutorialCanvas.Get(); }
    std::size_t StepsCount() const { return steps.size(); }
    LinearTutorialStep* Step(std::size_t index) const;
    FreeTutorialStep* FreeStep(std::size_t index) const;

    void CompleteStep(LinearTutorialStep& step);
    void CompleteFreeStep(TutorialStep& step, bool disposeAutomatically);
    // Hands the whole game view back at once; the debug options panel's way out.
    void CompleteTutorial();
    std::int32_t CalculateProgress(std::int32_t currentTutorialStep) const;

    void PlaceCharacter(const Engine::Vector3& position, const Engine::Quaternion& rotation);
    void HideCompass();
    // Null clears the targets.
    void SetupTutorialTargetsForCompass(const std::vector<Engine::Transform*>* targets);
    void SetupMainTargetForCompass();
    void EnableMainCanvas(bool isEnable);
    void EnableJoystick(bool isEnable);
    void EnablePlayerUI(bool isEnable);
    void EnableBuildingActivationUi(bool isEnable, const std::string& text);
    void EnableBackpackOnlyUiView();
    void EnableFullUiView();
    void ShowStepUi(std::int32_t id);
    void HideCurrentStepUi(std::function<void()> callback);
    void HideTutorialProgress();
    void SetFollowCameraTarget(Engine::Transform& targetTransform, bool updateImmediate, bool playSound);
    void EnableCameraUpdate(bool enable);
    void UpdateCameraPosition(const Engine::Vector3& fromPosition, float lerpValue);

private:
    // Shows the step's waiting message, if it has one, and starts it.
    void StartLinearStep(LinearTutorialStep& step);
    Engine::Routine StartTutorial();
    UI::Common::ScreenController* Screens() const;

    References references;
    // The scene references, read as gone once their objects are.
    Engine::Ref<UI::Common::ScreenController> screenController;
    Engine::Ref<Gameplay::Characters::CharacterStateMachine> character;
    Engine::Ref<Gameplay::Buildings::MainBuilding> mainBuilding;
    Engine::Ref<Gameplay::Characters::FollowCamera> followCamera;
    Engine::Ref<Gameplay::Characters::Joystick> joystick;
    std::vector<Engine::Ref<LinearTutorialStep>> steps;
    std::vector<Engine::Ref<FreeTutorialStep>> freeSteps;
    Engine::Ref<TutorialCanvas> tutorialCanvas;
};

}  // namespace Tessaloom::Gorvex::Tutorial
