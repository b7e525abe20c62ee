// A stored backpack as the player finds it on the HUD at the next start: a load within its
// capacity as stored, one beyond it cut down to a full load with each resource in proportion,
// amounts that are no number or below 0 emptied; each repair one warning, a sound load none.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "gameplay/characters/Backpack.h"
#include "gameplay/characters/CharacterStateMachine.h"
#include "ui/UiGame.h"

namespace GORVEX_TEST_FILE {

using namespace Tessaloom::Gorvex;
using UiTest::UiGame;

namespace {

std::string Hud(const std::string& path) { return std::string(UiTest::kGameScreen) + "/" + path; }

TEST(StoredBackpack, TheNextStartShowsTheLoadWithinItsCapacityAndRepairsTheRest) {
    // The test configuration's new player carries 10.
    struct Case {
        const char* name;
        const char* backpack;  // the stored "backpack" object
        int weight;            // carried after the start
        const char* dollars;   // shown on the backpack panel
        const char* meat;
        const char* repair;  // a fragment of the one warning, or "" for none
    };
    const Case cases[] = {
        {"at the capacity", R"({"loot":{"Dollars":30,"Meat":7},"weight":10})", 10, "30", "7", ""},
        {"just below it", R"({"loot":{"Dollars":30,"Meat":7},"weight":9})", 9, "30", "7", ""},
        {"just above it", R"({"loot":{"Dollars":30,"Meat":7},"weight":11})", 10, "27", "6",
         "\"backpack.weight\" is 11; over the capacity 10"},
        {"far above it", R"({"loot":{"Dollars":3000000,"Meat":7},"weight":2000000000})", 10, "0", "0",
         "over the capacity 10"},
        {"an amount below 0", R"({"loot":{"Dollars":-5,"Meat":7},"weight":4})", 4, "0", "7",
         "\"backpack.loot.Dollars\" is -5; set to 0"},
        {"an amount that is no number", R"({"loot":{"Dollars":NaN,"Meat":7},"weight":4})", 4, "0", "7",
         "\"backpack.loot.Dollars\" is NaN; set to 0"},
        {"a weight below 0", R"({"loot":{"Dollars":3},"weight":-1})", 0, "3", "0", "\"backpack.weight\" is -1; set to 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UiGame game({}, false);
        game.disk.Set("CharacterStatus", std::string(R"({"x":0,"z":0,"hp":100,"backpack":)") + c.backpack + "}");
        Engine::Log::Capture log;
        game.Step(2);
        const auto& backpack = game.meta->Character()->Backpack();
        EXPECT_EQ(backpack.MaxWeight(), 10);
        EXPECT_EQ(backpack.Weight(), c.weight);
        EXPECT_EQ(game.ui.TextOf(Hud("Backpack/Amounts/Dollars/Value")), c.dollars);
        EXPECT_EQ(game.ui.TextOf(Hud("Backpack/Amounts/Meat/Value")), c.meat);
        if (c.weight < 10) {
            EXPECT_EQ(game.ui.TextOf(Hud("Backpack/Bar/Text")), std::to_string(c.weight) + "/10");
        }
        const std::string repair = c.repair;
        EXPECT_EQ(log.Count(Engine::Log::Level::Warning, "is repaired"), repair.empty() ? 0 : 1);
        if (!repair.empty()) {
            EXPECT_EQ(log.Count(Engine::Log::Level::Warning, repair), 1) << repair;
        }
    }
}

}  // namespace

}  // namespace GORVEX_TEST_FILE
