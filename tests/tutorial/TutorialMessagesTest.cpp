// The tutorial's message and an open popup on one screen: the message moves below (or above)
// the popup's panel where the screen has room, and waits unseen where it has none, so that it
// never hides the popup's title or price. The bundled content, a new player, a gate's dialog.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "content/GameConfigLoader.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "gameplay/buildings/GatesBuilding.h"
#include "gameplay/buildings/Map.h"
#include "support/StoreView.h"
#include "tutorial/TutorialGame.h"

namespace GORVEX_TEST_FILE {

using namespace Tessaloom::Gorvex;
using Engine::UI::Rect;

std::string Describe(const Rect& r) {
    return "[" + std::to_string(r.XMin()) + ", " + std::to_string(r.YMin()) + " .. " + std::to_string(r.XMax()) + ", " +
           std::to_string(r.YMax()) + "]";
}

// A new player walks past the first rocks to the deep mine's gate while the tutorial speaks.
TEST(TutorialMessages, AMessageKeepsClearOfTheGateDialogWhereTheScreenHasRoom) {
    const auto loaded = Content::LoadGameConfig(GORVEX_SOURCE_DATA_DIR);
    ASSERT_TRUE(loaded.Ok()) << loaded.problems.front();
    struct Screen {
        int width, height;
        bool room;  // for the message beside the dialog
    };
    const Screen screens[] = {{1280, 720, false}, {1024, 768, true}, {720, 1280, true}, {1170, 2532, true}};
    for (const Screen screen : screens) {
        SCOPED_TRACE(std::to_string(screen.width) + "x" + std::to_string(screen.height));
        Engine::MemoryPreferenceStore disk;
        TutorialTest::TutorialGame game(std::make_unique<TestSupport::StoreView>(disk), loaded.assets);
        game.world.scene.GetInput().screenWidth = screen.width;
        game.world.scene.GetInput().screenHeight = screen.height;
        auto* gate = dynamic_cast<Gameplay::Buildings::GatesBuilding*>(game.meta->Map()->FindBuilding("Gates_Deep"));
        ASSERT_NE(gate, nullptr);
        const auto dialogOpen = [&] {
            Engine::SceneObject* popup = game.world.scene.Find("OpenGatesPurchaseDialogPopup");
            return popup && popup->ActiveInHierarchy();
        };
        ASSERT_TRUE(game.pilot->WalkTo(gate->transform().Position() - Engine::Vector3(0, 0, 1.2f), 0.4f));
        game.pilot->Release();
        ASSERT_TRUE(game.pilot->WaitUntil(dialogOpen, 60));
        game.world.Frames(40);  // the dialog's opening animation
        ASSERT_TRUE(dialogOpen());
        auto* canvas = game.tutorial->GetTutorialCanvas();
        ASSERT_NE(canvas, nullptr);
        Engine::SceneObject* shown = nullptr;
        for (int i = 0; canvas->Message(i); ++i)
            if (canvas->Message(i)->sceneObject().ActiveInHierarchy()) shown = &canvas->Message(i)->sceneObject();
        ASSERT_NE(shown, nullptr) << "a message speaks on the way";
        const Rect panel =
            Engine::UI::RectOf(game.world.scene.Find("OpenGatesPurchaseDialogPopup")->transform().Find("Panel")->sceneObject())
                .ScreenRect();
        const Rect message = Engine::UI::RectOf(*shown).ScreenRect();
        const Rect both = panel.Intersect(message);
        const bool seen = shown->GetComponent<Engine::UI::CanvasGroup>()->Alpha() > 0;
        EXPECT_EQ(seen, screen.room) << shown->Name() << " " << Describe(message) << ", the dialog " << Describe(panel);
        if (seen) {
            EXPECT_TRUE(both.width <= 0.5f || both.height <= 0.5f)
                << shown->Name() << " " << Describe(message) << " covers the dialog " << Describe(panel);
        }
        EXPECT_GE(message.YMin(), 0) << Describe(message);
        EXPECT_LE(message.YMax(), static_cast<float>(screen.height)) << Describe(message);

        // Closed, the message is seen again in its place under the top edge.
        game.TapInPopup("OpenGatesPurchaseDialogPopup", "Panel/Close");
        ASSERT_TRUE(game.pilot->WaitUntil([&] { return !dialogOpen(); }, 60));
        game.world.Frames(2);
        EXPECT_GT(shown->GetComponent<Engine::UI::CanvasGroup>()->Alpha(), 0);
        const Rect after = Engine::UI::RectOf(*shown).ScreenRect();
        if (message.YMax() <= panel.YMin()) {
            EXPECT_GT(after.YMin(), message.YMax()) << "back up from under the dialog: " << Describe(after);
        } else {
            EXPECT_NEAR(after.YMax(), message.YMax(), 0.5f) << "where it was: " << Describe(after);
        }
    }
}

}  // namespace GORVEX_TEST_FILE
