// Every popup a building or a gate opens fits the screen it opens on, at a landscape, an
// upright and a 4:3 size: each visible widget's rectangle lies inside its panel (or the scroll
// view holding it) and inside the screen, and no text is wider (or, wrapped, taller) than its
// rectangle at the size it is drawn. The bundled content and interface, past the tutorial.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "content/GameConfigLoader.h"
#include "content/Game.h"
#include "controller/Meta.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UiTestDriver.h"
#include "engine/ui/Text.h"
#include "gameplay/buildings/GatesBuilding.h"
#include "gameplay/buildings/Map.h"
#include "gameplay/buildings/SpecBuilding.h"
#include "services/store/InAppStore.h"
#include "support/GameFixtures.h"
#include "support/StoreView.h"
#include "tutorial/FinishedTutorial.h"
#include "ui/Interface.h"
#include "ui/common/BasePopup.h"
#include "ui/common/ScreenController.h"

namespace GORVEX_TEST_FILE {

using namespace Tessaloom::Gorvex;
using Engine::UI::Rect;

constexpr float kSlack = 1.0f;  // pixels of rounding

struct Screen {
    int width, height;
};

// At the fixture's 320 dpi: a landscape window, a 360-point phone upright at 2x, a 4:3 tablet,
// a 390-point phone at 3x and the narrowest phones still met, 320 points at 2x.
constexpr Screen kScreens[] = {{1280, 720}, {720, 1280}, {1024, 768}, {1170, 2532}, {640, 1136}};

struct Game {
    Game(Screen size, std::shared_ptr<const Content::ConfigAssets> assets)
        : context((TutorialTest::WriteFinishedTutorial(disk, TutorialTest::FirstLaunchOf(GORVEX_SOURCE_DATA_DIR)),
                   std::make_unique<TestSupport::StoreView>(disk)),
                  assets) {
        std::string error;
        context.SetInterfaceLayout(UI::InterfaceLayout::Load(std::string(GORVEX_SOURCE_DATA_DIR) + "/ui/interface.json", error));
        EXPECT_TRUE(error.empty()) << error;
        auto& input = world.scene.GetInput();
        input.screenWidth = size.width;
        input.screenHeight = size.height;
        input.dpi = 320;
        meta = &Controller::BuildGame(world.scene, context);
        world.Frames(2);
    }
    ~Game() {
        world.scene.ApplicationPause(true);
        world.scene.Clear();
    }
    Engine::MemoryPreferenceStore disk;
    TestSupport::ClockedScene world;
    Controller::GameContext context;
    Meta::Meta* meta = nullptr;
};

bool Inside(const Rect& inner, const Rect& outer) {
    return inner.XMin() >= outer.XMin() - kSlack && inner.YMin() >= outer.YMin() - kSlack &&
           inner.XMax() <= outer.XMax() + kSlack && inner.YMax() <= outer.YMax() + kSlack;
}

std::string Describe(const Rect& r) {
    std::ostringstream s;
    s << "[" << r.XMin() << ", " << r.YMin() << " .. " << r.XMax() << ", " << r.YMax() << "]";
    return s.str();
}

std::string PathOf(const Engine::Transform& t, const Engine::Transform& root) {
    std::string path = t.sceneObject().Name();
    for (const Engine::Transform* p = t.Parent(); p && p != &root; p = p->Parent()) path = p->sceneObject().Name() + "/" + path;
    return path;
}

// Every problem of the popup's visible widgets, one line each.
void Check(const Engine::Transform& at, const Engine::Transform& popup, const Rect& bounds, const Rect& screen,
           std::vector<std::string>& problems) {
    for (const Engine::Transform* child : at.Children()) {
        const Engine::SceneObject& o = child->sceneObject();
        if (!o.ActiveInHierarchy()) continue;
        const auto* rt = o.GetComponent<Engine::UI::RectTransform>();
        if (!rt) continue;
        const Rect r = rt->ScreenRect();
        const std::string path = PathOf(*child, popup);
        const bool sized = r.width > 0.5f && r.height > 0.5f;
        // The close button sits on the panel's corner on purpose; it must still be on screen.
        const bool corner = o.Name() == "Close";
        if (sized && !corner && !Inside(r, bounds))
            problems.push_back(path + " " + Describe(r) + " leaves its panel " + Describe(bounds));
        if (sized && !Inside(r, screen)) problems.push_back(path + " " + Describe(r) + " leaves the screen");
        if (const auto* text = o.GetComponent<Engine::UI::Text>(); text && sized && !text->GetText().empty()) {
            const Engine::Vector2 size = rt->Size();
            const float scale = text->FittedFontSize(size) / text->FontSize();
            if (!text->Wrap() && text->PreferredWidth() * scale > size.x + kSlack)
                problems.push_back(path + " \"" + text->GetText() + "\" is " + std::to_string(text->PreferredWidth() * scale) +
                                   " wide in " + std::to_string(size.x));
            if (text->Wrap() && text->PreferredHeight() * scale > size.y + kSlack)
                problems.push_back(path + " \"" + text->GetText() + "\" is " + std::to_string(text->PreferredHeight() * scale) +
                                   " tall in " + std::to_string(size.y));
        }
        // What a scroll view holds is bounded by its viewport, not by the panel.
        if (const auto* scroll = o.GetComponent<Engine::UI::ScrollRect>(); scroll && scroll->Viewport())
            Check(*child, popup, scroll->Viewport()->ScreenRect(), screen, problems);
        else
            Check(*child, popup, bounds, screen, problems);
    }
}

std::vector<std::string> ProblemsOf(Engine::Scene& scene, const char* name, Screen size) {
    Engine::SceneObject* popup = scene.Find(name);
    if (!popup) return {std::string(name) + " did not open"};
    Engine::Transform* panel = popup->transform().Find("Panel");
    if (!panel) return {std::string(name) + " has no panel"};
    const Rect screen{0, 0, static_cast<float>(size.width), static_cast<float>(size.height)};
    std::vector<std::string> problems;
    const Rect bounds = Engine::UI::RectOf(panel->sceneObject()).ScreenRect();
    if (!Inside(bounds, screen)) problems.push_back("the panel " + Describe(bounds) + " leaves the screen");
    Check(*panel, popup->transform(), bounds, screen, problems);
    return problems;
}

void CloseAll(Game& game) {
    auto* screens = UI::Common::ScreenController::Instance();
    for (const auto& popup : screens->CurrentPopups())
        if (popup) popup->Close();
    game.world.Frames(40);
}

std::string Lines(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += "\n  " + l;
    return out;
}

TEST(PopupsFit, EveryBuildingAndGatePopupFitsLandscapeUprightAndFourThreeScreens) {
    const auto loaded = Content::LoadGameConfig(GORVEX_SOURCE_DATA_DIR);
    ASSERT_TRUE(loaded.Ok()) << loaded.problems.front();
    for (const Screen size : kScreens) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        Game game(size, loaded.assets);
        auto& player = *dynamic_cast<Model::Player*>(game.meta->Player());
        const auto& specs = loaded.assets->gameConfig->SpecsConfig();
        for (const auto& entry : game.meta->Map()->Buildings()) {
            if (auto* gate = dynamic_cast<Gameplay::Buildings::GatesBuilding*>(entry.Get())) {
                UI::BuildingPopups().ShowOpenGatesPurchaseDialog(gate->Cost(), player.Resources(), [] {}, [] {});
                game.world.Frames(40);
                const auto problems = ProblemsOf(game.world.scene, "OpenGatesPurchaseDialogPopup", size);
                EXPECT_TRUE(problems.empty()) << gate->Id() << "'s gate dialog:" << Lines(problems);
                CloseAll(game);
                continue;
            }
            auto* building = dynamic_cast<Gameplay::Buildings::SpecBuilding*>(entry.Get());
            if (!building) continue;
            UI::BuildingPopups().ShowBuildingPurchaseDialog(building->BuildingName(), building->BuildingDescription(),
                                                            building->IconPrefab(), building->Cost(), player.Resources(),
                                                            [] {}, [] {});
            game.world.Frames(40);
            auto problems = ProblemsOf(game.world.scene, "BuildingPurchaseIconDialogPopup", size);
            EXPECT_TRUE(problems.empty()) << building->Id() << "'s purchase dialog:" << Lines(problems);
            CloseAll(game);
            UI::BuildingPopups().ShowBaseBuildingPopup(player, [](float) {}, *building, specs);
            game.world.Frames(40);
            problems = ProblemsOf(game.world.scene, "BaseBuildingPopup", size);
            EXPECT_TRUE(problems.empty()) << building->Id() << "'s building popup:" << Lines(problems);
            CloseAll(game);
        }
    }
}

