// The building and gates popups on a small world with one upgrades building, pressed like a
// player would.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Guard.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTestDriver.h"
#include "gameplay/buildings/BuildingsFixture.h"
#include "gameplay/buildings/SpecBuilding.h"
#include "ui/Interface.h"
#include "ui/common/ScreenController.h"
#include "ui/components/SpecView.h"
#include "ui/popups/BuildingPopups.h"
#include "ui/popups/IBuildingPopups.h"

namespace GORVEX_TEST_FILE {

using namespace Tessaloom::Gorvex;
using Model::Loot;
using Model::SpecType;

namespace {

// The full path from the root, as the UI driver's TextOf needs it. Scene().Find is given the bare
// object name instead.
constexpr const char* kPopup = "Canvas/Popups/BaseBuildingPopup";

// A buildings world with the whole interface and one finished building of three specs. Tests open
// a popup, let its frames run, and then press points on the screen instead of calling buttons.
// State such as the viewSpecs may be changed between construction and ShowPopup, which reads it.
struct PopupWorld : TestSupport::BuildingsWorld {
    PopupWorld() {
        // The size is set before the interface is built. Fixed screen points in the tests, such as
        // the tap beside a dialog, count on 1280 x 720.
        scene().GetInput().screenWidth = 1280;
        scene().GetInput().screenHeight = 720;
        // Gives the icon name used by the specs below a template of its own. Names that are not
        // registered take the other route, an image of the sprite.
        scene().RegisterTemplate("Test/SpecIcon", [](Engine::Scene& s) -> Engine::SceneObject& {
            return Engine::UI::CreateUiObject(s, "SpecIcon").sceneObject();
        });
        Configuration::SpecsConfig::Fields f;
        // These numbers come back in the texts the tests expect: 10 levels per building level
        // gives "3/10" after three upgrades, and an increase of 0.25 gives "+25%".
        f.specLevelsPerBuildingLevel = 10;
        f.maxBuildingsLevel = 5;
        f.buildingLevelUpIncrease = 0.25f;
        f.buttonTextUpgrade = "Upgrade";
        f.buttonTextMax = "MAX";
        for (auto [type, name] : {std::pair{SpecType::MaxHp, "Health"}, std::pair{SpecType::CritChance, "Critical"},
                                  std::pair{SpecType::MovementSpeed, "Speed"}}) {
            Configuration::SpecViewInfo::Fields info;
            info.type = type;
            info.name = name;
            info.description = std::string(name) + " up";
            info.prefabIcon = "Test/SpecIcon";
            f.specViewInfos.emplace_back(info);
        }
        viewSpecs = Configuration::SpecsConfig(f);
        UI::BuildInterface(scene());
        auto content = Upgrades("ShopB", {{SpecType::MaxHp, 1}, {SpecType::CritChance, 1}, {SpecType::MovementSpeed, 1}});
        content.isBuilt = true;
        content.texts.buildingName = "Forge";
        content.texts.buildingGoalText = "+{0}% to everything";
        building = &Make<Gameplay::Buildings::SpecBuilding>(content);
        world.Frames(1);
    }
    Engine::Scene& scene() { return world.scene; }

    // Opens the popup for the one building and runs 20 frames, so that the opening is done before
    // a test measures or presses anything. Each closing adds the seconds it was told to
    // closedAfter. The returned reference points at a component in the scene and holds only while
    // the popup exists.
    UI::Popups::BaseBuildingPopup& ShowPopup() {
        UI::BuildingPopups().ShowBaseBuildingPopup(*player, [this](float d) { closedAfter.push_back(d); }, *building,
                                                   viewSpecs);
        world.Frames(20);
        return *scene().Find("BaseBuildingPopup")->GetComponent<UI::Popups::BaseBuildingPopup>();
    }
    // Follows a path through direct children only, starting at the given object, so equal names in
    // different rows do not get mixed up. "Buy/UpgradeButton" first looks for "Buy" under the row
    // and then for "UpgradeButton" under that. If several children share a name the last one is
    // taken; a missing one throws with the name of the part that was not found.
    static Engine::SceneObject& ChildAt(Engine::SceneObject& object, const std::string& path) {
        Engine::SceneObject* at = &object;
        std::size_t from = 0;
        while (from <= path.size()) {
            // After the last slash find returns npos, which min turns into the path's length. The
            // last name then ends there, and `from` lands one past the length, which ends the
            // loop.
            const std::size_t slash = std::min(path.find('/', from), path.size());
            const std::string name = path.substr(from, slash - from);
            Engine::SceneObject* next = nullptr;
            for (Engine::Transform* child : at->transform().Children())
                if (child->sceneObject().Name() == name) next = &child->sceneObject();
            if (!next) throw Engine::ArgumentException("no " + name);
            at = next;
            from = slash + 1;
        }
        return *at;
    }
    // Taps the middle of the object as it lies on the screen, so the press has to get through the
    // interface as a player's would, and a button that refuses input stays unpressed.
    void Press(Engine::SceneObject& object) { ui.Tap(Engine::UI::RectOf(object).ScreenRect().Center()); }

