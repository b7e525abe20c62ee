#include "content/Game.h"

#include "config/GameConfig.h"
#include "content/AvatarBuilder.h"
#include "content/GameConfigLoader.h"
#include "content/Level.h"
#include "content/MapBuilder.h"
#include "content/WorldBuilder.h"
#include "controller/Meta.h"
#include "engine/scene/Scene.h"
#include "gameplay/characters/CharacterStateMachine.h"
#include "gameplay/characters/FollowCamera.h"
#include "gameplay/common/SoundManager.h"
#include "model/Player.h"
#include "persistence/Persistence.h"
#include "meta/ads/AdsManager.h"
#include "publisher/PelloryInternalBehaviour.h"
#include "publisher/PurchaseController.h"
#include "services/ads/RewardedVideoService.h"
#include "services/analytics/AnalyticsClient.h"
#include "services/store/InAppStore.h"
#include "content/TutorialBuilder.h"
#include "ui/Interface.h"
#include "ui/components/SaveNotices.h"
#include "gameplay/views/WorldViews.h"
#include "debug/SROptions.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace Tessaloom::Gorvex::Controller {

namespace {
// Sets the level's zones up once the game controller has loaded the player, as the map does
// at start; it runs after the controller's start, being added after it.
class WorldStarter final : public Engine::Component {
public:
    WorldStarter(Meta::Meta& meta, Content::WorldObjects world, const Configuration::GameConfig& config)
        : meta(meta), world(std::move(world)), config(config) {}
    void Start() override {
        if (auto* player = dynamic_cast<Model::Player*>(meta.Player())) Content::SetupWorld(world, config, *player);
    }

private:
    Meta::Meta& meta;
    Content::WorldObjects world;
    const Configuration::GameConfig& config;
};
// The store stand-in with the shop's gem packs at their reference prices and names, and the
// controller that bridges it to the game; both before the game controller starts.
void BuildPurchasing(Engine::Scene& scene, const GameContext& context) {
    std::vector<Services::InAppStore::CatalogueEntry> catalogue;
    for (const auto& pack : context.Config()->ShopConfig().HardMoneyProducts()) {
        char price[32];
        std::snprintf(price, sizeof price, "%.2f", pack.Price());
        // The listing's name is what the pack gives, as its card in the shop says it.
        const std::string title = std::to_string(pack.GemsAmount()) + " gems";
        if (auto decimal = Services::StoreDecimal::Parse(price)) catalogue.push_back({pack.ProductId(), *decimal, title});
    }
    Engine::SceneObject& object = scene.CreateObject("Purchasing");
    auto& store = object.AddComponent<Services::InAppStore>(context.ServiceSettings(), std::move(catalogue));
    object.AddComponent<Pellory::Internal::PurchaseController>(context.ServiceSettings()).SetStore(&store);
}

// The rewarded video stand-in and the game's manager over it; both before the game
// controller, which asks the service to initialise when it starts.
void BuildAds(Engine::Scene& scene, const GameContext& context) {
    Engine::SceneObject& object = scene.CreateObject("Ads");
    auto& service = object.AddComponent<Services::RewardedVideoService>(context.ServiceSettings());
    Meta::AdControllers::AdsManager::AdUnitIds ids;
    ids.rewardedAdUnitIdAndroid = context.ServiceSettings().adsRewardedAdUnitId;
    ids.rewardedAdUnitIdIos = context.ServiceSettings().adsRewardedAdUnitId;
    object.AddComponent<Meta::AdControllers::AdsManager>(std::move(ids)).SetService(&service);
}

// The analytics client writes to the data directory; the remote configuration, read from
// there and the command line, is what the game controller takes its A/B group from.
void BuildAnalytics(Engine::Scene& scene, const GameContext& context, Meta::Meta& meta) {
    if (!context.DataDir().empty()) Services::AnalyticsClient::Shared().Open(context.DataDir());
    Engine::SceneObject& object = scene.CreateObject("RemoteConfig");
    auto values = Services::RemoteConfig::Load(context.DataDir(), context.RemoteOverrides());
    meta.SetRemoteConfig(&object.AddComponent<Services::RemoteConfig>(std::move(values), context.RemoteFetchSeconds()));
}

// The level's guided first minutes, when it has them; the driver starts its steps one
// frame after the game controller started.
void BuildLevelTutorial(Engine::Scene& scene, const GameContext& context, Meta::Meta& meta,
                        const Content::AvatarObjects& avatar) {
    const auto& assets = context.Assets();
    if (!assets || !assets->level || !assets->level->tutorial) return;
    Tutorial::BuildTutorial(scene, *assets->level->tutorial, *context.Config(),
                            {&meta, meta.Map(), avatar.character, avatar.joystick, avatar.followCamera});
}

}  // namespace

