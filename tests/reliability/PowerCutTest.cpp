// A session of purchases of every kind on a store that records each of its commits: whatever
// prefix of those commits a power cut leaves, and whichever write a full disk refuses first,
// the store never holds a purchase without its price or a price without its purchase.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/Formulas.h"
#include "content/AvatarBuilder.h"
#include "content/BuildingsLoader.h"
#include "content/GameConfigLoader.h"
#include "content/MapBuilder.h"
#include "content/WorldBuilder.h"
#include "controller/Meta.h"
#include "engine/core/Log.h"
#include "engine/storage/PreferenceStore.h"
#include "gameplay/buildings/AutoMineBuilding.h"
#include "gameplay/buildings/GatesBuilding.h"
#include "gameplay/buildings/Map.h"
#include "gameplay/buildings/SpecBuilding.h"
#include "gameplay/characters/Backpack.h"
#include "gameplay/characters/CharacterStateMachine.h"
#include "model/Player.h"
#include "model/Records.h"
#include "persistence/DocumentCodec.h"
#include "persistence/Persistence.h"
#include "support/GameFixtures.h"

namespace GORVEX_TEST_FILE {

using namespace Tessaloom::Gorvex;
using Model::Loot;
using Serialization::DocumentCodec;
using State = std::map<std::string, std::string>;

namespace {

// Keeps its whole content after every commit; refuses every commit from `failFrom` on (a
// disk that has filled up), until told otherwise.
class RecordingStore final : public Engine::IPreferenceStore {
public:
    // Reads see `state` alone, the store's content after the last accepted commit.
    std::optional<std::string> Get(std::string_view key) const override {
        auto it = state.find(std::string(key));
        if (it == state.end()) return std::nullopt;
        return it->second;
    }
    bool HasKey(std::string_view key) const override { return state.count(std::string(key)) > 0; }
    // A single write goes through SetAll too, so it is counted, refused and recorded like a batch.
    void Set(std::string_view key, std::string_view value) override { SetAll({{std::string(key), std::string(value)}}); }
    // One call is one commit, however many entries it carries. The attempt is counted first and
    // the refusal comes before any entry is written, so a refused batch leaves `state` and
    // `commits` as they were. With failFrom = 3, attempts 1 and 2 go through and the third throws,
    // as does each one after it.
    void SetAll(const Engine::PreferenceEntries& entries) override {
        ++attempts;
        if (failFrom > 0 && attempts >= failFrom) throw Engine::StorageException("No space left on device");
        for (const auto& [key, value] : entries) state[key] = value;
        commits.push_back(state);
    }
    Engine::PreferenceEntries Entries() const override { return {state.begin(), state.end()}; }

    State state;
    // Full copies, not differences: commits[k] is what a power cut right after commit k + 1 would
    // leave.
    std::vector<State> commits;
    int attempts = 0;
    // Counted from 1, as `attempts` is; 0 refuses nothing.
    int failFrom = 0;
};

struct Content {
    // The config comes first because the map's loader needs the highest building level from it. A
    // problem in either throws, so a test stops there instead of running on half-loaded content.
    Content() {
        auto loaded = Tessaloom::Gorvex::Content::LoadGameConfig(GORVEX_SOURCE_DATA_DIR);
        if (!loaded.Ok()) throw std::runtime_error(loaded.problems.front());
        assets = loaded.assets;
        auto map = Tessaloom::Gorvex::Content::LoadMapContent(GORVEX_SOURCE_DATA_DIR,
                                                              assets->gameConfig->SpecsConfig().MaxBuildingsLevel());
        if (!map.Ok()) throw std::runtime_error(map.problems.front());
        level = *map.content;
        // Collects what Unpaid needs to price a stored state: the level costs of each spec
        // building under its id, and the id of the first gates listed. Later gates are passed
        // over, since gatesId is no longer empty.
        for (const auto& entry : level.buildings)
            if (const auto* spec = std::get_if<Tessaloom::Gorvex::Content::SpecBuildingContent>(&entry))
                levelUpCosts[spec->texts.id] = spec->lvlupCosts;
            else if (const auto* gates = std::get_if<Tessaloom::Gorvex::Content::GatesContent>(&entry); gates && gatesId.empty())
                gatesId = gates->texts.id;
    }
    std::shared_ptr<const Tessaloom::Gorvex::Content::ConfigAssets> assets;
    Tessaloom::Gorvex::Content::MapContent level;
    std::map<std::string, std::vector<Loot>> levelUpCosts;
    std::string gatesId;
};

// Loaded on the first call and shared from then on, which matters to the full-disk test: it
// launches a new game for each write of the session.
const Content& Bundled() {
    static const Content content;
    return content;
}

// A whole game running on the given store. It keeps a reference, so the store has to be declared
// before the Launch and outlive it.
struct Launch {
    explicit Launch(RecordingStore& store) : store(store) {
        const Content& c = Bundled();
        // The store is set before the scene gets its first object, so whatever is loaded or saved
        // while the world is being built already goes to it.
        Model::Persistence::SetStore(&store);
        world.scene.GetInput().dpi = 320;
        meta = &world.scene.CreateObject("Meta").AddComponent<Meta::Meta>(c.assets->gameConfig);
        const auto zones = Tessaloom::Gorvex::Content::BuildWorld(world.scene, *c.assets);
        map = &Tessaloom::Gorvex::Content::BuildMap(world.scene, c.level, zones);
        avatar = Tessaloom::Gorvex::Content::BuildAvatar(world.scene, c.assets->gameConfig->CharacterConfig());
        meta->SetSceneReferences(avatar.character, avatar.joystick, avatar.followCamera);
        meta->SetMap(map);
        world.Frames(1);
    }
    // The store stays set until the scene has been paused and cleared, so that saves made on the
    // way out still have somewhere to go. Only then is the global pointer dropped, before the
    // store itself can be destroyed.
    ~Launch() {
        world.scene.ApplicationPause(true);
        world.scene.Clear();
        Model::Persistence::SetStore(nullptr);
    }
    Model::Player& Player() { return *dynamic_cast<Model::Player*>(meta->Player()); }
    // The id must name a building on the map; one of another type than T throws std::bad_cast.
    template <class T>
    T& Building(const std::string& id) {
        return dynamic_cast<T&>(*map->FindBuilding(id));
    }
    Gameplay::Buildings::GatesBuilding& Gates() { return Building<Gameplay::Buildings::GatesBuilding>(Bundled().gatesId); }
    // One change a player makes, and the commits it took.
    template <class F>
    void Change(std::string name, F&& change) {
        // Counts by the difference in recorded commits, so refused writes add nothing: on a full
        // disk a change is listed with 0.
        const std::size_t before = store.commits.size();
        change();
        changes.emplace_back(std::move(name), store.commits.size() - before);
    }