    Configuration::SpecsConfig viewSpecs;
    Gameplay::Buildings::SpecBuilding* building = nullptr;
    Engine::UI::UiTestDriver ui{world.scene};
    std::vector<float> closedAfter;
};

// The object at the path must carry a Text component.
std::string TextAt(Engine::SceneObject& row, const std::string& path) {
    return PopupWorld::ChildAt(row, path).GetComponent<Engine::UI::Text>()->GetText();
}

TEST(BuildingPopup, ShowsARowPerSpecInTheBuildingsOrderWithItsValuesAndShrinksTheTallPanel) {
    PopupWorld w;
    UI::Popups::BaseBuildingPopup& popup = w.ShowPopup();
    ASSERT_EQ(popup.SpecViews().size(), 3u);
    std::vector<std::string> titles;
    for (auto* row : popup.SpecViews()) titles.push_back(TextAt(row->sceneObject(), "Title"));
    // Rows are matched by position, so index 0 is health, 1 is critical and 2 is speed in the
    // checks that follow.
    EXPECT_EQ(titles, (std::vector<std::string>{"Health", "Critical", "Speed"}));
    EXPECT_EQ(w.ui.TextOf(std::string(kPopup) + "/Panel/Header/Title"), "Forge");
    EXPECT_EQ(w.ui.TextOf(std::string(kPopup) + "/Panel/Info/Goal"), "+25% to everything");

    Engine::SceneObject& crit = popup.SpecViews()[1]->sceneObject();
    Engine::SceneObject& speed = popup.SpecViews()[2]->sceneObject();
    // A chance is shown as a percentage, while speed is a plain number. Checking only the last
    // character keeps the test free of the balance values.
    EXPECT_EQ(TextAt(crit, "From").back(), '%');
    EXPECT_EQ(TextAt(crit, "To").back(), '%');
    EXPECT_NE(TextAt(speed, "From").back(), '%');

    // Rows of 112 with 10 between them and 8 of padding above, in the 266 the panel keeps
    // around them (its title bar, the header and the margin under the rows): the last row
    // ends inside the panel.
    EXPECT_FLOAT_EQ(Engine::UI::RectOf(PopupWorld::ChildAt(popup.sceneObject(), "Panel")).Size().y,
                    266 + 8 + 112 * 3 + 10 * 2);
}

TEST(BuildingPopup, UpgradingASpecRefreshesTheHeaderAndTheOtherRowsAndKeepsOneIcon) {
    PopupWorld w;
    // Enough of the first two resources that no upgrade below can fail for lack of money.
    w.SetResources(Loot(1e6, 1e6, 0, 0));
    UI::Popups::BaseBuildingPopup& popup = w.ShowPopup();
    std::vector<int> before;
    // Opening may already have refreshed the rows, so the counts are compared with these and not
    // with zero.
    for (auto* row : popup.SpecViews()) before.push_back(row->Updates());
    const std::string progress = w.ui.TextOf(std::string(kPopup) + "/Panel/Info/Progress/Text");

    // The same row object is pressed three times: an upgrade refreshes rows in place, so this
    // reference stays good throughout.
    Engine::SceneObject& health = popup.SpecViews()[0]->sceneObject();
    for (int i = 0; i < 3; ++i) w.Press(PopupWorld::ChildAt(health, "Buy/UpgradeButton"));
    EXPECT_EQ(w.building->Specs()[0].second->Level(), 3);
    EXPECT_EQ(TextAt(health, "Level"), "3/10");
    EXPECT_NE(w.ui.TextOf(std::string(kPopup) + "/Panel/Info/Progress/Text"), progress);
    for (std::size_t i = 0; i < popup.SpecViews().size(); ++i)
        EXPECT_EQ(popup.SpecViews()[i]->Updates() - before[i], 3) << "row " << i << " refreshed once per upgrade";
    // A refresh that added an icon without removing the old one would leave more than one child
    // here after three upgrades.
    EXPECT_EQ(PopupWorld::ChildAt(health, "Icon").transform().Children().size(), 1u);
}

TEST(BuildingPopup, ClosingReportsTheClosingAnimationLength) {
    PopupWorld w;
    UI::Popups::BaseBuildingPopup& popup = w.ShowPopup();
    w.Press(PopupWorld::ChildAt(popup.sceneObject(), "Panel/Close"));
    ASSERT_EQ(w.closedAfter.size(), 1u);
    // The interface was built without a layout of its own, so the default layout's closing time is
    // the one to expect. The callback receives that time so its owner can wait for the animation.
    EXPECT_FLOAT_EQ(w.closedAfter[0], UI::InterfaceLayout{}.popupCloseSeconds);
}

// The price is 100 of the first resource. With 100 the Build button purchases and does not cancel;
// with 99 the press does nothing, not even cancel; the close button and the area around the panel
// cancel without purchasing.
TEST(BuildingPurchaseDialog, BuildsOnlyThroughItsButtonAndCancelsOtherwise) {
    struct Case {
        const char* press;
        Loot stock;
        int purchased, cancelled;
    };
    for (const Case& c : {Case{"Panel/BuildButton", Loot(100, 0, 0, 0), 1, 0},
                          Case{"Panel/BuildButton", Loot(99, 0, 0, 0), 0, 0},  // not affordable: no press
                          Case{"Panel/Close", Loot(100, 0, 0, 0), 0, 1}, Case{"CloseArea", Loot(100, 0, 0, 0), 0, 1}}) {
        SCOPED_TRACE(std::string(c.press) + " with " + std::to_string(c.stock.Dollars));
        // A new world for each case, so no dialog or callback is left over from the one before.
        PopupWorld w;
        int purchased = 0, cancelled = 0;
        UI::BuildingPopups().ShowBuildingPurchaseDialog("Forge", "Makes you stronger", "Test/SpecIcon",
                                                        Loot(100, 0, 0, 0), c.stock, [&] { ++purchased; },
                                                        [&] { ++cancelled; });
        w.world.Frames(20);
        Engine::SceneObject& dialog = *w.scene().Find("BuildingPurchaseIconDialogPopup");
        EXPECT_EQ(PopupWorld::ChildAt(dialog, "Panel/Icon").transform().Children().size(), 1u);
        // This case is tapped at a fixed point near the left edge, half way up the 720 high
        // screen, beside the panel. Its string only marks the case and is not looked up as a path.
        if (std::string(c.press) == "CloseArea") w.ui.Tap({30, 360});
        else w.Press(PopupWorld::ChildAt(dialog, c.press));
        EXPECT_EQ(purchased, c.purchased);
        EXPECT_EQ(cancelled, c.cancelled);
    }
}

// The bundled content names sprites for these icons; a name without a template of its own
// becomes an image of that sprite instead of failing the popup.
TEST(BuildingPopupIcons, ANameWithoutATemplateShowsTheSpriteOfThatName) {
    PopupWorld w;
    UI::BuildingPopups().ShowBuildingPurchaseDialog("Forge", "Makes you stronger", "icon_armory", Loot(100, 0, 0, 0),
                                                    Loot(0, 0, 0, 0), [] {}, [] {});
    w.world.Frames(20);
    Engine::SceneObject& icon = PopupWorld::ChildAt(*w.scene().Find("BuildingPurchaseIconDialogPopup"), "Panel/Icon");
    ASSERT_EQ(icon.transform().Children().size(), 1u);
    auto* image = icon.transform().Children()[0]->sceneObject().GetComponent<Engine::UI::Image>();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->Sprite(), "icon_armory");
    // The image fills the icon's slot exactly, whatever size the sprite itself has.
    EXPECT_EQ(Engine::UI::RectOf(icon.transform().Children()[0]->sceneObject()).Size(),
              Engine::UI::RectOf(icon).Size());