// Where a text's letters are drawn, in screen pixels: its measured size at the fitted font
// size, placed in its rectangle by its alignment.
Rect DrawnExtent(const Engine::UI::Text& text, const Engine::UI::RectTransform& rt) {
    const Rect r = rt.ScreenRect();
    const Engine::Vector2 size = rt.Size();
    const float scale = text.FittedFontSize(size) / text.FontSize();
    const float pixels = size.x > 0 ? r.width / size.x : 1;
    const float w = std::min(r.width, text.PreferredWidth() * scale * pixels);
    const float h = std::min(r.height, text.PreferredHeight() * scale * pixels);
    const Engine::Vector2 at = Engine::UI::AlignmentFraction(text.GetAlignment());
    return {r.x + (r.width - w) * at.x, r.y + (r.height - h) * (1 - at.y), w, h};
}

// Every visible text with where it is drawn; a text wider than its rectangle at its fitted
// size (cut, or squeezed out of sight) goes to `problems`.
void VisibleTexts(const Engine::Transform& at, const Engine::Transform& root,
                  std::vector<std::pair<std::string, Rect>>& out, std::vector<std::string>& problems) {
    for (const Engine::Transform* child : at.Children()) {
        const Engine::SceneObject& o = child->sceneObject();
        if (!o.ActiveInHierarchy()) continue;
        const auto* rt = o.GetComponent<Engine::UI::RectTransform>();
        const auto* text = o.GetComponent<Engine::UI::Text>();
        if (rt && text && !text->GetText().empty()) {
            const std::string name = PathOf(*child, root) + " \"" + text->GetText() + "\"";
            out.emplace_back(name, DrawnExtent(*text, *rt));
            const Engine::Vector2 size = rt->Size();
            const float wide = text->PreferredWidth() * text->FittedFontSize(size) / text->FontSize();
            if (!text->Wrap() && wide > size.x + kSlack)
                problems.push_back(name + " is " + std::to_string(wide) + " wide in " + std::to_string(size.x));
        }
        VisibleTexts(*child, root, out, problems);
    }
}

