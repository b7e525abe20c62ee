/*
 * Runs the play screen: it keeps the stock and backpack views current, holds the shop and settings
 * buttons back until the tutorial is far enough, and passes presses on to the game controller or
 * the settings popup. Setup hides the buttons, tries to unlock them at once, fills the views and
 * subscribes to the player and the character. After that the events refresh the views, while
 * Update polls the unlocking and, once that is done, the time of the daily gift.
 */
#include "ui/screens/GameScreen.h"

#include "ui/screens/IMeta.h"
#include "meta/ITutorialInfo.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "gameplay/characters/Backpack.h"
#include "gameplay/characters/Character.h"
#include "gameplay/common/SoundManager.h"
#include "model/Player.h"
#include "model/GameTime.h"
#include "ui/common/ScreenController.h"
#include "config/GameConfig.h"
#include "gameplay/views/ResourceViews.h"
#include "ui/components/ads/RewardedAdsView.h"
#include "ui/popups/SettingsPopup.h"

namespace Tessaloom::Gorvex::UI::Screens {

GameScreen::GameScreen(Parts p)
    : parts(p), backpackView(p.backpackView), resourcesView(p.resourcesView), rewardedAdsView(p.rewardedAdsView) {}

// The handlers read meta at the moment of the press, so they can be connected before Setup; until
// then a press opens nothing.
void GameScreen::Awake() {
    if (parts.shopButton) AddOnEnableSubscription(*parts.shopButton, [this] { ShopButtonOnClick(); });
    if (parts.settingsButton) AddOnEnableSubscription(*parts.settingsButton, [this] { SettingsButtonOnClick(); });
    if (resourcesView) {
        resourcesView->ClickedOnLoot().Add(*this, [this] {
            if (meta) meta->OpenShop(false);
        });
        resourcesView->ClickedOnGems().Add(*this, [this] {
            if (meta) meta->OpenShop(true);
        });
    }
}

// May run again with the same player and character: the views are filled afresh, but the pointer
// comparisons further down keep the events from being subscribed twice.
void GameScreen::Setup(Meta::IMeta& metaValue, const Configuration::GameConfig& config, Model::Player& playerValue,
                       Gameplay::Characters::Character& characterValue, Meta::ITutorialInfo& tutorialInfoValue,
                       const Configuration::PriceConfig& priceConfig, Serialization::SaveManager& saveManagerValue,
                       Model::SettingsData& settingsDataValue,
                       Meta::AdControllers::RewardedAdsController* rewardedAdsController,
                       const Meta::Purchasing::Shop& shop, const AnalyticsSystems::AbTest& abTest) {
    meta = &metaValue;
    settingsData = &settingsDataValue;
    tutorialInfo = &tutorialInfoValue;
    saveManager = &saveManagerValue;

    if (parts.shopButtonRoot) parts.shopButtonRoot->SetActive(false);
    if (parts.settingsButtonRoot) parts.settingsButtonRoot->SetActive(false);
    if (resourcesView) resourcesView->DisplayButtons(false);
    // Comes after the hiding, which would otherwise undo it, and after tutorialInfo is set,
    // without which it gives up. With the tutorial already past the step, the deadline is still
    // its initial 0 and the buttons return within this call.
    TryInitializeUI();

    if (backpackView) backpackView->Setup(characterValue.Backpack());
    if (resourcesView) resourcesView->Setup(playerValue.Resources(), playerValue.HardMoney(), true);
    if (rewardedAdsView) rewardedAdsView->SetModelLifetime(Components::ModelLifetime(&metaValue));
    if (rewardedAdsView && rewardedAdsController)
        rewardedAdsView->Setup(*rewardedAdsController, config.RewardedAdsConfig(), priceConfig, playerValue, shop, abTest);
    SetIsShowDailyGiftIndicator(false);

    if (player != &playerValue) {
        player = &playerValue;
        // Each of the two events carries only its own amount, while the view wants both, so the
        // other one is read from the player.
        player->ResourcesChanged().Add(*this, [this](Model::Loot loot) {
            if (resourcesView) resourcesView->Setup(loot, player->HardMoney(), true);
        });
        player->HardMoneyChanged().Add(*this, [this](std::int32_t hardMoney) {
            if (resourcesView) resourcesView->Setup(player->Resources(), hardMoney, true);
        });
    }
    if (character != &characterValue) {
        character = &characterValue;
        character->Backpack().ContentUpdated().Add(*this, [this](Gameplay::Characters::Backpack& backpack) {
            if (backpackView) backpackView->Setup(backpack);
        });
    }
}

bool GameScreen::TryInitializeUI() {
    const double now = scene().GetTime().TimeSinceStart();
    if (!tutorialInfo) return false;
    // One of the two steps reaching the limit is enough. With a limit of 3, saved 1 and current 3
    // pass; saved 1 and current 2 do not.
    if (tutorialInfo->SavedTutorialStep() < parts.initializedAfterTutorialStep &&
        tutorialInfo->CurrentTutorialStep() < parts.initializedAfterTutorialStep) {
        // The deadline keeps moving while the tutorial is not far enough.
        timeAccessInitialized = now + parts.delayBeforeInitializedButtons;
        return false;
    }
    // With a delay of 2, a last call at time 10 that still found the tutorial too early sets the
    // deadline to 12; calls before 12 fail and the first one from 12 on unlocks the buttons.
    if (now < timeAccessInitialized) return false;
    isInitialized = true;
    if (resourcesView) resourcesView->DisplayButtons(true);
    if (parts.shopButtonRoot) parts.shopButtonRoot->SetActive(true);
    if (parts.settingsButtonRoot) parts.settingsButtonRoot->SetActive(true);
    return true;
}

// While the buttons are locked the gift is not looked at, so the indicator stays as Setup left it,
// off.
void GameScreen::Update() {
    if (!isInitialized && !TryInitializeUI()) return;
    if (!player) return;
    const bool giftReady = Gameplay::GameTime::RealTime() > player->GiftRewardedDTO().TimeOpen();
    // Acts only on a change, so the indicator object is not switched again on each frame.
    if (giftReady != isShowTrigger) SetIsShowDailyGiftIndicator(giftReady);
}

void GameScreen::SetIsShowDailyGiftIndicator(bool value) {
    isShowTrigger = value;
    if (parts.dailyGiftIconIndicatorRoot) parts.dailyGiftIconIndicatorRoot->SetActive(value);
}

// Switches only the two views; the shop and settings buttons stay under the control of
// TryInitializeUI.
void GameScreen::SetupBackpackOnlyUiView() {
    if (backpackView) backpackView->sceneObject().SetActive(true);
    if (resourcesView) resourcesView->sceneObject().SetActive(false);
}

void GameScreen::SetupFullUiView() {
    if (backpackView) backpackView->sceneObject().SetActive(true);
    if (resourcesView) resourcesView->sceneObject().SetActive(true);
}

void GameScreen::ShopButtonOnClick() {
    if (auto* sound = Gameplay::Common::SoundManager::Instance()) sound->PlayButtonClick();
    if (meta) meta->OpenShop(false);
}

// The click sounds even when no popup can be opened, for instance before Setup has supplied the
// settings and the save manager.
void GameScreen::SettingsButtonOnClick() {
    if (auto* sound = Gameplay::Common::SoundManager::Instance()) sound->PlayButtonClick();
    auto* controller = Common::ScreenController::Instance();
    if (!controller || !settingsData || !saveManager) return;
    controller->ShowPopup<Popups::SettingsPopup>().Setup(*settingsData, *saveManager);
}

}  // namespace Tessaloom::Gorvex::UI::Screens
