#include "autopilot/Autopilot.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "analytics/AbTest.h"
#include "config/Formulas.h"
#include "config/GameConfig.h"
#include "controller/Meta.h"
#include "engine/platform/Input.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "gameplay/buildings/AutoMineBuilding.h"
#include "gameplay/buildings/CompassView.h"
#include "gameplay/buildings/GatesBuilding.h"
#include "gameplay/buildings/Map.h"
#include "gameplay/buildings/SpecBuilding.h"
#include "gameplay/characters/Backpack.h"
#include "gameplay/characters/CharacterStateMachine.h"
#include "gameplay/characters/Joystick.h"
#include "gameplay/common/DamageableMapObject.h"
#include "gameplay/common/ObjectDetector.h"
#include "gameplay/common/Obstacles.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavigationCrowd.h"
#include "gameplay/world/Block.h"
#include "gameplay/world/BlocksZone.h"
#include "gameplay/world/Enemy.h"
#include "gameplay/world/MonstersZone.h"
#include "meta/ads/MultiplyLootRewardedAd.h"
#include "meta/ads/RewardedAd.h"
#include "meta/ads/RewardedAdsController.h"
#include "model/Player.h"
#include "model/GameTime.h"
#include "services/ads/RewardedVideoService.h"
#include "ui/common/BasePopup.h"
#include "ui/common/ScreenController.h"
#include "ui/components/SpecView.h"
#include "ui/components/ads/RewardedAdButtons.h"
#include "ui/components/ads/RewardedAdsView.h"
#include "ui/popups/BuildingPopups.h"
#include "ui/popups/DeathPopup.h"
#include "ui/popups/GiftRewardedPopup.h"
#include "ui/popups/RewardedPopup.h"
#include "ui/screens/GameScreen.h"

