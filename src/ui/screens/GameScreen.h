#pragma once
// The screen shown during play: the backpack panel, the stock strip with its shop buttons,
// the shop and settings buttons, the rewarded-offer area and the daily-gift indicator.
// While the tutorial is in its first steps only the backpack shows; the rest unlocks once
// the tutorial got far enough, after a short delay.
#include <cstdint>

#include "engine/Object.h"
#include "ui/common/BaseView.h"

namespace Engine::UI {
class Button;
}
namespace Tessaloom::Gorvex::Configuration {
class GameConfig;
}
namespace Tessaloom::Gorvex::Model {
class Player;
class SettingsData;
}  // namespace Tessaloom::Gorvex::Model
namespace Tessaloom::Gorvex::Serialization {
class SaveManager;
}
namespace Tessaloom::Gorvex::Meta {
class IMeta;
class ITutorialInfo;
}  // namespace Tessaloom::Gorvex::Meta
namespace Tessaloom::Gorvex::Gameplay::Characters {
class Backpack;
class Character;
}  // namespace Tessaloom::Gorvex::Gameplay::Characters
namespace Tessaloom::Gorvex::UI::Components {
class BackpackView;
class CharacterResourcesView;
}  // namespace Tessaloom::Gorvex::UI::Components

namespace Tessaloom::Gorvex::UI::Screens {

class GameScreen final : public Common::BaseScreen {
public:
    struct Parts {
        std::int32_t initializedAfterTutorialStep = 0;
        float delayBeforeInitializedButtons = 0;
        Components::BackpackView* backpackView = nullptr;
        Components::CharacterResourcesView* resourcesView = nullptr;
        Engine::SceneObject* rewardedAdsRoot = nullptr;  // filled by the offers' views
        Engine::UI::Button* shopButton = nullptr;
        Engine::SceneObject* shopButtonRoot = nullptr;
        Engine::UI::Button* settingsButton = nullptr;
        Engine::SceneObject* settingsButtonRoot = nullptr;
        Engine::SceneObject* dailyGiftIconIndicatorRoot = nullptr;
    };
    explicit GameScreen(Parts parts);

    void Awake() override;
    void Update() override;

    void Setup(Meta::IMeta& meta, const Configuration::GameConfig& config, Model::Player& player,
               Gameplay::Characters::Character& character, Meta::ITutorialInfo& tutorialInfo,
               Serialization::SaveManager& saveManager, Model::SettingsData& settingsData);
    void SetupFullUiView();
    void SetupBackpackOnlyUiView();

    bool IsShowDailyGiftIndicator() const { return isShowTrigger; }
    void SetIsShowDailyGiftIndicator(bool value);
    bool IsInitialized() const { return isInitialized; }

private:
    bool TryInitializeUI();
    void ShopButtonOnClick();
    void SettingsButtonOnClick();

    Parts parts;
    Engine::Ref<Components::BackpackView> backpackView;
    Engine::Ref<Components::CharacterResourcesView> resourcesView;
    Meta::IMeta* meta = nullptr;
    Model::Player* player = nullptr;
    Gameplay::Characters::Character* character = nullptr;
    Serialization::SaveManager* saveManager = nullptr;
    Model::SettingsData* settingsData = nullptr;
    Meta::ITutorialInfo* tutorialInfo = nullptr;
    bool isShowTrigger = false;
    bool isInitialized = false;
    double timeAccessInitialized = 0;
};

}  // namespace Tessaloom::Gorvex::UI::Screens
