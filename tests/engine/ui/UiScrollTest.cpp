// Scroll views: a drag moves the content with the finger, the content stays
// inside the viewport, and a drag over a row does not click it.
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollRect.h"

namespace GORVEX_TEST_FILE {

namespace {

using namespace UiTest;

// A 300 x 300 viewport at (100, 100) over a column of nine 100-unit rows.
struct ShopList {
    UiScene s;
    // All nine rows count into this one number, so a test learns that a row was clicked, not which
    // one.
    int clicks = 0;
    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;

    ShopList() {
        RectTransform& view = s.Box("Products", *s.canvas, {100, 100}, {300, 300});
        view.sceneObject().AddComponent<Image>("panel");
        view.sceneObject().AddComponent<RectMask>();
        scroll = &view.sceneObject().AddComponent<ScrollRect>();
        // The position tests compare exact values after the finger lifts, which holds only if the
        // content stops where the drag left it. The glide test switches inertia back on.
        scroll->SetInertia(false);
        content = &CreateUiObject(s.scene, "Content", &view.transform(), {0, 0});
        // Anchored along the top edge and with its pivot there, the content grows downwards as
        // rows are added. Its anchored y is 0 with the first row at the top and rises as the list
        // scrolls down.
        content->SetAnchors({0, 1}, {1, 1});
        content->SetPivot({0.5f, 1});
        content->SetSizeDelta({0, 0});
        auto& column = content->sceneObject().AddComponent<VerticalLayoutGroup>();
        column.SetChildForceExpand(true, false);
        // Only the height is fitted, 9 x 100 = 900; the width stays with the anchors, the 300 of
        // the viewport. The scroll range the tests rely on is therefore 900 - 300 = 600.
        content->sceneObject().AddComponent<ContentSizeFitter>().SetFit(FitMode::Unconstrained, FitMode::PreferredSize);
        for (int i = 0; i < 9; ++i) {
            Button& row = s.AddButton("Row" + std::to_string(i), *content, {0, 0}, {300, 100}, clicks);
            row.sceneObject().AddComponent<LayoutElement>().SetPreferredSize(-1, 100);
        }
        scroll->SetContent(content);
        // One step before the test body, so that the layout has settled and positions are taken
        // from a list of full height.
        s.ui.Step();
    }
};

TEST(UiScroll, DragMovesTheContentWithTheFingerWithoutClicking) {
    ShopList list;
    EXPECT_EQ(list.content->Size().y, 900) << "the content grew to its rows";
    const Vector2 start = list.s.ui.CenterOf("Canvas/Products/Content/Row1");
    list.s.ui.Press(start);
    list.s.ui.MoveTo(start + Vector2(0, 80));
    list.s.ui.MoveTo(start + Vector2(0, 150));
    // The content has covered the whole distance from the press, 80 and then 70 more; nothing is
    // lost to the recognition of the drag.
    EXPECT_FLOAT_EQ(list.content->AnchoredPosition().y, 150) << "the rows follow the finger up";
    EXPECT_TRUE(list.scroll->IsDragging());
    // Row1 has travelled with the finger, so the release comes over the same row as the press.
    // Only the drag itself can keep this from counting as a click.
    list.s.ui.Release();
    EXPECT_EQ(list.clicks, 0) << "the row under the finger was dragged, not pressed";
    EXPECT_FLOAT_EQ(list.content->AnchoredPosition().y, 150);

    // Row3 lies 300 to 400 below the top of the content, just outside the viewport at first.
    // Scrolled by 150 it lies at 150 to 250 and can be tapped.
    list.s.ui.Click("Canvas/Products/Content/Row3");
    EXPECT_EQ(list.clicks, 1) << "a tap on a row scrolled into view presses it";
}

TEST(UiScroll, ContentStaysInsideTheViewport) {
    ShopList list;
    const Vector2 middle{250, 250};
    // Far more than the range of 600, so the end position comes from the limit and not from the
    // length of the drag.
    list.s.ui.Drag(middle, middle + Vector2(0, 2000));
    EXPECT_FLOAT_EQ(list.content->AnchoredPosition().y, 600) << "the last row stops at the bottom edge";
    list.s.ui.Drag(middle, middle - Vector2(0, 2000));
    EXPECT_FLOAT_EQ(list.content->AnchoredPosition().y, 0) << "the first row stops at the top edge";
    list.s.ui.Drag(middle, middle + Vector2(400, 0));
    EXPECT_EQ(list.content->AnchoredPosition().x, 0) << "a vertical list does not move sideways";
}

// A mouse wheel or a touchpad scrolls the list the pointer hovers, a step at a time, and keeps
// it inside the viewport; away from the list it does nothing.
TEST(UiScroll, AWheelOverTheListScrollsItAndAWheelElsewhereDoesNot) {
    struct Case {
        const char* name;
        Vector2 hover;
        Vector2 scroll;
        float expected;  // the content's position after one frame of it
    };
    // Taken from the class, so the expected values follow a change of the step. The long turn
    // below still needs 100 steps to cover the range of 600, so a step under 6 would break that
    // case.
    const float step = ScrollRect::kWheelStep;
    const Case cases[] = {
        {"towards the user: further down the list", {250, 250}, {0, -1}, step},
        {"a touchpad's fraction of a step", {250, 250}, {0, -0.5f}, step * 0.5f},
        {"away from the user at the top: stays", {250, 250}, {0, 1}, 0},
        {"a long turn: stops with the last row at the bottom", {250, 250}, {0, -100}, 600},
        {"beside the list", {450, 250}, {0, -1}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new list for each case, so that every expected value is counted from position 0.
        ShopList list;
        auto& input = list.s.scene.GetInput();
        input.hover = c.hover;
        input.scroll = c.scroll;
        list.s.scene.Frame(1.0 / 60.0);
        input.scroll = {0, 0};
        EXPECT_FLOAT_EQ(list.content->AnchoredPosition().y, c.expected);
    }
}

TEST(UiScroll, ReleasedDragGlidesToAStopWithInertia) {
    ShopList list;
    list.scroll->SetInertia(true);
    const Vector2 middle{250, 200};
    // A drag of 120 leaves most of the range of 600 free, so the glide has room before it meets
    // the bottom limit.
    list.s.ui.Drag(middle, middle + Vector2(0, 120), 4);
    const float released = list.content->AnchoredPosition().y;
    list.s.ui.Step(600);
    const float stopped = list.content->AnchoredPosition().y;
    EXPECT_GT(stopped, released) << "it glides on";
    EXPECT_LE(stopped, 600);
    // The comparison after these extra steps is exact: the speed has to reach zero, not just
    // become small.
    list.s.ui.Step(10);
    EXPECT_EQ(list.content->AnchoredPosition().y, stopped) << "and comes to rest";
}

}  // namespace

}  // namespace GORVEX_TEST_FILE
