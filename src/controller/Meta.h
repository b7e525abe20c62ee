#pragma once
// The scene object that owns a running game: it restores the game clock when it wakes,
// loads the saved state and creates the economy objects when the scene starts, and turns
// world and avatar events into model changes and saves.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "analytics/AbTest.h"
#include "controller/IDebugOptions.h"
#include "ui/popups/IBuildingPopups.h"
#include "ui/popups/ICharacterReviveManager.h"
#include "ui/screens/IMeta.h"
#include "meta/ITutorialInfo.h"
#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"
#include "model/Loot.h"
#include "model/Player.h"
#include "model/Records.h"
#include "persistence/SaveManager.h"

namespace Services {
class RemoteConfig;
}

namespace Tessaloom::Gorvex::Configuration {
class GameConfig;
}

namespace Tessaloom::Gorvex::Gameplay::Characters {
class CharacterStateMachine;
class FollowCamera;
class Joystick;
struct LootUploadInfo;
}  // namespace Tessaloom::Gorvex::Gameplay::Characters

namespace Tessaloom::Gorvex::Gameplay::Buildings {
class BaseBuilding;
class GatesBuilding;
class Map;
class Spec;
class SpecBuilding;
}  // namespace Tessaloom::Gorvex::Gameplay::Buildings

namespace Tessaloom::Gorvex::Meta {

class PriceManager;
namespace Purchasing {
class Shop;
}
namespace AdControllers {
class RewardedAdsController;
}

class Meta final : public Engine::Component, public ITutorialInfo, public IMeta, public ICharacterReviveManager {
public:
    static constexpr int kTargetFrameRate = 60;
    // Uploads kept in the player for the A/B test's average.
    static constexpr std::size_t kLastMinedResourcesKept = 3;

    explicit Meta(std::shared_ptr<const Configuration::GameConfig> config);
    ~Meta() override;

    // The scene references: the avatar, its joystick and the camera that follows it. Set
    // before the scene starts; without an avatar the game runs without one.
    void SetSceneReferences(Gameplay::Characters::CharacterStateMachine* character,
                            Gameplay::Characters::Joystick* joystick, Gameplay::Characters::FollowCamera* followCamera);
    Gameplay::Characters::CharacterStateMachine* Character() const { return character; }
    // The world; set before the scene starts. Without one the game runs without a map.
    void SetMap(Gameplay::Buildings::Map* value) { map = value; }
    // Per resource, the most loot a unit of backpack weight takes in from the content's blocks
    // and monsters: the stored backpack is checked against it at start (none: not checked).
    void SetLootPerWeight(const Model::Loot& value) { lootPerWeight = value; }
    Gameplay::Buildings::Map* Map() const { return map; }
    // Where the building popups open; without it entering a building opens nothing.
    void SetBuildingPopups(IBuildingPopups* value) { buildingPopups = value; }
    // The developer options handed the references at start; none, nothing is handed over.
    void SetDebugOptions(IDebugOptions* value) { debugOptions = value; }
    // The active A/B test group; null before the scene starts.
    AnalyticsSystems::AbTest* AbTest() const { return abTest.get(); }
    // The remote configuration the A/B group is read from; set before the scene starts.
    // Without one the stored group stays in force.
    void SetRemoteConfig(Services::RemoteConfig* value) { remoteConfig = value; }
    // What the debug options switch the interface and the in-world effects with; either
    // may be null. Set before the scene starts.
    void SetDebugCameras(Engine::Component* uiCameraValue, Engine::Component* additionalFxCameraValue) {
        uiCamera = uiCameraValue;
        additionalFxCamera = additionalFxCameraValue;
    }

    void Awake() override;
    void Start() override;
    // Steps the rewarded offer scheduler.
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;

    // --- IMeta
    // Shows the game screen, set up afresh, gives the joystick back and stands the avatar idle.
    void ShowGameScreen() override;
    // Stands the avatar idle and shows the shop, set up afresh.
    void OpenShop(bool isSectionGems) override;

    // --- ICharacterReviveManager: the death popup's revivals; both save the player.
    void ReviveOnBase(const Engine::Vector3& positionBase) override;
    // Counts the revival as bought with gems or watched.
    void ReviveOnLastPositionByRewarded(Model::RewardType rewardType) override;

    // --- ITutorialInfo
    std::int32_t CurrentTutorialStep() const override { return currentTutorialStep; }
    void SetCurrentTutorialStep(std::int32_t value) override { currentTutorialStep = value; }
    std::int32_t SavedTutorialStep() const override;
    void SetSavedTutorialStep(std::int32_t value) override;
    const std::vector<std::int32_t>& CompletedFreeTutorialSteps() const override;
    void SetCompletedFreeTutorialSteps(std::vector<std::int32_t> value) override;

