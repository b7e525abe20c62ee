#pragma once
// A player that acts only through input, as a person's thumb would: it looks at the world
// (zones, blocks, monsters, buildings, the tutorial's arrow) and at the interface (which
// popup is open, which of its buttons can be pressed) and then deflects the stick or taps a
// button's rectangle. Call BeforeFrame() before every frame: it fills the frame's touches.
// Its choices depend only on what it sees and on its seed.
//
// Rewarded offers are taken by video, never with gems, and only when they pay for the time the
// video takes: the multiply-loot banner after a load worth more than that time's income, a
// booster as a long mining stretch or a long walk begins, a backpack fill worth more than the
// free room would bring, and revival where the avatar fell when walking back would cost more.
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/core/Random.h"
#include "model/Loot.h"

namespace Engine {
class Scene;
class SceneObject;
}  // namespace Engine

namespace Tessaloom::Gorvex::Meta {
class Meta;
}
namespace Tessaloom::Gorvex::Model {
class Player;
}
namespace Tessaloom::Gorvex::Gameplay::Buildings {
class AutoMineBuilding;
class BaseBuilding;
class GatesBuilding;
class SpecBuilding;
}  // namespace Tessaloom::Gorvex::Gameplay::Buildings
namespace Tessaloom::Gorvex::Gameplay::ViewControllers {
class CompassView;
}
namespace Tessaloom::Gorvex::Gameplay::Characters {
class Joystick;
}
namespace Tessaloom::Gorvex::Gameplay::Spawners {
class Block;
class Enemy;
}  // namespace Tessaloom::Gorvex::Gameplay::Spawners
namespace Tessaloom::Gorvex::UI::Common {
class BasePopup;
}
namespace Tessaloom::Gorvex::Meta::AdControllers {
class IRewardedAd;
}
namespace Services {
class RewardedVideoService;
}

namespace Tessaloom::Gorvex::Autopilot {

// Where a frame of play went.
enum class Activity { Mining = 0, Fighting = 1, Walking = 2, AtBase = 3, Waiting = 4, Watching = 5 };
inline constexpr int kActivityCount = 6;
const char* ToString(Activity activity);

class Autopilot {
public:
    Autopilot(Engine::Scene& scene, Meta::Meta& meta, std::uint64_t seed);

    // Decides this frame's touches (scene input) from what the world and the interface show.
    void BeforeFrame();

    // What the frame about to run is spent on.
    Activity CurrentActivity() const { return activity; }
    // What the pilot is doing, for logs.
    const std::string& Intent() const { return intent; }
    // Rewarded offers whose reward came, by kind ("multiply_loot", "damage_booster",
    // "speed_booster", "fill_backpack", "revive").
    const std::map<std::string, int>& OffersTaken() const { return offersTaken; }

private:
    enum class Goal { None, Home, Building, Block, Enemy, Arrow, Stand, StepOut };

    Model::Player& Player() const;
    double Now() const;
    Engine::Vector3 Home() const;
    Engine::Vector3 OutOfHome() const;

    // --- the interface
    bool HandleInterface();
    bool HandlePopup(UI::Common::BasePopup& popup);
    bool HandleBuildingPopup(Engine::SceneObject& popup);
    bool HandleOtherScreen();
    bool HandleVideo();
    bool TapButton(Engine::SceneObject* root, std::string_view path, bool needInteractable = true);
    bool TapAt(Engine::Vector2 at);

    // --- the world
    void ChooseGoal();
    bool ChoosePurchase();
    Model::Loot NextWant() const;
    std::optional<Model::Loot> SavingFor() const;
    std::optional<Model::Loot> CheapestStep(const Gameplay::Buildings::SpecBuilding& building) const;
    bool ChooseMine();
    bool ChooseBlock();
    bool ChooseEnemy(float within);
    std::optional<Engine::Vector3> TutorialArrow() const;
    bool Reachable(const Engine::Vector3& point) const;
    // The map's building at `index` cast to what it is, cast once: the list stays as the
    // map's setup laid it, and a cast of every building for every reach check cost a
    // fifth of a frame.
    struct BuildingKind {
        const Gameplay::Buildings::BaseBuilding* building = nullptr;
        Gameplay::Buildings::GatesBuilding* gate = nullptr;
        Gameplay::Buildings::SpecBuilding* spec = nullptr;
        Gameplay::Buildings::AutoMineBuilding* mine = nullptr;
    };
    const BuildingKind& KindOf(std::size_t index) const;
    std::size_t BuildingCount() const;
    bool CanBeat(const Gameplay::Spawners::Enemy& enemy) const;
    Gameplay::Spawners::Enemy* NearestThreat(float within) const;
    bool GiftIsDue() const;
    void Pursue();
    void StickToward(const Engine::Vector3& point);
    Engine::Vector3 Waypoint(const Engine::Vector3& point) const;
    void LiftStick();
    void UpdateActivity(bool uiBusy);

    // --- rewarded offers
    bool HandleBanner();
    bool HandleOfferButtons();
    bool OfferWorthIt(const Meta::AdControllers::IRewardedAd& ad) const;
    bool ReviveHereWorthIt() const;
    double IncomePerSecond() const;
    // What a video costs: the income of the time it takes.
    double VideoCost() const;
    // What filling the backpack's free room by mining is expected to bring.
    double RoomWorth() const;
    bool CanBeat(const Gameplay::Spawners::Enemy& enemy, float hp) const;
    void Took(const std::string& offer);

    Engine::Scene& scene;
    Meta::Meta& meta;
    Engine::Random random;
    Engine::Ref<Gameplay::ViewControllers::CompassView> compass;
    Engine::Ref<Gameplay::Characters::Joystick> joystick;

    // The thumb.
    bool stickDown = false;
    bool tapPending = false;
    Engine::Vector2 tapAt{0, 0};
    double uiSeenSince = -1;
    const void* uiSeenFor = nullptr;
    int uiActionsOnSame = 0;

    // The current goal and how it goes.
    Goal goal = Goal::None;
    Engine::Vector3 goalPoint{0, 0, 0};
    float goalWithin = 0.5f;
    Engine::Ref<Engine::Component> goalObject;
    double standUntil = 0;
    double lastProgressAt = 0;
    float bestDistance = 1e9f;
    Engine::Vector3 lastArrow{0, 0, 0};
    std::string intent = "starting";
    std::string currentZone;
    std::map<const void*, double> avoidUntil;          // buildings and blocks given up on for a while
    double nextGiftCheck = 0;
    bool giftTrip = false;
    double idleSince = 0;
    std::deque<std::pair<double, Model::Loot>> earned;  // (game time, lifetime totals)
    double idleGiveUpUntil = 0;
    Activity activity = Activity::Waiting;

    // Offers: what the open offer popup or video is for (empty: none wanted), when the
    // buttons were last looked at, the load carried as last seen and what a unit of weight
    // brought home on the last trip.
    Engine::Ref<Services::RewardedVideoService> videos;
    std::string offerWanted;
    double offerWantedAt = -1e9;
    double nextOfferLook = 0;
    Model::Loot carried;
    float carriedWeight = 0;
    double worthPerWeight = 0;
    double tripStartedAt = 0;  // when the backpack was last emptied at home
    std::map<std::string, int> offersTaken;
    mutable std::vector<BuildingKind> buildingKinds;
    mutable std::vector<std::size_t> gateSlots;  // the slots of the list that held a gate
    mutable std::size_t gateSlotsFor = 0;        // the list's length they were found in
};

}  // namespace Tessaloom::Gorvex::Autopilot