GameContext::GameContext(const std::string& dataDir, std::shared_ptr<const Configuration::GameConfig> config)
    : GameContext(std::make_unique<Engine::SqlitePreferenceStore>(dataDir), std::move(config)) {
    serviceSettings = Services::ServiceSettings::Load(dataDir);
    this->dataDir = dataDir;
}

GameContext::GameContext(std::unique_ptr<Engine::IPreferenceStore> store,
                         std::shared_ptr<const Configuration::GameConfig> config)
    : store(std::move(store)), config(std::move(config)) {
    if (const auto* sqlite = dynamic_cast<const Engine::SqlitePreferenceStore*>(this->store.get()))
        storeRecovery = sqlite->Recovery();
}

GameContext::GameContext(const std::string& dataDir, std::shared_ptr<const Content::ConfigAssets> assets)
    : GameContext(std::make_unique<Engine::SqlitePreferenceStore>(dataDir), std::move(assets)) {
    serviceSettings = Services::ServiceSettings::Load(dataDir);
    this->dataDir = dataDir;
}

GameContext::GameContext(std::unique_ptr<Engine::IPreferenceStore> store,
                         std::shared_ptr<const Content::ConfigAssets> loaded)
    : store(std::move(store)), config(loaded->gameConfig), assets(std::move(loaded)) {
    if (const auto* sqlite = dynamic_cast<const Engine::SqlitePreferenceStore*>(this->store.get()))
        storeRecovery = sqlite->Recovery();
}

GameContext::~GameContext() {
    // The last reports of the game go to this directory's file before it closes.
    auto& analytics = Services::AnalyticsClient::Shared();
    if (!dataDir.empty() && analytics.DataDir() == dataDir) analytics.Close();
    if (Model::Persistence::HasStore() && &Model::Persistence::Store() == store.get())
        Model::Persistence::SetStore(nullptr);
}

Meta::Meta& BuildGame(Engine::Scene& scene, GameContext& context) {
    Model::Persistence::SetStore(&context.Store());
    BuildPurchasing(scene, context);
    BuildAds(scene, context);
    Engine::SceneObject& object = scene.CreateObject("Meta");
    Meta::Meta& meta = object.AddComponent<Meta::Meta>(context.Config());
    BuildAnalytics(scene, context, meta);
    UI::BuildInterface(scene, context.InterfaceLayout());
    if (const auto recovery = context.TakeStoreRecovery())
        if (auto* notices = UI::SaveNotices(scene)) notices->ShowSaveDamaged(recovery->recovered, recovery->total);
    meta.SetBuildingPopups(&UI::BuildingPopups());
    meta.SetDebugOptions(&Utils::SROptions::Current());
    // What the debug options switch off and on: the interface and the in-world views.
    Engine::SceneObject* canvas = scene.Find("Canvas");
    meta.SetDebugCameras(canvas ? canvas->GetComponent<Engine::UI::Canvas>() : nullptr,
                         UI::Components::WorldCanvas(scene).sceneObject().GetComponent<Engine::UI::Canvas>());
    auto& sound = Content::BuildSoundManager(scene);
    // The world first: the monsters' navigation steps before the trigger volumes see them.
    if (context.Assets()) {
        meta.SetLootPerWeight(Content::LootPerWeight(*context.Assets()));
        const Content::WorldObjects world = Content::BuildWorld(scene, *context.Assets());
        // The map sets its zones up at start and reports their enter and leave events.
        if (context.Assets()->map) meta.SetMap(&Content::BuildMap(scene, *context.Assets()->map, world));
        else object.AddComponent<WorldStarter>(meta, world, *context.Config());
    }
    const Content::AvatarObjects avatar = Content::BuildAvatar(scene, context.Config()->CharacterConfig());
    meta.SetSceneReferences(avatar.character, avatar.joystick, avatar.followCamera);
    if (avatar.character) avatar.character->SetSoundPlayer(&sound);
    if (avatar.followCamera) avatar.followCamera->SetSoundPlayer(&sound);
    BuildLevelTutorial(scene, context, meta, avatar);
    Pellory::Internal::BuildPublisher(scene, context.ServiceSettings());
    return meta;
}

}  // namespace Tessaloom::Gorvex::Controller