    Configuration::SpecsConfig::Fields f;
    f.specLevelsPerBuildingLevel = 10;
    f.maxBuildingsLevel = 5;
    for (SpecType type : {SpecType::MaxHp, SpecType::CritChance, SpecType::MovementSpeed}) {
        Configuration::SpecViewInfo::Fields info;
        info.type = type;
        info.name = "Row";
        // Only the first row names a sprite; the other two use the registered template, so both
        // kinds of icon are built in one popup.
        info.prefabIcon = type == SpecType::MaxHp ? "spec_icon_health" : "Test/SpecIcon";
        f.specViewInfos.emplace_back(info);
    }
    w.viewSpecs = Configuration::SpecsConfig(f);
    UI::Popups::BaseBuildingPopup& popup = w.ShowPopup();
    const int errors = Engine::GuardedExceptionCount();
    Engine::SceneObject& row = popup.SpecViews()[0]->sceneObject();
    ASSERT_EQ(PopupWorld::ChildAt(row, "Icon").transform().Children().size(), 1u);
    // The image object carries the sprite's name, which is why the path can find it.
    EXPECT_EQ(PopupWorld::ChildAt(row, "Icon/spec_icon_health").GetComponent<Engine::UI::Image>()->Sprite(),
              "spec_icon_health");
    EXPECT_EQ(Engine::GuardedExceptionCount(), errors);
}

// A successful opening also runs the cancel callback, second. Code that passes these callbacks
// must therefore not take a cancel to mean that the gates stayed shut.
TEST(OpenGatesDialog, OpeningRunsTheOpenCallbackThenTheCancelCallback) {
    PopupWorld w;
    std::vector<std::string> calls;
    UI::BuildingPopups().ShowOpenGatesPurchaseDialog(Loot(0, 0, 5, 0), Loot(0, 0, 5, 0),
                                                     [&] { calls.push_back("open"); },
                                                     [&] { calls.push_back("cancel"); });
    w.world.Frames(20);
    w.Press(PopupWorld::ChildAt(*w.scene().Find("OpenGatesPurchaseDialogPopup"), "Panel/OpenButton"));
    EXPECT_EQ(calls, (std::vector<std::string>{"open", "cancel"}));
}

// A button that cannot act looks the same in every popup: an unaffordable gate's Open
// button carries the grey overlay the unaffordable Build button carries; an affordable one
// neither.
TEST(OpenGatesDialog, AnUnaffordableOpenButtonLooksDisabledAsTheBuildButtonDoes) {
    struct Case {
        const char* name;
        Loot wallet;
        bool disabled;
    };
    // The price is 5: a wallet of 4 is one short, and exactly 5 is already enough, so the limit
    // itself counts as affordable.
    const Case cases[] = {{"one coin short", Loot(0, 0, 4, 0), true}, {"just enough", Loot(0, 0, 5, 0), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PopupWorld w;
        UI::BuildingPopups().ShowOpenGatesPurchaseDialog(Loot(0, 0, 5, 0), c.wallet, [] {}, [] {});
        // Both dialogs are open at once with the same price and wallet. Neither is pressed, only
        // looked at, so it does not matter which one lies on top.
        UI::BuildingPopups().ShowBuildingPurchaseDialog("Armory", "", "", Loot(0, 0, 5, 0), c.wallet, [] {}, [] {});
        w.world.Frames(20);
        auto overlayShown = [&](const char* popup, const char* button) {
            Engine::SceneObject& b = PopupWorld::ChildAt(*w.scene().Find(popup), button);
            // The overlay object exists in both states and is only switched on or off; ChildAt
            // would throw if it were missing.
            return PopupWorld::ChildAt(b, "Overlay").ActiveInHierarchy();
        };
        EXPECT_EQ(overlayShown("OpenGatesPurchaseDialogPopup", "Panel/OpenButton"), c.disabled);
        EXPECT_EQ(overlayShown("BuildingPurchaseIconDialogPopup", "Panel/BuildButton"), c.disabled);
    }
}

}  // namespace

}  // namespace GORVEX_TEST_FILE