// The shop opened at its top once the store's prices have arrived; null when it did not open.
Engine::SceneObject* OpenShop(Game& game) {
    game.world.Frames(60);
    game.meta->OpenShop(true);
    game.world.Frames(45);
    return game.world.scene.Find("ShopScreen");
}

// No text of the shop is drawn over another one, or cut by its rectangle: an amount that runs
// under its card's free part reads as "1.2K+400", and one squeezed beside it is not seen at all.
TEST(PopupsFit, NoTextOfTheShopIsDrawnOverAnotherInLandscapeUprightAndFourThreeScreens) {
    const auto loaded = Content::LoadGameConfig(GORVEX_SOURCE_DATA_DIR);
    ASSERT_TRUE(loaded.Ok()) << loaded.problems.front();
    for (const Screen size : kScreens) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        Game game(size, loaded.assets);
        Engine::SceneObject* shop = OpenShop(game);
        ASSERT_NE(shop, nullptr);
        Engine::Transform* content = shop->transform().Find("Products/Content");
        ASSERT_NE(content, nullptr);
        std::vector<std::pair<std::string, Rect>> texts;
        std::vector<std::string> problems;
        VisibleTexts(*content, *content, texts, problems);
        ASSERT_GT(texts.size(), 10u);
        for (std::size_t i = 0; i < texts.size(); ++i)
            for (std::size_t j = i + 1; j < texts.size(); ++j) {
                const Rect both = texts[i].second.Intersect(texts[j].second);
                if (both.width > kSlack && both.height > kSlack)
                    problems.push_back(texts[i].first + " " + Describe(texts[i].second) + " and " + texts[j].first + " " +
                                       Describe(texts[j].second));
            }
        EXPECT_TRUE(problems.empty()) << "texts cut or drawn over each other:" << Lines(problems);
    }
}

// The store's own confirm sheet, opened by a gem pack's buy button in the shop: it names the
// pack as a player knows it, never by its store id, and keeps its texts inside it.
TEST(PopupsFit, TheStoreSheetNamesThePackAndFitsLandscapeUprightAndFourThreeScreens) {
    const auto loaded = Content::LoadGameConfig(GORVEX_SOURCE_DATA_DIR);
    ASSERT_TRUE(loaded.Ok()) << loaded.problems.front();
    for (const Screen size : kScreens) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        Game game(size, loaded.assets);
        Engine::SceneObject* shop = OpenShop(game);
        ASSERT_NE(shop, nullptr);
        Engine::Transform* packs = shop->transform().Find("Products/Content/GemsProducts");
        ASSERT_NE(packs, nullptr);
        ASSERT_GT(packs->ChildCount(), 0);
        Engine::Transform* buy = packs->Children().front()->Find("BuyButton");
        ASSERT_NE(buy, nullptr);
        Engine::UI::UiTestDriver ui(game.world.scene);
        ui.Tap(Engine::UI::RectOf(buy->sceneObject()).ScreenRect().Center());
        game.world.Frames(2);

        const auto* store = game.world.scene.FindComponent<Services::InAppStore>();
        ASSERT_NE(store, nullptr);
        ASSERT_TRUE(store->IsSheetShown()) << "the buy button opens the store's sheet";
        const auto& pack = loaded.assets->gameConfig->ShopConfig().HardMoneyProducts().front();
        const std::string title = ui.TextOf("Purchasing/StoreSheet/Panel/Title");
        EXPECT_EQ(title, "Buy " + std::to_string(pack.GemsAmount()) + " gems?");
        EXPECT_EQ(title.find(pack.ProductId()), std::string::npos) << title;
        const auto problems = ProblemsOf(game.world.scene, "StoreSheet", size);
        EXPECT_TRUE(problems.empty()) << "the store's sheet:" << Lines(problems);
        ui.Click("Purchasing/StoreSheet/Panel/Cancel");
        EXPECT_FALSE(store->IsSheetShown());
    }
}

}  // namespace GORVEX_TEST_FILE