    // The player model as a wallet; null before the scene starts.
    Model::IPlayerResources* Player() { return player; }
    Serialization::SaveManager* SaveManager() { return saveManager.get(); }
    Model::SettingsData* SettingsData() { return settingsData; }
    // The gem rates and the shop; null before the scene starts.
    const PriceManager* GetPriceManager() const { return priceManager.get(); }
    Purchasing::Shop* GetShop() const { return shop.get(); }
    // The rewarded offer scheduler; null before the scene starts and in a game without an avatar.
    AdControllers::RewardedAdsController* RewardedAdsController() const { return rewardedAdsController.get(); }
    // The avatar's status as loaded at start, for the avatar to set itself up from.
    const std::optional<Model::CharacterStatus>& LoadedCharacterStatus() const { return loadedStatus; }

    // After the avatar unloads its backpack at the main building: the loot enters the
    // wallet, the last three uploads are kept, and the player is saved.
    void CharacterOnLootUploaded(const Model::Loot& loot);

    // The building popups' flow: what entering a building opens, the purchases, and what
    // closing a popup plays.
    void CharacterOnEnteredBuilding(Gameplay::Buildings::BaseBuilding& building);
    void SetupSpecBuildingUiVew(Gameplay::Buildings::SpecBuilding& specBuilding);
    void PurchaseBuilding(Gameplay::Buildings::SpecBuilding& building);
    void OnPurchaseBuildingPopupClosed(Gameplay::Buildings::SpecBuilding& building, float duration);
    void OnSpecBuildingViewClosed(Gameplay::Buildings::SpecBuilding& building, float duration);
    void SetupGatesBuildingUiView(Gameplay::Buildings::GatesBuilding& gatesBuilding);
    void OpenGates(Gameplay::Buildings::GatesBuilding& gatesBuilding);

private:
    void OnBlocksZoneChanged(const std::string& zoneId);
    void OnMonsterZoneChanged(const std::string& zoneId, bool isRemoved);
    void MapOnBuildingLevelUpdated(Gameplay::Buildings::SpecBuilding& building);
    void MapOnBuildingSpecLevelUpdated(Gameplay::Buildings::SpecBuilding& building, Gameplay::Buildings::Spec& spec);
    void MapOnMineResourcesTaken();
    void ShowBaseBuildingPopup(Gameplay::Buildings::SpecBuilding& building, bool afterPurchase);
    void EnableJoystick();
    void CharacterOnLootUploaded(const Gameplay::Characters::LootUploadInfo& lootUploadInfo);
    // Counts the death, saves, and holds the joystick until the death popup closes.
    void CharacterOnDied();
    // The wait after a death, then the death popup with its three ways back.
    Engine::Routine DeathRoutine();
    // Lowers the resolution step by step while the frame rate stays under the target.
    Engine::Routine CheckTargetFrameRate();
    // Polls the remote configuration once a second until it is ready, then assigns the A/B group.
    Engine::Routine WaitRemoteConfig();
    void StartDeveloperOptions();

    Model::Player& RequirePlayer() const;
    // Asks the rewarded video service to initialise; the ad manager sets itself up when it has.
    void InitializeAdsService();
    void CreateRewardedAdsController();

    std::shared_ptr<const Configuration::GameConfig> config;
    Gameplay::Characters::CharacterStateMachine* character = nullptr;
    Gameplay::Characters::Joystick* joystick = nullptr;
    Gameplay::Characters::FollowCamera* followCamera = nullptr;
    Engine::Component* uiCamera = nullptr;
    Engine::Component* additionalFxCamera = nullptr;
    Gameplay::Buildings::Map* map = nullptr;
    IBuildingPopups* buildingPopups = nullptr;
    IDebugOptions* debugOptions = nullptr;
    Services::RemoteConfig* remoteConfig = nullptr;
    std::unique_ptr<AnalyticsSystems::AbTest> abTest;
    Model::Player* player = nullptr;
    Model::SettingsData* settingsData = nullptr;
    std::unique_ptr<Serialization::SaveManager> saveManager;
    std::unique_ptr<PriceManager> priceManager;
    std::unique_ptr<Purchasing::Shop> shop;
    std::unique_ptr<AdControllers::RewardedAdsController> rewardedAdsController;
    std::optional<Model::CharacterStatus> loadedStatus;
    std::optional<Model::Loot> lootPerWeight;
    std::int32_t currentTutorialStep = 0;
};

}  // namespace Tessaloom::Gorvex::Meta
