#pragma once
// The screen shown during play: the backpack panel, the stock strip with its shop buttons,
// the shop and settings buttons, the rewarded-offer area and the daily-gift indicator.
// While the tutorial is in its first steps only the backpack shows; the rest unlocks once
// the tutorial got far enough, after a short delay.
#include <cstdint>

#include "engine/scene/Object.h"
#include "widgets/BaseView.h"

namespace Engine::UI {
class Button;
}
namespace Tessaloom::Gorvex::Configuration {
class GameConfig;
class PriceConfig;
}  // namespace Tessaloom::Gorvex::Configuration
namespace Tessaloom::Gorvex::AnalyticsSystems {
class AbTest;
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
namespace AdControllers {
class RewardedAdsController;
}
namespace Purchasing {
class Shop;
}
}  // namespace Tessaloom::Gorvex::Meta
namespace Tessaloom::Gorvex::Gameplay::Characters {
class Backpack;
class Character;
}  // namespace Tessaloom::Gorvex::Gameplay::Characters
namespace Tessaloom::Gorvex::UI::Components {
class BackpackView;
class CharacterResourcesView;
class RewardedAdsView;
}  // namespace Tessaloom::Gorvex::UI::Components

namespace Tessaloom::Gorvex::UI::Screens {

class GameScreen final : public Common::BaseScreen {
public:
    struct Parts {
        std::int32_t initializedAfterTutorialStep = 0;
        float delayBeforeInitializedButtons = 0;
        Components::BackpackView* backpackView = nullptr;
        Components::CharacterResourcesView* resourcesView = nullptr;
        Components::RewardedAdsView* rewardedAdsView = nullptr;
        Engine::UI::Button* shopButton = nullptr;
        Engine::SceneObject* shopButtonRoot = nullptr;
        Engine::UI::Button* settingsButton = nullptr;
        Engine::SceneObject* settingsButtonRoot = nullptr;
        Engine::SceneObject* dailyGiftIconIndicatorRoot = nullptr;
    };
    explicit GameScreen(Parts parts);

    void Awake() override;
    void Update() override;

    // Without an offer scheduler the offer area stays empty.
    void Setup(Meta::IMeta& meta, const Configuration::GameConfig& config, Model::Player& player,
               Gameplay::Characters::Character& character, Meta::ITutorialInfo& tutorialInfo,
               const Configuration::PriceConfig& priceConfig, Serialization::SaveManager& saveManager,
               Model::SettingsData& settingsData, Meta::AdControllers::RewardedAdsController* rewardedAdsController,
               const Meta::Purchasing::Shop& shop, const AnalyticsSystems::AbTest& abTest);
    Components::RewardedAdsView* RewardedAdsView() const { return rewardedAdsView.Get(); }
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
    Engine::Ref<Components::RewardedAdsView> rewardedAdsView;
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
