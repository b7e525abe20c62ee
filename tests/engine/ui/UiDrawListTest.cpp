// What the screen shows, read from the draw list the renderer draws.
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/ui/UiSystem.h"

namespace GORVEX_TEST_FILE {

namespace {

using namespace UiTest;

// "Later" is created first, yet it comes last because its canvas has sorting order 10 while the
// fixture's canvas has 0. Within one canvas the order follows the tree, so "Shop" comes before
// "Settings", which sits inside the later sibling "Hud".
TEST(UiDrawList, ShowsTheActiveTreeInDrawingOrder) {
    UiScene s;
    int clicks = 0;
    RectTransform& popups = s.AddCanvas("Popups", 10);
    s.AddButton("Later", popups, {0, 0}, {100, 50}, clicks);
    s.AddButton("Shop", *s.canvas, {0, 0}, {100, 50}, clicks);
    RectTransform& hud = s.Box("Hud", *s.canvas, {0, 100}, {400, 100});
    s.AddButton("Settings", hud, {0, 0}, {100, 50}, clicks);

    EXPECT_EQ(s.ui.VisibleTexts(), (std::vector<std::string>{"Shop", "Settings", "Later"}))
        << "the canvas sorted above draws last, whatever the creation order";
    // Switching off the parent is enough to drop "Settings", as an inactive object hides its whole
    // subtree.
    hud.sceneObject().SetActive(false);
    EXPECT_EQ(s.ui.VisibleTexts(), (std::vector<std::string>{"Shop", "Later"}));
    // Here the object stays active and just its Canvas component is disabled, which still takes
    // "Later" off the screen.
    popups.sceneObject().GetComponent<Canvas>()->SetEnabled(false);
    EXPECT_EQ(s.ui.VisibleTexts(), (std::vector<std::string>{"Shop"}));
}

TEST(UiDrawList, CanvasGroupAlphaFadesEverythingBelowIt) {
    UiScene s;
    RectTransform& popup = s.Box("Popup", *s.canvas, {100, 100}, {400, 300});
    Image& panel = popup.sceneObject().AddComponent<Image>("panel", Engine::Color{0.2f, 0.3f, 0.5f, 0.8f});
    Text& title = CreateUiObject(s.scene, "Title", &popup.transform()).sceneObject().AddComponent<Text>("Settings", 30);
    CanvasGroup& group = popup.sceneObject().AddComponent<CanvasGroup>();
    // Builds a fresh draw list on each call, so it sees the latest SetAlpha, and takes the first
    // command whose source is the graphic's object. The fallback of -1 cannot be mistaken for an
    // alpha, not even for zero.
    auto alphaOf = [&](const Graphic& g) {
        for (const DrawCommand& c : s.scene.Service<UiSystem>().BuildDrawList().commands)
            if (c.source == &g.sceneObject()) return c.color.a;
        return -1.0f;  // not drawn
    };

    group.SetAlpha(0.5f);
    // The group multiplies the graphic's own alpha: 0.8 * 0.5 = 0.4. The title, whose colour is
    // left at its default, shows the group's 0.5 unchanged.
    EXPECT_FLOAT_EQ(alphaOf(panel), 0.4f);
    EXPECT_FLOAT_EQ(alphaOf(title), 0.5f);
    group.SetAlpha(0);
    EXPECT_EQ(alphaOf(panel), -1.0f) << "nothing is drawn at zero alpha";
    EXPECT_TRUE(s.ui.VisibleTexts().empty());
}

}  // namespace

}  // namespace GORVEX_TEST_FILE
