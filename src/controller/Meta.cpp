/*
 * Runs one game session: it restores the saved state, connects the map, avatar, stick and
 * interface, and turns their events into changes to the player that are then saved. Awake restores
 * the clock, and Start loads the player and builds the managers in order of dependency. The event
 * handlers then share that one player and the save manager. Purchases, deaths and the remote A/B
 * group finish later, through popup callbacks or routines. OnDestroy takes the session apart and
 * withdraws the pointers that the formulas and the developer options were given.
 */
#include "controller/Meta.h"

#include <algorithm>

#include "analytics/Analytics.h"
#include "config/Formulas.h"
#include "config/GameConfig.h"
#include "meta/PlayerExtensions.h"
#include "engine/core/Exceptions.h"
#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "gameplay/buildings/Map.h"
#include "gameplay/characters/CharacterStateMachine.h"
#include "gameplay/characters/FollowCamera.h"
#include "gameplay/characters/Joystick.h"
#include "gameplay/common/SoundManager.h"
#include "meta/PriceManager.h"
#include "meta/ads/AdsManager.h"
#include "meta/ads/RewardedAdsController.h"
#include "meta/purchasing/Shop.h"
#include "model/GameTime.h"
#include "persistence/Persistence.h"
#include "services/ads/RewardedVideoService.h"
#include "services/remote/RemoteConfig.h"
#include "ui/common/ScreenController.h"
#include "ui/screens/GameScreen.h"
#include "ui/screens/ShopScreen.h"
#include "ui/popups/DeathPopup.h"
#include "engine/render/Screen.h"
#include "ui/debug/FPSCounter.h"