    RecordingStore& store;
    TestSupport::ClockedScene world;
    Meta::Meta* meta = nullptr;
    Gameplay::Buildings::Map* map = nullptr;
    Tessaloom::Gorvex::Content::AvatarObjects avatar;
    std::vector<std::pair<std::string, std::size_t>> changes;
};

// The session: purchases of every kind, a mine's production and an upload.
void Session(Launch& g) {
    using Gameplay::Buildings::AutoMineBuilding;
    using Gameplay::Buildings::SpecBuilding;
    g.Change("a wallet to spend", [&] {
        // Starts the session rich enough for the purchases below, and saves by hand so that the
        // funding is a commit of its own.
        g.Player().SetResources(Loot(1e7, 1e7, 1e7, 500));
        Model::Persistence::SaveObj(g.Player());
    });
    g.Change("a building", [&] { g.meta->PurchaseBuilding(g.Building<SpecBuilding>("ShopB")); });
    auto& shop = g.Building<SpecBuilding>("ShopB");
    // Each level of each upgrade is a change of its own, bought until the spec reports itself
    // locked. This has to come before the building's next level, because Unpaid prices upgrades as
    // bought at building level 1.
    for (const auto& [type, spec] : shop.Specs())
        while (!spec->IsLocked()) g.Change("an upgrade of " + Model::ToString(type), [&, s = spec.get()] { s->LevelUp(); });
    g.Change("the building's next level", [&] { shop.LevelUp(); });
    g.Change("a mine", [&] { g.meta->PurchaseBuilding(g.Building<SpecBuilding>("AutoMineBuildingA")); });
    // Time has to pass between buying the mine and taking from it, or there would be no production
    // to take.
    g.world.clock->Advance(3600);
    g.Change("the mine's production", [&] { g.Building<AutoMineBuilding>("AutoMineBuildingA").TakeResources(); });
    g.Change("gates", [&] { g.meta->OpenGates(g.Gates()); });
    g.Change("loot into the backpack", [&] { g.avatar.character->Backpack().AddResources(Loot(7, 3, 0, 0), 10, false); });
    g.Change("the backpack unloaded", [&] { g.avatar.character->UploadBackpack(); });
}

// Returns false and leaves `out` alone when the key isn't stored. Text that isn't JSON throws,
// which fails the test.
bool Parsed(const State& state, const std::string& key, nlohmann::json& out) {
    auto it = state.find(key);
    if (it == state.end()) return false;
    out = nlohmann::json::parse(it->second);
    return true;
}

// What the stored buildings and gates cost, against what the stored wallet paid: the lifetime
// totals less the wallet. Empty when they agree, else what differs.
std::string Unpaid(const State& state, Launch& g) {
    const Content& c = Bundled();
    nlohmann::json player;
    // Before the first save of the player there is no wallet to compare with, so such a state
    // counts as agreeing.
    if (!Parsed(state, "PlayerData", player)) return {};
    Loot owned;
    for (const auto& [id, costs] : c.levelUpCosts) {
        nlohmann::json building;
        // The test for the key comes first, so `isBuilt` is read only from a document that was
        // found.
        if (!Parsed(state, id, building) || !building["isBuilt"].get<bool>()) continue;
        const int level = building["level"];
        // costs[0] is the price of the building itself: level 1 has paid costs[0], level 2
        // costs[0] + costs[1]. The second bound keeps a level beyond the list from reading past
        // its end.
        for (int l = 0; l < level && l < static_cast<int>(costs.size()); ++l) owned = owned + costs[static_cast<std::size_t>(l)];
        for (const auto& spec : building["specs"]) {
            const auto type = static_cast<Model::SpecType>(spec["type"].get<int>());
            // The session buys every upgrade while its building is at level 1.
            for (int k = 1; k <= spec["level"].get<int>(); ++k)
                owned = owned + Configuration::Formulas::SpecPrice(type, k, 1);
        }
    }
    nlohmann::json gates;
    if (Parsed(state, g.Gates().Id(), gates) && gates["isOpen"].get<bool>()) owned = owned + g.Gates().Cost();
    const auto& total = player["totalResources"];
    const auto& wallet = player["resources"];
    std::string out;
    for (const char* r : {"Dollars", "Meat", "Coins"}) {
        // Spending lowers the wallet but not the lifetime total, so the gap between them is what
        // was paid: a total of 1000 with 700 left means 300. Income from the mine or the backpack
        // has to raise both alike, or it would show up here as a payment.
        const double paid = total[r].get<double>() - wallet[r].get<double>();
        const double price = r[0] == 'D' ? owned.Dollars : r[0] == 'M' ? owned.Meat : owned.Coins;
        // The tolerance grows with the price, to absorb rounding in long sums: 5,000,000 owned
        // allows a difference of 5, while prices under 1 allow 0.000001.
        if (std::abs(paid - price) > 1e-6 * std::max(1.0, price))
            out += std::string(r) + ": paid " + std::to_string(paid) + ", owned worth " + std::to_string(price) + "; ";
    }
    return out;
}

}  // namespace

// Plays the session once and then judges each recorded state on its own, without launching a game
// from it. The live game only serves Unpaid as the source of the gates' id and cost.
TEST(PowerCut, EveryPrefixOfTheCommitsHoldsNothingUnpaidAndNothingPaidForNothing) {
    RecordingStore store;
    Launch game(store);
    Session(game);
    ASSERT_FALSE(store.commits.empty());
    EXPECT_EQ(Unpaid(store.state, game), "") << "the whole session";
    // Without this, a session in which each purchase was silently declined would pass, as nothing
    // paid agrees with nothing owned.
    EXPECT_GT(game.Player().TotalResources().Dollars - game.Player().Resources().Dollars, 0) << "nothing was bought";
    for (std::size_t k = 0; k < store.commits.size(); ++k) {
        SCOPED_TRACE("cut after commit " + std::to_string(k + 1) + " of " + std::to_string(store.commits.size()));
        EXPECT_EQ(Unpaid(store.commits[k], game), "");
    }
    // Each change is one commit: a cut inside it leaves the state before it.
    for (const auto& [name, commits] : game.changes) EXPECT_EQ(commits, 1u) << name;
}

TEST(PowerCut, ADiskThatFillsAtAnyWriteKeepsTheStoreWholeAndTheGameStoresAllOnceItHasRoom) {
    // A first run on a disk with room finds how many writes a session takes. The count is read
    // before the game is torn down, so writes made by the teardown aren't in it.
    int writes = 0;
    {
        RecordingStore probe;
        Launch game(probe);
        Session(game);
        writes = probe.attempts;
    }
    ASSERT_GT(writes, 10);
    // One new game for each possible first refusal, from the first write of the launch (n = 1) to
    // the last of the session. The disk stays full after that, so the session plays on with
    // nothing more being stored.
    for (int n = 1; n <= writes; ++n) {
        SCOPED_TRACE("the disk fills at write " + std::to_string(n));
        RecordingStore store;
        store.failFrom = n;
        // Captures from before the launch, since with a small n the one failure message may
        // already come while the game starts.
        Engine::Log::Capture log;
        Launch game(store);
        Session(game);
        EXPECT_TRUE(Model::Persistence::SavingFails());
        // What the store holds is some whole state.
        EXPECT_EQ(Unpaid(store.state, game), "");
        // Room again: the next save stores everything the game holds.
        store.failFrom = 0;
        // No new change is made here: the flush alone has to bring the store up to what the game
        // holds in memory.
        EXPECT_TRUE(Model::Persistence::Flush());
        EXPECT_FALSE(Model::Persistence::SavingFails());
        EXPECT_EQ(Unpaid(store.state, game), "");
        nlohmann::json player;
        ASSERT_TRUE(Parsed(store.state, "PlayerData", player));
        // Compared exactly, not within a tolerance: a stored number has to read back as the same
        // double.
        EXPECT_EQ(player["resources"]["Dollars"].get<double>(), game.Player().Resources().Dollars);
        EXPECT_EQ(player["totalResources"]["Dollars"].get<double>(), game.Player().TotalResources().Dollars);
        // Many writes were refused, yet one error line is expected for the whole outage and one
        // warning for its end.
        EXPECT_EQ(log.Count(Engine::Log::Level::Error, "Saving failed"), 1) << "told once";
        EXPECT_EQ(log.Count(Engine::Log::Level::Warning, "Saving works again"), 1);
    }
}

}  // namespace GORVEX_TEST_FILE