namespace Tessaloom::Gorvex::Autopilot {

using Engine::Vector2;
using Engine::Vector3;
using Gameplay::Buildings::AutoMineBuilding;
using Gameplay::Buildings::GatesBuilding;
using Gameplay::Buildings::SpecBuilding;
using Gameplay::Characters::CharacterState;
using Gameplay::Spawners::Block;
using Gameplay::Spawners::Enemy;

namespace {

// A popup is read only once it stood still this long (it scales in).
constexpr double kUiSettleSeconds = 0.5;
// A goal that brings the avatar no nearer for this long is given up for a while.
constexpr double kStuckSeconds = 6;
constexpr double kAvoidSeconds = 25;
// Health below this share of its maximum with a monster near sends the avatar home.
constexpr float kFleeShare = 0.35f;
// A mine is worth the walk once it holds this share of its capacity.
constexpr float kMineWorthShare = 0.5f;
// The next gate is saved for once the recent income pays what the wallet lacks of it within
// kSavingMinutes, and that of each resource it lacks within kSavingMinutesEach.
constexpr double kSavingMinutes = 2;
constexpr double kSavingMinutesEach = 3;
// A gate whose whole price is this many minutes of the recent income is saved for anyway.
constexpr double kSavingWholeMinutes = 8;
// What a gate lacks of one resource counts on its own only above this share of its worth.
constexpr double kSmallLackShare = 0.15;
// How far in front of a closed gate's leaf the avatar stops to buy it: its body and the
// barrier keep it about 0.8 away, and a stop farther back comes within reach of the blocks
// before the gate, which the avatar then goes for instead of the gate's popup.
constexpr float kGateStandOff = 0.85f;
// A path whose end is farther than this from where it was asked to lead missed it.
constexpr float kPathMissDistance = 2.5f;
// A path longer than this many times the straight way, plus the slack, is a wrong turn.
constexpr float kPathDetourFactor = 2.5f;
constexpr float kPathDetourSlack = 8.0f;
// A mine is collected when its stock is worth at least this share of what the detour's time
// would bring by mining.
constexpr double kMineDetourShare = 1.0;
// Offers: how often the buttons are looked at, what a video takes besides its own length
// (opening, closing), the share of the backpack still free for a booster to pay off, the walk
// that makes a speed booster worth it, and how long a wanted offer's popup is waited for.
constexpr double kOfferLookSeconds = 1;
constexpr double kVideoOverheadSeconds = 2.5;
constexpr float kBoosterRoomShare = 0.6f;
constexpr float kLongWalk = 15;
constexpr double kOfferWaitSeconds = 3;
// A load goes home before the backpack is full once it pays the next purchase, if it fills at
// least this share of the backpack, the trip has lasted this long and the walk home takes at
// most this share of the trip's time.
constexpr float kPaysNextLoadShare = 0.3f;
constexpr double kPaysNextTripSeconds = 100;
constexpr double kPaysNextWalkShare = 0.15;
// What a unit of weight is taken to bring before the first trip home shows it.
constexpr double kFirstWorthPerWeight = 5;

float GroundDistance(const Vector3& a, const Vector3& b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

// What a load is worth, in dollars: meat and coins are scarcer than dollars.
double Worth(const Model::Loot& loot) {
    return loot.Dollars + loot.Meat * 4.0 + loot.Coins * 8.0 + static_cast<double>(loot.Gems) * 20.0;
}

// Whether paying `step` leaves every resource that `saving` still asks for untouched.
bool KeepsSaving(const Model::Loot& wallet, const Model::Loot& step, const Model::Loot& saving) {
    const double held[3] = {wallet.Dollars, wallet.Meat, wallet.Coins};
    const double paid[3] = {step.Dollars, step.Meat, step.Coins};
    const double kept[3] = {saving.Dollars, saving.Meat, saving.Coins};
    for (int r = 0; r < 3; ++r)
        if (paid[r] > 0 && kept[r] > 0 && held[r] - paid[r] < kept[r]) return false;
    return true;
}

Engine::UI::Button* ButtonAt(Engine::SceneObject* root, std::string_view path) {
    if (!root) return nullptr;
    Engine::Transform* at = path.empty() ? &root->transform() : root->transform().Find(path);
    if (!at || !at->sceneObject().ActiveInHierarchy()) return nullptr;
    return at->sceneObject().GetComponent<Engine::UI::Button>();
}

}  // namespace

const char* ToString(Activity activity) {
    switch (activity) {
        case Activity::Mining: return "mining";
        case Activity::Fighting: return "fighting";
        case Activity::Walking: return "walking";
        case Activity::AtBase: return "base";
        case Activity::Waiting: return "waiting";
        case Activity::Watching: return "videos";
    }
    return "waiting";
}

Autopilot::Autopilot(Engine::Scene& scene, Meta::Meta& meta, std::uint64_t seed)
    : scene(scene), meta(meta), random(seed ^ 0x9e3779b97f4a7c15ULL) {}

Model::Player& Autopilot::Player() const { return *dynamic_cast<Model::Player*>(meta.Player()); }

double Autopilot::Now() const { return scene.GetTime().TimeSinceStart(); }

// The main building itself: its trigger, where the backpack is emptied, is around it.
Vector3 Autopilot::Home() const {
    if (auto* building = meta.Map()->MainBuildingTransform()) return building->Position();
    return meta.Map()->MainBuildingLocation();
}

// Far enough out of the main building's trigger to walk in again, on the side the avatar
// comes back to after a revival.
Vector3 Autopilot::OutOfHome() const {
    Vector3 d = meta.Map()->MainBuildingLocation() - Home();
    d.y = 0;
    const float l = std::sqrt(d.x * d.x + d.z * d.z);
    return l > 1e-3f ? d * (7.0f / l) : Vector3(0, 0, 7);
}

void Autopilot::BeforeFrame() {
    auto& touches = scene.GetInput().touches;
    // The second half of a tap: the finger comes up where it went down.
    if (tapPending) {
        touches = {{0, Engine::TouchPhase::Ended, tapAt}};
        tapPending = false;
        activity = Activity::AtBase;
        return;
    }
    if (!touches.empty() && touches.front().phase == Engine::TouchPhase::Ended) touches.clear();
    if (!meta.Player() || !meta.Character() || !meta.Map()) {
        touches.clear();
        return;
    }
    if (!compass) compass = scene.FindComponent<Gameplay::ViewControllers::CompassView>();
    if (!videos) videos = scene.FindComponent<Services::RewardedVideoService>();
    // The load on its way home, and once it is unloaded what a unit of its weight was worth.
    {
        const auto& pack = meta.Character()->Backpack();
        if (pack.Weight() > 0) {
            carried = pack.Loot();
            carriedWeight = static_cast<float>(pack.Weight());
        } else if (carriedWeight > 0 && meta.Character()->Hp() > 0 &&
                   GroundDistance(meta.Character()->transform().Position(), Home()) < 4.0f) {
            worthPerWeight = Worth(carried) / carriedWeight;
            carriedWeight = 0;
            tripStartedAt = Now();
            carried = {};
        }
    }
    // What was earned over the last minutes: the yardstick of what is worth saving for.
    if (earned.empty() || Now() - earned.back().first >= 10) {
        earned.emplace_back(Now(), Player().TotalResources());
        while (earned.size() > 31) earned.pop_front();
    }

    const bool uiBusy = HandleInterface();
    UpdateActivity(uiBusy);
    if (uiBusy) return;

    auto& avatar = *meta.Character();
    if (avatar.Hp() <= 0 || avatar.State() == CharacterState::Death) {
        intent = "dead";
        LiftStick();
        goal = Goal::None;
        return;
    }
    if (HandleBanner() || HandleOfferButtons()) return;
    // The daily gift, once it is due: through the shop, where it is handed out.
    if (Now() >= nextGiftCheck && goal != Goal::Home && GiftIsDue()) {
        nextGiftCheck = Now() + 60;
        if (stickDown) {
            LiftStick();
            return;
        }
        auto* game = UI::Common::ScreenController::Instance()->CurrentScreen();
        giftTrip = true;
        intent = "to the daily gift";
        if (TapButton(&game->sceneObject(), "ShopButtonRoot/ShopButton")) return;
        giftTrip = false;
    }
    // Standing by a target that the avatar does not take (no room for it, out of reach):
    // home with what it has, or somewhere else.
    const bool waitingOnAvatar = !stickDown && (goal == Goal::Stand || goal == Goal::Block || goal == Goal::Enemy);
    if (!waitingOnAvatar || avatar.State() != CharacterState::Idle) idleSince = Now();
    if (Now() - idleSince > 2.5) {
        idleSince = Now();
        if (goalObject) avoidUntil[goalObject.Get()] = Now() + kAvoidSeconds;
        idleGiveUpUntil = Now() + 5;
        goalObject = nullptr;
        goal = Goal::None;
        if (avatar.Backpack().Weight() * 2 >= avatar.Backpack().MaxWeight()) {
            goal = Goal::Home;
            goalPoint = Home();
            goalWithin = 0.4f;
            bestDistance = 1e9f;
            lastProgressAt = Now();
            intent = "no room left: home";
        }
    }
    ChooseGoal();
    Pursue();
}

// --- the interface -------------------------------------------------------------------

bool Autopilot::HandleInterface() {
    if (HandleVideo()) return true;
    auto* screens = UI::Common::ScreenController::Instance();
    if (!screens) return false;
    UI::Common::BasePopup* top = nullptr;
    for (const auto& popup : screens->CurrentPopups())
        if (popup && popup->sceneObject().ActiveInHierarchy()) top = popup.Get();
    const bool otherScreen = screens->CurrentScreen() &&
                             !dynamic_cast<UI::Screens::GameScreen*>(screens->CurrentScreen());
    if (!top && !otherScreen) {
        uiSeenFor = nullptr;
        return false;
    }
    // Whatever the finger was doing, it comes off the stick first.
    if (stickDown) {
        LiftStick();
        return true;
    }
    const void* seen = top ? static_cast<const void*>(top) : static_cast<const void*>(screens->CurrentScreen());
    if (seen != uiSeenFor) {
        uiSeenFor = seen;
        uiSeenSince = Now();
        uiActionsOnSame = 0;
    }
    if (Now() - uiSeenSince < kUiSettleSeconds) return true;
    // One action, then a moment for the interface to answer.
    uiSeenSince = Now() - kUiSettleSeconds + 0.2;
    ++uiActionsOnSame;
    // The interface holds the frame whether or not there was anything to press.
    if (top) HandlePopup(*top);
    else HandleOtherScreen();
    return true;
}

bool Autopilot::HandlePopup(UI::Common::BasePopup& popup) {
    Engine::SceneObject& root = popup.sceneObject();
    auto closeIt = [&] {
        if (TapButton(&root, "Panel/Close")) return true;
        if (auto* close = popup.CloseButton(); close && close->IsInteractable())
            return TapAt(Engine::UI::RectOf(close->sceneObject()).ScreenRect().Center());
        return false;
    };
    // A popup that keeps the pilot busy this long is closed.
    if (uiActionsOnSame > 40) return closeIt();

    if (dynamic_cast<UI::Popups::DeathPopup*>(&popup)) {
        intent = "reviving";
        // Where it fell when walking back would cost more than a video; a video that does not
        // come (none loaded) leaves the free way back at the base, once it shows.
        if (uiActionsOnSame <= 2 && ReviveHereWorthIt() && TapButton(&root, "Panel/ReviveAdButton")) {
            offerWanted = "revive";
            offerWantedAt = Now();
            return true;
        }
        return TapButton(&root, "Panel/ReviveOnBaseRoot/ReviveOnBaseButton") ||
               TapButton(&root, "Panel/ReviveOnBaseButton");
    }
    if (dynamic_cast<UI::Popups::RewardedPopup*>(&popup)) {
        // Opened on purpose: watch. A second try that brings no video, or a popup nobody
        // asked for, is closed.
        if (!offerWanted.empty() && uiActionsOnSame <= 2 && Now() - offerWantedAt < kOfferWaitSeconds + 2) {
            intent = "taking the " + offerWanted + " offer";
            return TapButton(&root, "Panel/AdButton");
        }
        offerWanted.clear();
        return closeIt();
    }
    if (dynamic_cast<UI::Popups::BaseBuildingPopup*>(&popup)) return HandleBuildingPopup(root) || closeIt();
    if (dynamic_cast<UI::Popups::BuildingPurchaseDialogPopup*>(&popup)) {
        intent = "buying a building";
        return TapButton(&root, "Panel/BuildButton") || closeIt();
    }
    if (dynamic_cast<UI::Popups::OpenGatesPurchaseDialogPopup*>(&popup)) {
        intent = "opening a gate";
        return TapButton(&root, "Panel/OpenButton") || closeIt();
    }
    if (dynamic_cast<UI::Popups::GiftRewardedPopup*>(&popup)) {
        intent = "taking the daily gift";
        if (uiActionsOnSame <= 2 && TapButton(&root, "Panel/OpenButton")) return true;
        return closeIt();
    }
    return closeIt();
}

// The greedy rule inside a building: the cheapest step it can afford, spec or building level.
bool Autopilot::HandleBuildingPopup(Engine::SceneObject& root) {
    auto* view = root.GetComponent<UI::Popups::BaseBuildingPopup>();
    auto* building = dynamic_cast<SpecBuilding*>(meta.Character()->LocatedBuilding());
    if (!view || !building) return false;
    const Model::Loot wallet = Player().Resources();
    double bestWorth = std::numeric_limits<double>::max();
    Model::Loot bestPrice;
    Engine::SceneObject* bestRow = nullptr;
    std::string bestPath;
    const auto& specs = building->Specs();
    const auto& rows = view->SpecViews();
    for (std::size_t i = 0; i < specs.size() && i < rows.size(); ++i) {
        const auto& spec = *specs[i].second;
        if (spec.IsLocked()) continue;
        const Model::Loot price =
            Configuration::Formulas::SpecPrice(spec.Type(), spec.Level() + 1, spec.BuildingLevel());
        if (!(wallet >= price)) continue;
        if (Worth(price) < bestWorth) {
            bestWorth = Worth(price);
            bestPrice = price;
            bestRow = &rows[i]->sceneObject();
            bestPath = "Buy/UpgradeButton";
        }
    }
    if (building->CanBeUpgraded() && wallet >= building->LevelUpPrice() && Worth(building->LevelUpPrice()) < bestWorth) {
        bestWorth = Worth(building->LevelUpPrice());
        bestPrice = building->LevelUpPrice();
        bestRow = &root;
        bestPath = "Panel/Info/Buy/UpgradeButton";
    }
    if (!bestRow) return false;
    if (auto saving = SavingFor(); saving && !KeepsSaving(wallet, bestPrice, *saving)) return false;
    intent = "upgrading " + building->Id();
    return TapButton(bestRow, bestPath);
}

bool Autopilot::HandleOtherScreen() {
    auto* screens = UI::Common::ScreenController::Instance();
    Engine::SceneObject& root = screens->CurrentScreen()->sceneObject();
    if (giftTrip && TapButton(&root, "GiftButtonRoot/GiftButton")) {
        giftTrip = false;
        return true;
    }
    giftTrip = false;
    return TapButton(&root, "CloseButtonRoot/CloseButton");
}

// The HUD marks the shop button while a gift waits.
bool Autopilot::GiftIsDue() const {
    auto* screens = UI::Common::ScreenController::Instance();
    auto* game = screens ? dynamic_cast<UI::Screens::GameScreen*>(screens->CurrentScreen()) : nullptr;
    if (!game || !game->IsInitialized()) return false;
    Engine::Transform* indicator = game->transform().Find("ShopButtonRoot/GiftIndicator");
    return indicator && indicator->sceneObject().ActiveInHierarchy();
}

// The video covers the screen: it is watched to its end and then closed, which brings the
// reward.
bool Autopilot::HandleVideo() {
    if (!videos || !videos->IsVideoShown()) return false;
    if (stickDown) {
        LiftStick();
        return true;
    }
    intent = "watching a video";
    if (videos->RemainingSeconds() > 0 || tapPending) return true;
    if (TapButton(&videos->sceneObject(), "RewardedVideo/Screen/Close")) {
        Took(offerWanted.empty() ? "video" : offerWanted);
        offerWanted.clear();
    }
    return true;
}

void Autopilot::Took(const std::string& offer) { ++offersTaken[offer]; }

bool Autopilot::TapButton(Engine::SceneObject* root, std::string_view path, bool needInteractable) {
    Engine::UI::Button* button = ButtonAt(root, path);
    if (!button || (needInteractable && !button->IsInteractable())) return false;
    // Into the part of the button the screen shows; a button wholly off screen cannot be hit.
    const Engine::UI::Rect rect = Engine::UI::RectOf(button->sceneObject()).ScreenRect();
    const auto& input = scene.GetInput();
    const float left = std::max(rect.x, 0.0f), right = std::min(rect.x + rect.width, float(input.screenWidth));
    const float bottom = std::max(rect.y, 0.0f), top = std::min(rect.y + rect.height, float(input.screenHeight));
    if (right <= left || top <= bottom) return false;
    return TapAt({(left + right) * 0.5f, (bottom + top) * 0.5f});
}

bool Autopilot::TapAt(Vector2 at) {
    scene.GetInput().touches = {{0, Engine::TouchPhase::Began, at}};
    tapPending = true;
    tapAt = at;
    // The tap's finger replaces the stick's: the next walk puts the stick down afresh, else it
    // would drag from the tap's point and steer anywhere.
    stickDown = false;
    return true;
}

// --- the world -----------------------------------------------------------------------

std::size_t Autopilot::BuildingCount() const { return meta.Map()->Buildings().size(); }

const Autopilot::BuildingKind& Autopilot::KindOf(std::size_t index) const {
    Gameplay::Buildings::BaseBuilding* building = meta.Map()->Buildings()[index].Get();
    if (buildingKinds.size() < BuildingCount()) buildingKinds.resize(BuildingCount());
    BuildingKind& kind = buildingKinds[index];
    if (kind.building != building) {
        kind.building = building;
        kind.gate = dynamic_cast<GatesBuilding*>(building);
        kind.spec = dynamic_cast<SpecBuilding*>(building);
        kind.mine = dynamic_cast<AutoMineBuilding*>(building);
    }
    return kind;
}

bool Autopilot::Reachable(const Vector3& point) const {
    // A closed gate bars whatever lies beyond it as seen from the base.
    const Vector3 home = Home();
    if (gateSlots.empty() || gateSlotsFor != BuildingCount()) {
        gateSlots.clear();
        for (std::size_t i = 0; i < BuildingCount(); ++i)
            if (KindOf(i).gate) gateSlots.push_back(i);
        gateSlotsFor = BuildingCount();
    }
    for (std::size_t i : gateSlots) {
        GatesBuilding* gate = KindOf(i).gate;
        if (!gate || gate->IsOpen()) continue;
        Vector3 across = gate->transform().Position() - home;
        across.y = 0;
        const float length = std::sqrt(across.x * across.x + across.z * across.z);
        if (length < 1e-3f) continue;
        const Vector3 d = point - gate->transform().Position();
        if ((d.x * across.x + d.z * across.z) / length > 0.5f) return false;
    }
    return true;
}

bool Autopilot::CanBeat(const Enemy& enemy) const { return CanBeat(enemy, meta.Character()->Hp()); }

bool Autopilot::CanBeat(const Enemy& enemy, float hp) const {
    const auto& stats = Player().PlayerStats();
    const auto& info = enemy.EnemyInfo();
    const float hits = std::ceil(std::max(enemy.Hp(), 1.0f) / std::max(stats.Damage(), 0.1f));
    const float fightSeconds = hits * std::max(stats.AttackRechargeTime(), 0.1f);
    const float taken = fightSeconds / std::max(info.AttackRechargeTime() + info.AttackTime(), 0.2f) * info.Damage();
    return taken < hp * 0.6f;
}

Enemy* Autopilot::NearestThreat(float within) const {
    const Vector3 at = meta.Character()->transform().Position();
    Enemy* best = nullptr;
    float bestD = within;
    for (const auto& zone : meta.Map()->MonstersZones()) {
        if (!zone) continue;
        for (Enemy* enemy : zone->Enemies()) {
            if (!enemy || enemy->Hp() <= 0 || !enemy->sceneObject().ActiveInHierarchy()) continue;
            const float d = GroundDistance(at, enemy->transform().Position());
            if (d < bestD) {
                bestD = d;
                best = enemy;
            }
        }
    }
    return best;
}

std::optional<Vector3> Autopilot::TutorialArrow() const {
    if (!compass) return std::nullopt;
    for (const auto& arrow : compass->TutorialCompasses())
        if (arrow && arrow->ActiveInHierarchy()) {
            Vector3 f = arrow->transform().Forward();
            f.y = 0;
            const float l = std::sqrt(f.x * f.x + f.z * f.z);
            if (l > 1e-3f) return Vector3(f.x / l, 0, f.z / l);
        }
    return std::nullopt;
}

// The next gate (the cheapest closed one in reach) is saved for once the recent income makes
// up what the wallet lacks of it within a few minutes: purchases that would eat into its price
// wait until it is open. Each resource also counts on its own, so a gate short of meat is not
// mistaken for affordable by a wealth of dollars.
std::optional<Model::Loot> Autopilot::SavingFor() const {
    if (earned.size() < 2) return std::nullopt;
    const double minutes = (earned.back().first - earned.front().first) / 60.0;
    if (minutes < 1.0) return std::nullopt;
    const Model::Loot gained = earned.back().second - earned.front().second;
    std::optional<Model::Loot> next;
    for (std::size_t i = 0; i < BuildingCount(); ++i)
        if (GatesBuilding* gate = KindOf(i).gate; gate && !gate->IsOpen() && Reachable(gate->transform().Position()))
            if (!next || Worth(gate->Cost()) < Worth(*next)) next = gate->Cost();
    if (!next) return std::nullopt;
    const Model::Loot wallet = Player().Resources();
    const double lacking[3] = {next->Dollars - wallet.Dollars, next->Meat - wallet.Meat, next->Coins - wallet.Coins};
    const double perMinute[3] = {gained.Dollars / minutes, gained.Meat / minutes, gained.Coins / minutes};
    // A small share of the price (the first gate's meat) is hunted for once saving starts.
    const double unitWorth[3] = {Worth({1, 0, 0, 0}), Worth({0, 1, 0, 0}), Worth({0, 0, 1, 0})};
    // Saving also starts once the whole gate is a few minutes of income, each resource of it
    // too: upgrades bought as the money comes would never leave enough in the wallet for the
    // rule below.
    const double price[3] = {next->Dollars, next->Meat, next->Coins};
    bool wholeSoon = Worth(*next) <= Worth(gained) / minutes * kSavingWholeMinutes;
    for (int r = 0; r < 3; ++r)
        if (price[r] * unitWorth[r] > Worth(*next) * kSmallLackShare && price[r] > perMinute[r] * kSavingWholeMinutes)
            wholeSoon = false;
    if (wholeSoon) return next;
    for (int r = 0; r < 3; ++r)
        if (lacking[r] * unitWorth[r] > Worth(*next) * kSmallLackShare && lacking[r] > perMinute[r] * kSavingMinutesEach)
            return std::nullopt;
    const Model::Loot lackingLoot{std::max(0.0, lacking[0]), std::max(0.0, lacking[1]), std::max(0.0, lacking[2]), 0};
    if (Worth(lackingLoot) > Worth(gained) / minutes * kSavingMinutes) return std::nullopt;
    return next;
}


// The price of the cheapest purchase in reach that the wallet cannot pay yet. Prices of coins
// alone (weapon and armor) are left out: chests bring coins on the way, and a coin upgrade as
// the next want would keep the pilot from the hunt that the dearer upgrades wait for.
Model::Loot Autopilot::NextWant() const {
    if (auto saving = SavingFor(); saving && !(Player().Resources() >= *saving)) return *saving;
    const Model::Loot wallet = Player().Resources();
    Model::Loot best;
    double bestWorth = std::numeric_limits<double>::max();
    auto consider = [&](const Model::Loot& price) {
        if (wallet >= price || (price.Dollars <= 0 && price.Meat <= 0)) return;
        if (Worth(price) < bestWorth) {
            bestWorth = Worth(price);
            best = price;
        }
    };
    for (std::size_t i = 0; i < BuildingCount(); ++i) {
        const BuildingKind& kind = KindOf(i);
        if (!kind.building) continue;
        if (GatesBuilding* gate = kind.gate) {
            if (!gate->IsOpen()) consider(gate->Cost());
            continue;
        }
        SpecBuilding* spec = kind.spec;
        if (!spec || !Reachable(spec->transform().Position())) continue;
        if (!spec->IsBuilt()) {
            consider(spec->Cost());
            continue;
        }
        for (const auto& [type, item] : spec->Specs())
            if (!item->IsLocked())
                consider(Configuration::Formulas::SpecPrice(type, item->Level() + 1, item->BuildingLevel()));
        if (spec->CanBeUpgraded()) consider(spec->LevelUpPrice());
    }
    return best;
}

// The cheapest step it can pay for in a building (its purchase while unbuilt), if any.
std::optional<Model::Loot> Autopilot::CheapestStep(const SpecBuilding& building) const {
    const Model::Loot wallet = Player().Resources();
    std::optional<Model::Loot> best;
    auto consider = [&](const Model::Loot& price) {
        if (wallet >= price && (!best || Worth(price) < Worth(*best))) best = price;
    };
    if (!building.IsBuilt()) {
        consider(building.Cost());
        return best;
    }
    for (const auto& [type, spec] : building.Specs())
        if (!spec->IsLocked()) consider(Configuration::Formulas::SpecPrice(type, spec->Level() + 1, spec->BuildingLevel()));
    if (building.CanBeUpgraded()) consider(building.LevelUpPrice());
    return best;
}

bool Autopilot::ChoosePurchase() {
    const Model::Loot wallet = Player().Resources();
    const std::optional<Model::Loot> saving = SavingFor();
    const Vector3 at = meta.Character()->transform().Position();
    Engine::Component* best = nullptr;
    double bestScore = std::numeric_limits<double>::max();
    bool anyBuilt = false;
    for (std::size_t i = 0; i < BuildingCount(); ++i)
        if (SpecBuilding* spec = KindOf(i).spec) anyBuilt = anyBuilt || spec->IsBuilt();
    for (std::size_t i = 0; i < BuildingCount(); ++i) {
        const BuildingKind& kind = KindOf(i);
        Gameplay::Buildings::BaseBuilding* building = meta.Map()->Buildings()[i].Get();
        if (!building || !building->sceneObject().ActiveInHierarchy()) continue;
        if (auto it = avoidUntil.find(building); it != avoidUntil.end() && it->second > Now()) continue;
        const Vector3 p = building->transform().Position();
        double price = 0;
        if (GatesBuilding* gate = kind.gate) {
            if (gate->IsOpen() || !(wallet >= gate->Cost()) || !Reachable(p)) continue;
            // A gate opens richer ground: the biggest raise of income there is, once the first
            // building stands (the tutorial leads to it, and it pays off at once).
            price = anyBuilt ? 0 : Worth(gate->Cost());
        } else if (SpecBuilding* spec = kind.spec) {
            if (!Reachable(p)) continue;
            const std::optional<Model::Loot> step = CheapestStep(*spec);
            // Saving holds back upgrades, never a new building.
            if (!step || (saving && spec->IsBuilt() && !KeepsSaving(wallet, *step, *saving))) continue;
            price = Worth(*step);
        } else {
            continue;
        }
        // The cheapest first; among equals the nearest.
        const double score = price + GroundDistance(at, p) * 0.01;
        if (score < bestScore) {
            bestScore = score;
            best = building;
        }
    }
    if (!best) return false;
    goal = Goal::Building;
    goalObject = best;
    goalPoint = best->transform().Position();
    // A closed gate bars its own middle: the avatar stops in its ring on the near side, a
    // little short of the leaf, where it can stand still for the popup.
    if (dynamic_cast<GatesBuilding*>(best)) {
        Vector3 back = Home() - goalPoint;
        back.y = 0;
        const float length = std::sqrt(back.x * back.x + back.z * back.z);
        if (length > 1e-3f) goalPoint = goalPoint + back * (kGateStandOff / length);
    }
    goalWithin = 0.4f;
    intent = "to buy at " + static_cast<Gameplay::Buildings::BaseBuilding*>(best)->Id();
    return true;
}

bool Autopilot::ChooseMine() {
    for (std::size_t i = 0; i < BuildingCount(); ++i) {
        AutoMineBuilding* mine = KindOf(i).mine;
        if (!mine || !mine->IsBuilt() || !Reachable(mine->transform().Position())) continue;
        if (auto it = avoidUntil.find(mine); it != avoidUntil.end() && it->second > Now()) continue;
        const float stock = std::min((Gameplay::GameTime::RealTime() - mine->ResourceResetTime()) * mine->MineSpeed(),
                                     mine->MaxCapacity());
        if (stock < mine->MaxCapacity() * kMineWorthShare) continue;
        // A far mine whose stock is small next to what mining brings meanwhile is left for later.
        const double detour = 2.0 * GroundDistance(meta.Character()->transform().Position(), mine->transform().Position()) /
                              std::max(Player().PlayerStats().MovementSpeed(), 0.5f);
        const Model::Loot stockLoot = mine->ResourceType() == Model::ResourceType::Meat ? Model::Loot{0, stock, 0, 0}
                                                                                         : Model::Loot{stock, 0, 0, 0};
        if (Worth(stockLoot) < IncomePerSecond() * detour * kMineDetourShare) continue;
        goal = Goal::Building;
        goalObject = mine;
        goalPoint = mine->transform().Position();
        goalWithin = 0.4f;
        intent = "to collect " + mine->Id();
        return true;
    }
    return false;
}

bool Autopilot::ChooseBlock() {
    auto& avatar = *meta.Character();
    const auto& stats = Player().PlayerStats();
    const float room = static_cast<float>(avatar.Backpack().RemainingWeight());
    const Vector3 at = avatar.transform().Position();
    // The zone whose blocks bring the most per second of work, walking included.
    std::string bestZone;
    double bestZoneRate = 0;
    Block* bestBlock = nullptr;
    for (const auto& zone : meta.Map()->BlocksZones()) {
        if (!zone || !Reachable(zone->transform().Position())) continue;
        double total = 0;
        int count = 0;
        Block* nearest = nullptr;
        float nearestD = std::numeric_limits<float>::max();
        for (Block* block : zone->Blocks()) {
            if (!block || block->Hp() <= 0 || !block->sceneObject().ActiveInHierarchy()) continue;
            if (!block->IsSuitableForAttack(room)) continue;
            if (auto it = avoidUntil.find(block); it != avoidUntil.end() && it->second > Now()) continue;
            const float hits = std::ceil(block->Hp() / std::max(stats.Damage(), 0.1f));
            const double seconds = hits * std::max(stats.AttackRechargeTime(), 0.1f) + 1.0;
            total += Worth(block->Loot()) / seconds;
            ++count;
            const float d = GroundDistance(at, block->transform().Position());
            if (d < nearestD) {
                nearestD = d;
                nearest = block;
            }
        }
        if (!nearest) continue;
        double rate = total / count;
        const float walk = GroundDistance(at, zone->transform().Position()) / std::max(stats.MovementSpeed(), 0.5f);
        rate *= 30.0 / (30.0 + walk);
        // Staying put is worth a little: no zone hopping for a crumb more.
        if (zone->Id() == currentZone) rate *= 1.2;
        if (rate > bestZoneRate) {
            bestZoneRate = rate;
            bestZone = zone->Id();
            bestBlock = nearest;
        }
    }
    if (!bestBlock) return false;
    currentZone = bestZone;
    goal = Goal::Block;
    goalObject = bestBlock;
    goalPoint = bestBlock->transform().Position();
    goalWithin = 1.2f;
    intent = "mining in " + bestZone;
    return true;
}

bool Autopilot::ChooseEnemy(float within) {
    const Vector3 at = meta.Character()->transform().Position();
    Enemy* best = nullptr;
    float bestD = within;
    for (const auto& zone : meta.Map()->MonstersZones()) {
        if (!zone || !Reachable(zone->transform().Position())) continue;
        for (Enemy* enemy : zone->Enemies()) {
            if (!enemy || enemy->Hp() <= 0 || !enemy->sceneObject().ActiveInHierarchy() || !CanBeat(*enemy)) continue;
            if (static_cast<float>(meta.Character()->Backpack().RemainingWeight()) < enemy->Weight()) continue;
            const float d = GroundDistance(at, enemy->transform().Position());
            if (d < bestD) {
                bestD = d;
                best = enemy;
            }
        }
    }
    if (!best) return false;
    goal = Goal::Enemy;
    goalObject = best;
    goalPoint = best->transform().Position();
    goalWithin = 1.5f;
    intent = "hunting";
    return true;
}

void Autopilot::ChooseGoal() {
    auto& avatar = *meta.Character();
    const Vector3 home = Home();
    const float maxHp = std::max(Player().PlayerStats().MaxHp(), 1.0f);
    const bool full = avatar.Backpack().RemainingWeight() <= 0;

    // Danger first: a monster it cannot take, or too little health left for any.
    if (Enemy* threat = NearestThreat(6.0f);
        threat && (!CanBeat(*threat) || avatar.Hp() < maxHp * kFleeShare) && goal != Goal::Home) {
        goal = Goal::Home;
        goalPoint = home;
        goalWithin = 0.4f;
        goalObject = nullptr;
        intent = "fleeing home";
        return;
    }
    // The tutorial's arrow shows what is wanted; it is followed while it shows, unless a
    // purchase is due (the arrows to buildings lead to those anyway).
    if (goal != Goal::Building && !full && ChoosePurchase()) {
        bestDistance = 1e9f;
        lastProgressAt = Now();
        return;
    }
    if (auto arrow = TutorialArrow(); arrow && !full && goal != Goal::Building) {
        if (goal != Goal::Arrow && !(goal == Goal::Stand && Now() < standUntil)) {
            goal = Goal::Arrow;
            lastArrow = *arrow;
            intent = "following the arrow";
        }
        return;
    }
    if (goal == Goal::Arrow) {
        // The arrow went away on arrival (the tutorial's rocks hide it as the avatar walks up
        // to them): stand and let the avatar go for what is there.
        goal = Goal::Stand;
        standUntil = Now() + 4;
        intent = "where the arrow led";
        return;
    }

    // Keep a goal in progress unless something better came up.
    switch (goal) {
        case Goal::Home:
        case Goal::StepOut:
        case Goal::Building:
            if (goal == Goal::Building && !goalObject) break;
            return;
        case Goal::Stand:
            if (Now() < standUntil) return;
            break;
        case Goal::Block:
        case Goal::Enemy:
            if (full) break;
            if (goalObject) {
                auto* object = dynamic_cast<Gameplay::Common::DamageableMapObject*>(goalObject.Get());
                if (object && object->Hp() > 0 && object->sceneObject().ActiveInHierarchy()) return;
            }
            break;
        default: break;
    }
    goal = Goal::None;
    goalObject = nullptr;
    bestDistance = 1e9f;
    lastProgressAt = Now();

    if (full || (avatar.Backpack().Weight() > 0 && avatar.Hp() < maxHp * 0.5f)) {
        goal = Goal::Home;
        goalPoint = home;
        goalWithin = 0.4f;
        intent = full ? "carrying home" : "home to heal";
        return;
    }
    // The load carried already pays for the next purchase: home to buy it, as a player would,
    // rather than fill the backpack first (a full backpack in the later zones is minutes of
    // work), once the trip is long enough that the walk home is a small part of it.
    const double trip = Now() - tripStartedAt;
    const double walkHome = GroundDistance(avatar.transform().Position(), home) /
                            std::max(Player().PlayerStats().MovementSpeed(), 0.5f);
    if (trip >= kPaysNextTripSeconds && walkHome <= trip * kPaysNextWalkShare &&
        avatar.Backpack().Weight() >= avatar.Backpack().MaxWeight() * kPaysNextLoadShare) {
        const Model::Loot want = NextWant();
        if (Worth(want) > 0 && Player().Resources() + avatar.Backpack().Loot() >= want) {
            goal = Goal::Home;
            goalPoint = home;
            goalWithin = 0.4f;
            intent = "carrying home the next purchase";
            return;
        }
    }
    if (ChoosePurchase() || ChooseMine()) return;
    // Rocks within reach are mined where the avatar stands, as a player would.
    if (auto near = avatar.ObjectDetector().GetNearestTargetWithDistance(
            avatar.transform().Position(), 2.5f, 1, Gameplay::Common::ObjectDetector::kMaxPriority);
        near && near->target && near->target->Hp() > 0 && Now() >= idleGiveUpUntil &&
        near->target->IsSuitableForAttack(static_cast<float>(avatar.Backpack().RemainingWeight()))) {
        goal = Goal::Stand;
        standUntil = Now() + 1.5;
        intent = "mining where it stands";
        return;
    }
    // A beatable monster close by is fought where it stands; meat comes from monsters, so
    // the pilot hunts when meat is what the next purchase lacks.
    if (ChooseEnemy(5.0f)) return;
    const Model::Loot want = NextWant();
    const Model::Loot wallet = Player().Resources();
    const double meatShort = std::max(0.0, want.Meat - wallet.Meat) * 4.0;
    const double restShort = std::max(0.0, want.Dollars - wallet.Dollars) + std::max(0.0, want.Coins - wallet.Coins) * 8.0;
    if (meatShort > 0 && meatShort >= restShort * 0.5 && ChooseEnemy(80.0f)) return;
    if (ChooseBlock() || ChooseEnemy(80.0f)) return;
    if (avatar.Backpack().Weight() > 0) {
        goal = Goal::Home;
        goalPoint = home;
        goalWithin = 0.4f;
        intent = "nothing left to mine: home";
        return;
    }
    goal = Goal::Stand;
    standUntil = Now() + 2;
    intent = "waiting for blocks";
}

void Autopilot::Pursue() {
    auto& avatar = *meta.Character();
    const Vector3 at = avatar.transform().Position();
    if (goal == Goal::Arrow) {
        auto arrow = TutorialArrow();
        if (!arrow) {
            goal = Goal::None;
            LiftStick();
            return;
        }
        // The arrow turned round: its target is passed. Stand and let things happen.
        const bool turned = arrow->x * lastArrow.x + arrow->z * lastArrow.z < 0;
        const bool threatNear = NearestThreat(4.5f) != nullptr;
        const bool targetNear =
            avatar.ObjectDetector()
                .GetNearestTargetWithDistance(at, 2.0f, 1, Gameplay::Common::ObjectDetector::kMaxPriority)
                .has_value();
        if (turned || threatNear || targetNear) {
            goal = Goal::Stand;
            standUntil = Now() + 4;
            LiftStick();
            return;
        }
        lastArrow = *arrow;
        StickToward(at + *arrow * 3.0f);
        return;
    }
    if (goal == Goal::Stand || goal == Goal::None) {
        LiftStick();
        return;
    }
    if (goal == Goal::Block || goal == Goal::Enemy) {
        if (goalObject) goalPoint = goalObject->transform().Position();
    }
    const float distance = GroundDistance(at, goalPoint);
    if (distance < bestDistance - 0.2f) {
        bestDistance = distance;
        lastProgressAt = Now();
    }
    if (distance <= goalWithin) {
        switch (goal) {
            case Goal::Home:
                // Unloading happens on the way in; still carrying means the trigger did not
                // see an entry: out and back in.
                LiftStick();
                if (avatar.Backpack().Weight() > 0 && Now() - lastProgressAt > 1.0) {
                    goal = Goal::StepOut;
                    goalPoint = Home() + OutOfHome();
                    goalWithin = 0.5f;
                    bestDistance = 1e9f;
                    lastProgressAt = Now();
                } else if (avatar.Backpack().Weight() == 0) {
                    goal = Goal::None;
                }
                return;
            case Goal::StepOut:
                goal = Goal::Home;
                goalPoint = Home();
                goalWithin = 0.4f;
                bestDistance = 1e9f;
                lastProgressAt = Now();
                return;
            case Goal::Building:
                // Inside: the popup answers. No popup came: the visit is done.
                LiftStick();
                if (Now() - lastProgressAt > 1.0) {
                    if (goalObject) avoidUntil[goalObject.Get()] = Now() + 8;
                    goal = Goal::None;
                }
                return;
            case Goal::Block:
            case Goal::Enemy:
                // Close enough: the avatar fights or mines on its own while the stick rests.
                LiftStick();
                if (Now() - lastProgressAt > 12 && goalObject) {
                    avoidUntil[goalObject.Get()] = Now() + kAvoidSeconds;
                    goal = Goal::None;
                }
                return;
            default: LiftStick(); return;
        }
    }
    if (Now() - lastProgressAt > kStuckSeconds) {
        if (goalObject) avoidUntil[goalObject.Get()] = Now() + kAvoidSeconds;
        goal = Goal::None;
        LiftStick();
        return;
    }
    StickToward(goalPoint);
}

// The point itself when the way there is straight; otherwise the next corner round the walls
// (a thumb steers round a wall it sees, it does not push into it).
Vector3 Autopilot::Waypoint(const Vector3& point) const {
    const Vector3 at = meta.Character()->transform().Position();
    if (!scene.Service<Gameplay::Common::Obstacles>().Blocks(at, point)) return point;
    const Engine::NavMesh* mesh = scene.Service<Engine::NavigationCrowd>().Mesh();
    if (!mesh) return point;
    const std::vector<Vector3> corners = mesh->FindPath(at, point);
    // A path that ends far from the point, or winds far longer than the straight way (one to a
    // point in a building's footprint, off the mesh), leads somewhere else: straight on,
    // sliding along what is in the way, is nearer.
    if (corners.empty() || GroundDistance(corners.back(), point) > kPathMissDistance) return point;
    float length = 0;
    for (std::size_t i = 1; i < corners.size(); ++i) length += GroundDistance(corners[i - 1], corners[i]);
    if (length > GroundDistance(at, point) * kPathDetourFactor + kPathDetourSlack) return point;
    for (std::size_t i = 1; i < corners.size(); ++i)
        if (GroundDistance(at, corners[i]) > 0.4f) return corners[i];
    return point;
}

void Autopilot::StickToward(const Vector3& target) {
    const Vector3 point = Waypoint(target);
    auto& input = scene.GetInput();
    // A stick the game turned off (a camera tour) lets go of the finger: once it is back on, the
    // walk puts it down afresh, else it would drag from where it was and steer anywhere.
    if (!joystick) joystick = scene.FindComponent<Gameplay::Characters::Joystick>();
    if (joystick && joystick->IsDisabled()) {
        stickDown = false;
        input.touches.clear();
        return;
    }
    const Vector2 origin(input.screenWidth * 0.5f, input.screenHeight * 0.5f);
    if (!stickDown) {
        input.touches = {{0, Engine::TouchPhase::Began, origin}};
        stickDown = true;
        return;
    }
    Vector3 d = point - meta.Character()->transform().Position();
    const float length = std::sqrt(d.x * d.x + d.z * d.z);
    if (length < 1e-4f) return;
    // Screen right is world x and screen up world z; the whole reach runs.
    const float reach = 0.25f * std::min(input.screenWidth, input.screenHeight);
    // A touch of jitter so that two paths never lock into the same dead end.
    const float wobble = random.Range(-0.02f, 0.02f);
    const Vector2 dir(d.x / length + wobble, d.z / length - wobble);
    input.touches = {{0, Engine::TouchPhase::Moved, origin + dir * reach}};
}

void Autopilot::LiftStick() {
    auto& touches = scene.GetInput().touches;
    if (stickDown) {
        const Vector2 at = touches.empty() ? Vector2(0, 0) : touches.front().position;
        touches = {{0, Engine::TouchPhase::Ended, at}};
        stickDown = false;
        return;
    }
    touches.clear();
}

void Autopilot::UpdateActivity(bool uiBusy) {
    auto& avatar = *meta.Character();
    const float homeDistance = GroundDistance(avatar.transform().Position(), Home());
    if (videos && videos->IsVideoShown()) {
        activity = Activity::Watching;
    } else if (avatar.Hp() <= 0) {
        activity = Activity::Waiting;
    } else if (uiBusy || homeDistance < 3.0f) {
        activity = Activity::AtBase;
    } else if (avatar.State() == CharacterState::Attack || avatar.State() == CharacterState::AutoMovement) {
        auto* target = dynamic_cast<Gameplay::Common::DamageableMapObject*>(avatar.AttackTarget());
        activity = target && target->Kind() == Gameplay::Common::MapObjectKind::Enemy ? Activity::Fighting
                                                                                     : Activity::Mining;
    } else if (stickDown) {
        activity = Activity::Walking;
    } else {
        activity = goal == Goal::Enemy ? Activity::Fighting : goal == Goal::Block ? Activity::Mining : Activity::Waiting;
    }
}

// --- rewarded offers --------------------------------------------------------------------

double Autopilot::IncomePerSecond() const {
    if (earned.size() < 2) return 0;
    const double seconds = earned.back().first - earned.front().first;
    return seconds > 0 ? std::max(0.0, (Worth(earned.back().second) - Worth(earned.front().second)) / seconds) : 0;
}

double Autopilot::VideoCost() const {
    const double length = videos ? videos->Settings().adsVideoSeconds : 5.0;
    return IncomePerSecond() * (length + kVideoOverheadSeconds);
}

double Autopilot::RoomWorth() const {
    const double perWeight = worthPerWeight > 0 ? worthPerWeight : kFirstWorthPerWeight;
    return static_cast<double>(meta.Character()->Backpack().RemainingWeight()) * perWeight;
}

// The banner after an upload: the load once more for a video, when that beats the income of
// the video's time. The one video it offers is asked for once.
bool Autopilot::HandleBanner() {
    auto* banner = scene.FindComponent<UI::Components::RewardedAdBannerView>();
    auto* offers = meta.RewardedAdsController();
    if (!banner || !banner->sceneObject().ActiveInHierarchy() || !offers || !offers->MultiplyLootRewardedAd()) return false;
    if (Now() - offerWantedAt < kOfferWaitSeconds) return false;
    const double multiplier =
        meta.AbTest() ? static_cast<double>(meta.AbTest()->GetBannerRewardMultiplier(2)) : 2.0;
    const double gain = Worth(offers->MultiplyLootRewardedAd()->Reward()) * (multiplier - 1);
    if (gain <= VideoCost()) return false;
    if (stickDown) {
        LiftStick();
        return true;
    }
    if (!TapButton(&banner->sceneObject(), "WatchButton")) return false;
    offerWanted = "multiply_loot";
    offerWantedAt = Now();
    intent = "multiplying the upload";
    return true;
}

// The offer buttons on the screen: the first one worth its video is pressed.
bool Autopilot::HandleOfferButtons() {
    if (Now() < nextOfferLook) return false;
    nextOfferLook = Now() + kOfferLookSeconds;
    if (Now() - offerWantedAt < kOfferWaitSeconds) return false;
    auto* view = scene.FindComponent<UI::Components::RewardedAdsView>();
    if (!view || !view->sceneObject().ActiveInHierarchy()) return false;
    using Meta::AdControllers::RewardedAdsPlacement;
    for (RewardedAdsPlacement placement : {RewardedAdsPlacement::ResourcesPoint, RewardedAdsPlacement::SpecsPoint}) {
        for (const auto& slot : view->Slots(placement)) {
            if (!slot.Ad || !slot.ButtonView || !slot.ButtonView->sceneObject().ActiveInHierarchy()) continue;
            if (!OfferWorthIt(*slot.Ad)) continue;
            if (stickDown) {
                LiftStick();
                nextOfferLook = Now();  // pressed next frame, the thumb off the stick
                return true;
            }
            if (!TapButton(&slot.ButtonView->sceneObject(), "Button")) continue;
            using namespace Meta::AdControllers;
            offerWanted = dynamic_cast<const DamageBoosterRewardedAd*>(slot.Ad)  ? "damage_booster"
                          : dynamic_cast<const SpeedBoosterRewardedAd*>(slot.Ad) ? "speed_booster"
                                                                                 : "fill_backpack";
            offerWantedAt = Now();
            intent = "opening the " + offerWanted + " offer";
            return true;
        }
    }
    return false;
}

bool Autopilot::OfferWorthIt(const Meta::AdControllers::IRewardedAd& ad) const {
    using namespace Meta::AdControllers;
    auto& avatar = *meta.Character();
    const auto& pack = avatar.Backpack();
    const float room = pack.MaxWeight() > 0 ? static_cast<float>(pack.RemainingWeight()) / pack.MaxWeight() : 0;
    const float ahead = GroundDistance(avatar.transform().Position(), goalPoint);
    // A booster pays off over a stretch of the work it speeds up: mining with the backpack
    // still mostly free, or a long walk.
    if (dynamic_cast<const DamageBoosterRewardedAd*>(&ad))
        return room >= kBoosterRoomShare && (goal == Goal::Block || goal == Goal::Enemy || goal == Goal::Stand);
    if (dynamic_cast<const SpeedBoosterRewardedAd*>(&ad))
        return ahead >= kLongWalk && (room >= kBoosterRoomShare || goal == Goal::Home);
    // A fill is worth what it gives against what the free room would bring by mining.
    if (const auto* fill = dynamic_cast<const FillBackpackRewardedAd*>(&ad))
        return Worth(Model::Loot(fill->CurrentResourceType(), fill->CurrentResourceValue())) > RoomWorth() + VideoCost();
    // Gems buy nothing this player wants: a backpack of them is a wasted trip.
    return false;
}

// Back where it fell, with the load it carried, rather than walking back from the base, when
// that is worth a video and the place is not held by a monster it cannot beat.
bool Autopilot::ReviveHereWorthIt() const {
    auto& avatar = *meta.Character();
    const Vector3 at = avatar.transform().Position();
    const float maxHp = Player().PlayerStats().MaxHp();
    for (const auto& zone : meta.Map()->MonstersZones()) {
        if (!zone) continue;
        for (Enemy* enemy : zone->Enemies())
            if (enemy && enemy->Hp() > 0 && enemy->sceneObject().ActiveInHierarchy() &&
                GroundDistance(at, enemy->transform().Position()) < 8.0f && !CanBeat(*enemy, maxHp))
                return false;
    }
    const double walk = GroundDistance(at, Home()) / std::max(Player().PlayerStats().MovementSpeed(), 0.5f);
    const double lost = carriedWeight > 0 ? Worth(carried) : 0;
    return lost + walk * IncomePerSecond() > VideoCost();
}

}  // namespace Tessaloom::Gorvex::Autopilot