namespace Tessaloom::Gorvex::Meta {

using Gameplay::GameTime;
using Gameplay::GameTimeData;
using Model::Persistence;

Meta::Meta(std::shared_ptr<const Configuration::GameConfig> config) : config(std::move(config)) {
    // The bare name config means the parameter here, which the initializer has just moved from, so
    // the check has to go through this->config.
    if (!this->config) throw Engine::ArgumentException("The game controller needs the game configuration.");
}

// Defined here because destroying the unique_ptr members needs their complete types.
Meta::~Meta() = default;

// Call this before Start, which reads the pointers once to add listeners, set up the avatar and
// aim the camera. A later call changes the stored pointers but repeats none of that wiring. Start
// accepts null for each of the three.
void Meta::SetSceneReferences(Gameplay::Characters::CharacterStateMachine* avatar,
                              Gameplay::Characters::Joystick* stick, Gameplay::Characters::FollowCamera* camera) {
    character = avatar;
    joystick = stick;
    followCamera = camera;
}

void Meta::Awake() {
    scene().GetTime().SetTargetFrameRate(kTargetFrameRate);
    // Before anything else starts, so that every later reader sees the restored clock.
    GameTime::Attach(scene());
    // Reads through the installed preference store, which BuildGame sets before it adds this
    // component.
    GameTime::Setup(Persistence::LoadObj<GameTimeData>());
}

void Meta::Start() {
    InitializeAdsService();
    Configuration::Formulas::Setup(config->FormulasConfig(), config->SpecsConfig());
    // Comes before the loads below, since the player, the settings and the avatar's status are all
    // read through it.
    saveManager = std::make_unique<Serialization::SaveManager>(
        scene(), character, config->CharacterConfig().CharacterStatusAutosavePeriodMs());
    // Without a map nothing is built yet, so the rates stay at their floors.
    priceManager = map ? std::make_unique<PriceManager>(config->PriceConfig(), *map)
                       : std::make_unique<PriceManager>(config->PriceConfig(), [] { return Model::Loot(); });
    player = &saveManager->LoadPlayer();
    // The group comes from the saved player, so the test can only be built once the player is
    // loaded. Until the remote configuration answers, the session runs on the group saved last
    // time.
    abTest = std::make_unique<AnalyticsSystems::AbTest>(player->AbTestGroup(), config->AbTests(), player);
    // Adds the test to the formulas, which already hold the configuration from the call above.
    // OnDestroy withdraws this pointer again.
    Configuration::Formulas::Setup(abTest.get());
    settingsData = &saveManager->LoadSettings();
    loadedStatus = saveManager->LoadCharacterStatus(lootPerWeight);
    shop = std::make_unique<Purchasing::Shop>(scene(), config->ShopConfig(), *player, *saveManager, *priceManager);

    // The map and the avatar may outlive the game controller: their listeners end with it.
    if (map) {
        map->Setup(
            *config, *player, player->ActiveBlocksZoneId(), player->ActiveMonsterZonesIds(),
            [this](Gameplay::Buildings::SpecBuilding& building) { SetupSpecBuildingUiVew(building); },
            [this](Gameplay::Buildings::GatesBuilding& gates) { SetupGatesBuildingUiView(gates); }, abTest.get());
        // The listeners are added after Setup, so nothing the map might raise while restoring the
        // saved zones is written back to the player.
        map->OnBlocksZoneChanged().Add(*this, [this](const std::string& id) { OnBlocksZoneChanged(id); });
        map->OnMonsterZoneChanged().Add(
            *this, [this](const std::string& id, bool isRemoved) { OnMonsterZoneChanged(id, isRemoved); });
        map->BuildingLevelUp().Add(*this, [this](Gameplay::Buildings::SpecBuilding& b) { MapOnBuildingLevelUpdated(b); });
        map->BuildingSpecLevelUp().Add(*this, [this](Gameplay::Buildings::SpecBuilding& b, Gameplay::Buildings::Spec& spec) {
            MapOnBuildingSpecLevelUpdated(b, spec);
        });
        map->MineResourcesTaken().Add(*this, [this] { MapOnMineResourcesTaken(); });
    }
    // Without an avatar the start ends here: there is no game screen, rewarded ads controller,
    // developer options or wait for the remote configuration. The map listeners above stay active.
    // The steps below may therefore dereference the avatar.
    if (!character) return;

    // The loot and building listeners are in place before the avatar's Setup, so an event raised
    // during it is handled. The death listener is added only afterwards.
    character->OnLootUploaded().Add(
        *this, [this](const Gameplay::Characters::LootUploadInfo& info) { CharacterOnLootUploaded(info); });
    character->OnEnteredBuilding().Add(
        *this, [this](Gameplay::Buildings::BaseBuilding& building) { CharacterOnEnteredBuilding(building); });
    character->Setup(joystick, config->CharacterConfig(), config->VFXsConfig(), player->PlayerStats(), *loadedStatus,
                     *player, *saveManager);
    if (map) character->SetupCompassMainTarget(map->MainBuildingTransform());
    character->OnDied().Add(*this, [this] { CharacterOnDied(); });
    // Saved dead: back at the base; the avatar's status event stores it, not the player.
    if (map && map->GetMainBuilding() && !(character->Hp() > 0)) character->ReviveOnBase(map->MainBuildingLocation());
    if (followCamera) followCamera->SetTarget(character->transform(), true, false);
    if (auto* sound = Gameplay::Common::SoundManager::Instance()) {
        if (settingsData->IsSoundEnable()) sound->On();
        else sound->Off();
    }
    // A press on the interface, or any popup or screen over the game, holds the stick.
    if (joystick)
        joystick->SetUiBlockingGameplay([] {
            // The controller is looked up on each call instead of being captured, so the stick
            // also works when there is no interface; nothing blocks it then.
            auto* screens = UI::Common::ScreenController::Instance();
            return screens && screens->IsUiBlockingGameplay();
        });
    CreateRewardedAdsController();
    ShowGameScreen();
    StartDeveloperOptions();
    // Started last because the routine uses the player, the save manager and the A/B test created
    // above.
    if (remoteConfig) StartRoutine(WaitRemoteConfig());
}

// The screen needs an interface, an avatar and a loaded player. The stick is enabled and the
// avatar idled even when the screen cannot be shown, so control does not depend on the interface.
void Meta::ShowGameScreen() {
    auto* screens = UI::Common::ScreenController::Instance();
    if (screens && character && player)
        screens->ShowScreen<UI::Screens::GameScreen>().Setup(*this, *config, *player, *character, *this,
                                                             priceManager->PriceConfig(), *saveManager, *settingsData,
                                                             rewardedAdsController.get(), *shop, *abTest);
    if (joystick) joystick->Enable();
    if (character) character->Idle();
}

// The avatar is idled before the checks, so a call that cannot open the shop, such as one made
// before Start has created it, still has that effect.
void Meta::OpenShop(bool isSectionGems) {
    if (character) character->Idle();
    auto* screens = UI::Common::ScreenController::Instance();
    if (!screens || !player || !shop) return;
    screens->ShowScreen<UI::Screens::ShopScreen>().Setup(*this, *player, config->FormulasConfig(), *saveManager,
                                                         *priceManager, config->ShopConfig(), config->IconsConfig(),
                                                         *shop, isSectionGems);
}

// --- map events

void Meta::OnBlocksZoneChanged(const std::string& zoneId) {
    // Start passes this stored id to the map's Setup, which is how the zone is found again in the
    // next session.
    RequirePlayer().SetActiveBlocksZoneId(zoneId);
    saveManager->SavePlayer();
}

void Meta::OnMonsterZoneChanged(const std::string& zoneId, bool isRemoved) {
    // This is a reference to the player's own list, so the edits below are what gets saved.
    // Removing an id that is not in the list changes nothing, though the save still runs.
    auto& zones = RequirePlayer().ActiveMonsterZonesIds();
    if (isRemoved) {
        if (auto it = std::find(zones.begin(), zones.end(), zoneId); it != zones.end()) zones.erase(it);
    } else {
        zones.push_back(zoneId);
    }
    saveManager->SavePlayer();
}

void Meta::MapOnBuildingLevelUpdated(Gameplay::Buildings::SpecBuilding& building) {
    AnalyticsSystems::Analytics::ReportBuildingLevelUp(building.Id(), building.Level());
    saveManager->SavePlayer();
}

void Meta::MapOnBuildingSpecLevelUpdated(Gameplay::Buildings::SpecBuilding& building,
                                         Gameplay::Buildings::Spec& spec) {
    AnalyticsSystems::Analytics::ReportBuildingSpecLevelUp(building.Id(), Model::ToString(spec.Type()), spec.Level());
    saveManager->SavePlayer();
}

void Meta::MapOnMineResourcesTaken() { saveManager->SavePlayer(); }

// --- buildings

void Meta::EnableJoystick() {
    if (joystick) joystick->Enable();
}

// Chooses the dialog by the building's dynamic type. A new kind of building that the avatar can
// enter needs its own branch here, or entering it throws.
void Meta::CharacterOnEnteredBuilding(Gameplay::Buildings::BaseBuilding& building) {
    if (auto* specBuilding = dynamic_cast<Gameplay::Buildings::SpecBuilding*>(&building))
        SetupSpecBuildingUiVew(*specBuilding);
    else if (auto* gates = dynamic_cast<Gameplay::Buildings::GatesBuilding*>(&building))
        SetupGatesBuildingUiView(*gates);
    else
        throw Engine::ArgumentOutOfRangeException("building", "The avatar entered " + building.Id() +
                                                                  ", which is neither a spec building nor gates.");
}

// Used both for visiting a finished building and right after a purchase. afterPurchase decides
// what closing the popup plays: the level-up visualization alone, or the build visualization as
// well.
void Meta::ShowBaseBuildingPopup(Gameplay::Buildings::SpecBuilding& building, bool afterPurchase) {
    if (!buildingPopups) return;
    // The callback runs when the popup closes, possibly much later, so it holds a Ref and tests it
    // before use instead of capturing the parameter.
    Engine::Ref<Gameplay::Buildings::SpecBuilding> target(&building);
    buildingPopups->ShowBaseBuildingPopup(
        RequirePlayer(),
        [this, target, afterPurchase](float duration) {
            if (!target) return;
            if (afterPurchase) OnPurchaseBuildingPopupClosed(*target, duration);
            else OnSpecBuildingViewClosed(*target, duration);
        },
        building, config->SpecsConfig());
}

// Reached from the map's callback and when the avatar enters the building. A finished building
// goes straight to its own popup; an unbuilt one gets the purchase dialog, where confirming leads
// to PurchaseBuilding and the other callback only gives the stick back.
void Meta::SetupSpecBuildingUiVew(Gameplay::Buildings::SpecBuilding& specBuilding) {
    if (specBuilding.IsBuilt()) {
        ShowBaseBuildingPopup(specBuilding, false);
        return;
    }
    if (!buildingPopups) return;
    Engine::Ref<Gameplay::Buildings::SpecBuilding> target(&specBuilding);
    buildingPopups->ShowBuildingPurchaseDialog(
        specBuilding.BuildingName(), specBuilding.BuildingDescription(), specBuilding.IconPrefab(),
        specBuilding.Cost(), RequirePlayer().Resources(),
        [this, target] {
            if (target) PurchaseBuilding(*target);
        },
        [this] { EnableJoystick(); });
}

void Meta::PurchaseBuilding(Gameplay::Buildings::SpecBuilding& building) {
    // The building and its price land together.
    Persistence::Batch batch;
    building.Build();
    Model::Player& p = RequirePlayer();
    p.SetResources(p.Resources() - building.Cost());
    AnalyticsSystems::Analytics::ReportBuildingBuilt(building.Id());
    saveManager->SavePlayer();
    // The stick is not enabled here, because another popup follows; OnPurchaseBuildingPopupClosed
    // enables it once that one closes.
    ShowBaseBuildingPopup(building, true);
}

// The two visualizations start back to back with the same duration, and neither waits for the
// other.
void Meta::OnPurchaseBuildingPopupClosed(Gameplay::Buildings::SpecBuilding& building, float duration) {
    EnableJoystick();
    // Owned by the building, so that they end with it.
    building.StartRoutine(building.PlayBuildVisualization(duration));
    building.StartRoutine(building.PlayLevelUpVisualization(duration));
}

void Meta::OnSpecBuildingViewClosed(Gameplay::Buildings::SpecBuilding& building, float duration) {
    EnableJoystick();
    building.StartRoutine(building.PlayLevelUpVisualization(duration));
}

// Gates that are already open need no dialog, so entering them does nothing here.
void Meta::SetupGatesBuildingUiView(Gameplay::Buildings::GatesBuilding& gatesBuilding) {
    if (gatesBuilding.IsOpen() || !buildingPopups) return;
    Engine::Ref<Gameplay::Buildings::GatesBuilding> target(&gatesBuilding);
    buildingPopups->ShowOpenGatesPurchaseDialog(
        gatesBuilding.Cost(), RequirePlayer().Resources(),
        [this, target] {
            if (target) OpenGates(*target);
        },
        [this] { EnableJoystick(); });
}

void Meta::OpenGates(Gameplay::Buildings::GatesBuilding& gatesBuilding) {
    // No popup follows the opening of gates, unlike the purchase of a building, so the stick is
    // given back at once.
    EnableJoystick();
    // As with buildings, the opened gates and the price paid for them are written together.
    Persistence::Batch batch;
    gatesBuilding.OpenGates();
    Model::Player& p = RequirePlayer();
    p.SetResources(p.Resources() - gatesBuilding.Cost());
    AnalyticsSystems::Analytics::ReportGatesOpened(gatesBuilding.Id());
    saveManager->SavePlayer();
}

void Meta::CharacterOnLootUploaded(const Gameplay::Characters::LootUploadInfo& lootUploadInfo) {
    CharacterOnLootUploaded(lootUploadInfo.Loot);
}

// The death is counted and saved before the popup's delay, so leaving the game during the delay
// does not lose it. The stick stays disabled until the popup's callback or the free revival
// enables it.
void Meta::CharacterOnDied() {
    Model::Player& p = RequirePlayer();
    p.SetDeathCount(p.DeathCount() + 1);
    saveManager->SavePlayer();
    if (joystick) joystick->Disable();
    StartRoutine(DeathRoutine());
}

Engine::Routine Meta::DeathRoutine() {
    co_await Engine::WaitForMilliseconds(config->DeadPopupDelayMs());
    if (!character || character->Hp() > 0) co_return;  // revived meanwhile
    if (auto* screens = UI::Common::ScreenController::Instance()) {
        // The popup takes over from here: the routine ends, and the callback passed in returns
        // control to the stick.
        screens->ShowPopup<UI::Popups::DeathPopup>().Setup([this] { EnableJoystick(); }, *this, *player, *saveManager,
                                                           config->PriceConfig(), map, *shop);
        co_return;
    }
    // Without an interface the free choice is the only one.
    if (map && map->GetMainBuilding()) ReviveOnBase(map->MainBuildingLocation());
    EnableJoystick();
}

// Raises no resurrection counter, unlike ReviveOnLastPositionByRewarded, because returning to the
// base is free.
void Meta::ReviveOnBase(const Engine::Vector3& positionBase) {
    if (character) character->ReviveOnBase(positionBase);
    saveManager->SavePlayer();
}

void Meta::ReviveOnLastPositionByRewarded(Model::RewardType rewardType) {
    if (character) character->ReviveOnLastPosition();
    Model::Player& p = RequirePlayer();
    // Gems and adverts are counted separately. Any other reward type still revives the avatar but
    // raises neither counter.
    if (rewardType == Model::RewardType::Gems) p.SetBoughtResurrectionCount(p.BoughtResurrectionCount() + 1);
    else if (rewardType == Model::RewardType::Adv) p.SetAdvResurrectionCount(p.AdvResurrectionCount() + 1);
    saveManager->SavePlayer();
}

void Meta::OnApplicationPause(bool paused) {
    // Only going into the pause saves, not coming back from it. The save manager exists from Start
    // until OnDestroy, so a pause outside that span does nothing.
    if (!paused || !saveManager) return;
    saveManager->SaveGame();
    // Requested after SaveGame, so that the checkpoint can include what was just written.
    Persistence::Store().RequestCheckpoint();
}

void Meta::OnDestroy() {
    // Before the save manager it holds.
    rewardedAdsController.reset();
    // The autosave is a routine of the scene: it must stop with the manager.
    saveManager.reset();
    // The options are cleared only if they still refer to this game; references handed over by
    // another controller stay.
    if (debugOptions && debugOptions->Game() == this) debugOptions->Reset();
    // The formulas must not keep pointing at this game's A/B test.
    if (abTest) Configuration::Formulas::Setup(static_cast<const AnalyticsSystems::AbTest*>(nullptr));
    // Undoes the Attach made in Awake.
    GameTime::Detach(scene());
}

void Meta::InitializeAdsService() {
    auto* sdk = scene().FindComponent<Services::RewardedVideoService>();
    if (!sdk) return;
    // The listener is added before InitializeSdk, so an initialization that completes at once is
    // not missed. It looks the ads manager up when the event fires, so that manager may appear
    // later than this call.
    sdk->OnSdkInitialized().Add(*this, [] {
        if (auto* ads = AdControllers::AdsManager::Instance()) ads->OnAdsSdkInitialized();
    });
    sdk->InitializeSdk();
}

// Dereferences the avatar, the player and the managers, so it may run only after Start has created
// them and passed its check for an avatar.
void Meta::CreateRewardedAdsController() {
    rewardedAdsController = std::make_unique<AdControllers::RewardedAdsController>(
        scene(), config->IconsConfig(), config->RewardedAdsConfig(), *saveManager, *character, *priceManager, *this,
        *player, *abTest);
}

void Meta::Update() {
    if (rewardedAdsController) rewardedAdsController->Update();
}

// Turns a call made before Start into a clear exception instead of a null dereference. The
// tutorial accessors below and most event handlers go through it.
Model::Player& Meta::RequirePlayer() const {
    if (!player) throw Engine::InvalidOperationException("The game has not started: no player is loaded.");
    return *player;
}

std::int32_t Meta::SavedTutorialStep() const { return RequirePlayer().TutorialStep(); }

void Meta::SetSavedTutorialStep(std::int32_t value) {
    // Groups the two saves below, so the tutorial step and the state of the game it belongs to are
    // written together.
    Persistence::Batch batch;
    RequirePlayer().SetTutorialStep(value);
    saveManager->SavePlayer();
    saveManager->SaveGame();
}

const std::vector<std::int32_t>& Meta::CompletedFreeTutorialSteps() const {
    return RequirePlayer().CompletedFreeTutorialSteps();
}

void Meta::SetCompletedFreeTutorialSteps(std::vector<std::int32_t> value) {
    Persistence::Batch batch;
    RequirePlayer().SetCompletedFreeTutorialSteps(std::move(value));
    saveManager->SavePlayer();
    saveManager->SaveGame();
}

// Adds the loot to the player's resources and records it as the newest entry at the end of the
// list, so trimming takes the oldest from the front. With a limit of 3, for instance, a list of A,
// B, C that receives D becomes B, C, D.
void Meta::CharacterOnLootUploaded(const Model::Loot& loot) {
    Model::Player& p = RequirePlayer();
    PlayerExtensions::AddResources(p, loot);
    auto& last = p.LastMinedResources();
    last.push_back(loot);
    // Keeps the most recent uploads; an old save with a longer list shrinks back too.
    while (last.size() > kLastMinedResourcesKept) last.erase(last.begin());
    saveManager->SavePlayer();
}

// --- adaptive resolution and the debug options

void Meta::StartDeveloperOptions() {
    // Adaptive resolution depends on the configuration alone and runs even when there are no debug
    // options.
    if (config->EnableAdaptiveResolution()) StartRoutine(CheckTargetFrameRate());
    if (debugOptions)
        debugOptions->Setup(config.get(), player, character, followCamera, uiCamera, additionalFxCamera, this,
                            abTest.get(), map);
}

// Lowers the resolution step by step until the average frame rate reaches the target or the next
// factor is no longer above the configured minimum. The last size applied then stays. The counter
// is a temporary component, destroyed on both ways out.
Engine::Routine Meta::CheckTargetFrameRate() {
    co_await Engine::WaitForSeconds(config->StartOptimizationDelay());
    auto& probe = sceneObject().AddComponent<Utils::FPSCounter>();
    // Gives the new counter a second of frames to average before its first reading.
    co_await Engine::WaitForSeconds(1);
    const int target = config->MINTargetFrameRate();
    if (probe.AverageFPS() >= target) {
        scene().Destroy(probe);
        co_return;
    }
    const float step = config->ResolutionResizeStep();
    float factor = 1.0f - step;
    auto& screen = scene().Service<Engine::Screen>();
    // The size is read once, before any change, so each factor applies to the starting size and
    // the reductions do not compound. With a step of 0.1 the second pass draws at about 0.8 of the
    // original width, not 0.9 times 0.8, which would be 0.72.
    const auto width = static_cast<float>(screen.Width());
    const auto height = static_cast<float>(screen.Height());
    // Single precision on purpose: the third factor of steps of 0.1 lands just under 0.7.
    while (probe.AverageFPS() < target && factor > config->MINResolutionResize()) {
        const int lowerWidth = static_cast<int>(width * factor), lowerHeight = static_cast<int>(height * factor);
        Engine::Log::Info("Frame rate " + std::to_string(probe.AverageFPS()) + " is below " + std::to_string(target) +
                          ": drawing the world at " + std::to_string(lowerWidth) + "x" + std::to_string(lowerHeight));
        screen.SetResolution(lowerWidth, lowerHeight, true);
        // Lets the counter measure the new size before the loop condition reads it again. With a
        // step of 0.1 and a minimum of 0.7, factors of about 0.9 and 0.8 can be applied; the third
        // falls just below the minimum and ends the loop.
        co_await Engine::WaitForSeconds(1);
        factor -= step;
    }
    scene().Destroy(probe);
}

// --- the remote A/B group

Engine::Routine Meta::WaitRemoteConfig() {
    // Asks once a second with no limit on attempts, so the session simply keeps its saved group
    // while the service is not ready.
    while (!remoteConfig->IsReady()) {
        Engine::Log::Info("Remote config is not ready! Trying to repeat!");
        co_await Engine::WaitForSeconds(1);
    }
    const std::string value = remoteConfig->GetString(config->AbTestKey(), config->AbTestDefaultValue());
    Engine::Log::Info("Remote config value is " + value);
    const AnalyticsSystems::AbTestGroup group = AnalyticsSystems::RemoteAbTestGroup(value, config->AbTestDefaultValue());
    // Saved with the player, so the next Start builds its A/B test from this group straight away.
    player->SetAbTestGroup(group);
    saveManager->SavePlayer();
    // The test is updated in place, not replaced, because the formulas, the map, the game screen
    // and the ads controller were given this same object.
    abTest->Setup(group, player);
    // Gate prices depend on the group.
    if (map) map->UpdateGatesPrices();
}

}  // namespace Tessaloom::Gorvex::Meta
