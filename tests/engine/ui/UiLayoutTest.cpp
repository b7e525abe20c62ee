// Where rectangles end up: anchors and pivots on two screens, Transform scale
// on top of layout, layout groups, size fitters.
#include <gtest/gtest.h>

#include <vector>

#include "UiFixture.h"
#include "engine/ui/Layout.h"
#include "engine/ui/TextMetrics.h"

namespace GORVEX_TEST_FILE {

namespace {

using namespace UiTest;

// Compares field by field within a hundredth of a pixel, so float rounding in scaled or centred
// layouts does not fail a test, and the message names the case and the rectangle.
void ExpectRect(const Rect& actual, const Rect& expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 0.01f) << what;
    EXPECT_NEAR(actual.y, expected.y, 0.01f) << what;
    EXPECT_NEAR(actual.width, expected.width, 0.01f) << what;
    EXPECT_NEAR(actual.height, expected.height, 0.01f) << what;
}

TEST(UiLayout, AnchorsAndPivotPlaceRectanglesOnEveryScreen) {
    struct Case {
        const char* name;
        // The anchored position places the pivot relative to the anchors, and the size delta is
        // added to the span between them. The strip along the top spans 1280 and has a delta of
        // -40, so it is 1240 wide; its centre at 640 puts the left edge at 20, and its top at 720
        // - 8 puts the bottom at 652.
        Vector2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
        Rect landscape;  // 1280 x 720: the reference resolution, one pixel per unit
        Rect portrait;   // 720 x 1280: the canvas scales by 1 and becomes tall
        // The canvas still measures 1280 x 720 units here, so these are the landscape numbers
        // doubled: the button at (1060, 630) goes to (2120, 1260).
        Rect large;      // 2560 x 1440: twice the reference, two pixels per unit
    };
    const Case cases[] = {
        {"top-right button", {1, 1}, {1, 1}, {1, 1}, {200, 80}, {-20, -10},
         {1060, 630, 200, 80}, {500, 1190, 200, 80}, {2120, 1260, 400, 160}},
        {"bottom-centre bar", {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {300, 50}, {0, 24},
         {490, 24, 300, 50}, {210, 24, 300, 50}, {980, 48, 600, 100}},
        {"strip along the top", {0, 1}, {1, 1}, {0.5f, 1}, {-40, 60}, {0, -8},
         {20, 652, 1240, 60}, {20, 1212, 680, 60}, {40, 1304, 2480, 120}},
        {"centred, pivot at its lower left", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100}, {10, 20},
         {650, 380, 100, 100}, {370, 660, 100, 100}, {1300, 760, 200, 200}},
    };
    for (const Case& c : cases) {
        for (auto [width, height, expected] : {std::tuple{1280, 720, c.landscape}, std::tuple{720, 1280, c.portrait},
                                                std::tuple{2560, 1440, c.large}}) {
            UiScene s(width, height);
            RectTransform& rt = CreateUiObject(s.scene, "Box", &s.canvas->transform());
            rt.SetAnchors(c.anchorMin, c.anchorMax);
            rt.SetPivot(c.pivot);
            rt.SetSizeDelta(c.sizeDelta);
            rt.SetAnchoredPosition(c.anchoredPosition);
            ExpectRect(rt.ScreenRect(), expected, std::string(c.name) + " at " + std::to_string(width) + "x" +
                                                      std::to_string(height));
        }
    }
}

// A phone's notch, rounded corners and home indicator: a root canvas lays its children out
// inside the screen's safe area, so what is anchored to an edge keeps clear of them.
TEST(UiLayout, RootCanvasesKeepInsideTheSafeArea) {
    struct Case {
        const char* name;
        // The order is left, top, right, bottom, unlike the padding of layout groups further down.
        // In the turned case the safe area runs from 60 to 1260: the button's left edge is 1260 -
        // 20 - 200 = 1040, and the bar is centred on 660, which starts it at 510.
        Engine::Input::Insets insets;  // pixels; one canvas unit per pixel here
        Rect topRight, bottomCentre;
    };
    const Case cases[] = {
        {"no insets", {}, {1060, 630, 200, 80}, {490, 24, 300, 50}},
        {"a notch at the top", {0, 40, 0, 0}, {1060, 590, 200, 80}, {490, 24, 300, 50}},
        {"turned: notch and corners left and right", {60, 0, 20, 0}, {1040, 630, 200, 80}, {510, 24, 300, 50}},
        {"a home indicator at the bottom", {0, 0, 0, 30}, {1060, 630, 200, 80}, {490, 54, 300, 50}},
        {"insets as wide as the screen: ignored", {700, 0, 600, 0}, {1060, 630, 200, 80}, {490, 24, 300, 50}},
    };
    for (const Case& c : cases) {
        UiScene s;
        // The insets are set after the canvas exists and no frame is stepped before the rectangles
        // are read, so anchored rectangles have to follow the input as it is at the time of
        // asking.
        s.scene.GetInput().safeArea = c.insets;
        RectTransform& button = CreateUiObject(s.scene, "Button", &s.canvas->transform());
        button.SetAnchors({1, 1}, {1, 1});
        button.SetPivot({1, 1});
        button.SetSizeDelta({200, 80});
        button.SetAnchoredPosition({-20, -10});
        RectTransform& bar = CreateUiObject(s.scene, "Bar", &s.canvas->transform());
        bar.SetAnchors({0.5f, 0}, {0.5f, 0});
        bar.SetPivot({0.5f, 0});
        bar.SetSizeDelta({300, 50});
        bar.SetAnchoredPosition({0, 24});
        ExpectRect(button.ScreenRect(), c.topRight, std::string(c.name) + ": top-right button");
        ExpectRect(bar.ScreenRect(), c.bottomCentre, std::string(c.name) + ": bottom-centre bar");
    }
}

// The insets change as a phone turns: a layout group across the screen places its children
// anew for the narrower safe area (here one kept at the right end).
TEST(UiLayout, ChangedInsetsLayTheTreeOutAgain) {
    UiScene s;
    RectTransform& row = CreateUiObject(s.scene, "Row", &s.canvas->transform());
    row.Stretch();
    auto& group = row.sceneObject().AddComponent<HorizontalLayoutGroup>();
    // The group neither sizes nor spreads the child, so it stays 100 x 100 and the alignment alone
    // decides its place.
    group.SetChildControlSize(false, false);
    group.SetChildForceExpand(false, false);
    group.SetChildAlignment(Alignment::UpperRight);
    RectTransform& right = CreateUiObject(s.scene, "Right", &row.transform(), {100, 100});
    s.ui.Step();
    ExpectRect(right.ScreenRect(), {1180, 620, 100, 100}, "without insets");
    // Nothing in the tree is touched, just the input, so the layout pass has to notice the new
    // safe area by itself. The right edge moves in by 30 and the top by 40, taking the child from
    // (1180, 620) to (1150, 580); the left inset narrows the row without moving it.
    s.scene.GetInput().safeArea = {50, 40, 30, 0};
    s.ui.Step();
    ExpectRect(right.ScreenRect(), {1150, 580, 100, 100}, "with a notch at the top and corners at the sides");
}

TEST(UiLayout, StretchInsetsFollowTheParent) {
    UiScene s;
    RectTransform& panel = s.Box("Panel", *s.canvas, {100, 50}, {400, 300});
    RectTransform& inner = CreateUiObject(s.scene, "Inner", &panel.transform());
    // The insets come as left, bottom, right, top: x = 100 + 10, y = 50 + 20, width = 400 - 10 -
    // 30 = 360 and height = 300 - 20 - 40 = 240.
    inner.Stretch(10, 20, 30, 40);
    ExpectRect(inner.ScreenRect(), {110, 70, 360, 240}, "inset");
    // The panel's pivot is its lower-left corner, so it grows to the right and the inner rectangle
    // gains the same 200 units of width without a frame in between.
    panel.SetSizeDelta({600, 300});
    ExpectRect(inner.ScreenRect(), {110, 70, 560, 240}, "after the parent grew");
}

TEST(UiLayout, TransformScaleShrinksAboutThePivotAndLeavesLayoutAlone) {
    UiScene s;
    RectTransform& button = s.Box("Button", *s.canvas, {100, 100}, {200, 100});
    // The anchored position places the pivot, so moving the pivot to the centre needs the position
    // raised by half the size, 100 and 50, to keep the button where it was.
    button.SetPivot({0.5f, 0.5f});
    button.SetAnchoredPosition({200, 150});  // centre at (200, 150)
    RectTransform& icon = s.Box("Icon", button, {0, 0}, {50, 50});  // lower-left corner of the button

    button.transform().SetLocalScale({0.5f, 0.5f, 1});
    // Half of 200 x 100 about the centre (200, 150) starts at (200 - 50, 150 - 25). The icon keeps
    // to the button's lower-left corner and shrinks by the same factor, though its own scale is
    // untouched.
    ExpectRect(button.ScreenRect(), {150, 125, 100, 50}, "the pressed button, about its centre");
    ExpectRect(icon.ScreenRect(), {150, 125, 25, 25}, "its child, scaled with it");
    EXPECT_EQ(button.Size(), Vector2(200, 100)) << "layout sizes ignore the animation scale";
}

struct GroupCase {
    const char* name;
    bool vertical;
    // Control lets the group set the children's size on that axis; expand hands them the room left
    // over. The row sharing its width has 370 - 12 - 150 = 208 to spare, so each child gets 104
    // more: 204 and 154.
    bool controlWidth, controlHeight, expandWidth, expandHeight;
    Alignment alignment;
    std::vector<Vector2> childSizes;  // own sizes, and preferred sizes through a LayoutElement
    // The padding leaves 370 x 430 inside. The centred row needs 3 * 80 + 2 * 12 = 264, so it
    // starts at 10 + (370 - 264) / 2 = 63. The column at the bottom needs 100 + 12 + 50 = 162, so
    // it starts at 30 + 430 - 162 = 298.
    std::vector<Rect> expected;       // left, top (from the panel's upper-left corner), width, height
};

TEST(UiLayout, LayoutGroupsPlaceActiveChildrenWithPaddingAndSpacing) {
    // A 400 x 500 panel, padding left 10, right 20, top 30, bottom 40, spacing 12.
    const GroupCase cases[] = {
        {"column, widths stretched, heights preferred", true, true, true, true, false, Alignment::UpperLeft,
         {{80, 50}, {90, 60}, {100, 70}},
         {{10, 30, 370, 50}, {10, 92, 370, 60}, {10, 164, 370, 70}}},
        {"row of fixed sizes, centred", false, false, false, false, false, Alignment::MiddleCenter,
         {{80, 40}, {80, 40}, {80, 40}},
         {{63, 225, 80, 40}, {155, 225, 80, 40}, {247, 225, 80, 40}}},
        {"row sharing the width", false, true, true, true, true, Alignment::UpperLeft,
         {{100, 20}, {50, 20}},
         {{10, 30, 204, 430}, {226, 30, 154, 430}}},
        {"column at the bottom right", true, true, true, false, false, Alignment::LowerRight,
         {{100, 100}, {200, 50}},
         {{280, 298, 100, 100}, {180, 410, 200, 50}}},
    };
    for (const GroupCase& c : cases) {
        UiScene s;
        RectTransform& panel = s.Box("Panel", *s.canvas, {100, 100}, {400, 500});
        // The two group types convert to the base pointer but not to each other, so one branch
        // needs the cast for the conditional to have a type.
        LayoutGroup* group = c.vertical ? static_cast<LayoutGroup*>(&panel.sceneObject().AddComponent<VerticalLayoutGroup>())
                                        : &panel.sceneObject().AddComponent<HorizontalLayoutGroup>();
        group->SetPadding({10, 20, 30, 40});
        group->SetSpacing(12);
        group->SetChildAlignment(c.alignment);
        group->SetChildControlSize(c.controlWidth, c.controlHeight);
        group->SetChildForceExpand(c.expandWidth, c.expandHeight);
        std::vector<RectTransform*> children;
        for (std::size_t i = 0; i < c.childSizes.size(); ++i) {
            RectTransform& child = CreateUiObject(s.scene, "Child" + std::to_string(i), &panel.transform(), c.childSizes[i]);
            // Own size and preferred size are the same, so one list of sizes serves both the
            // groups that control their children and those that leave them alone.
            child.sceneObject().AddComponent<LayoutElement>().SetPreferredSize(c.childSizes[i].x, c.childSizes[i].y);
            children.push_back(&child);
            // Neither an inactive child nor one that ignores layout takes a place.
            CreateUiObject(s.scene, "Hidden", &panel.transform()).sceneObject().SetActive(false);
            // These extras follow each child, so one that was counted would push the next child
            // along by at least the spacing.
            CreateUiObject(s.scene, "Free", &panel.transform())
                .sceneObject().AddComponent<LayoutElement>().SetIgnoreLayout(true);
        }
        ForceRebuildLayout(panel.sceneObject());
        const Rect area = panel.ScreenRect();
        for (std::size_t i = 0; i < children.size(); ++i) {
            const Rect r = children[i]->ScreenRect();
            // Screen y grows upwards while the expected values count down from the panel's top
            // edge. With the panel's top at 600, a child whose top is at 570 gives 30.
            ExpectRect({r.x - area.x, area.YMax() - r.YMax(), r.width, r.height}, c.expected[i],
                       std::string(c.name) + ", child " + std::to_string(i));
        }
    }
}

TEST(UiLayout, FittedPanelGrowsWithItsLabelAfterAFrame) {
    UiScene s;
    // The width of 10 is too small on purpose: the fitter has to replace it, while the height of
    // 60 is left unconstrained and stays.
    RectTransform& bar = s.Box("Bar", *s.canvas, {20, 600}, {10, 60});
    bar.sceneObject().AddComponent<Image>("panel");
    auto& row = bar.sceneObject().AddComponent<HorizontalLayoutGroup>();
    row.SetPadding({12, 12, 8, 8});
    row.SetSpacing(8);
    row.SetChildForceExpand(false, false);
    bar.sceneObject().AddComponent<ContentSizeFitter>().SetFit(FitMode::PreferredSize, FitMode::Unconstrained);
    CreateUiObject(s.scene, "Icon", &bar.transform(), {40, 40});
    Text& label = CreateUiObject(s.scene, "Value", &bar.transform()).sceneObject().AddComponent<Text>("9", 32);

    s.ui.Step();
    const float narrow = bar.ScreenRect().width;
    label.SetText("12,500");
    s.ui.Step();
    const float wide = bar.ScreenRect().width;

    EXPECT_NEAR(narrow, 12 + 40 + 8 + TextMetrics::LineWidth("9", 32) + 12, 0.01f) << "padding, icon, spacing, label";
    // Going from "9" to "12,500" adds just the width of "2,500" because one digit is as wide as
    // another and the widths of the characters add up.
    EXPECT_NEAR(wide - narrow, TextMetrics::LineWidth("2,500", 32), 0.01f);
    EXPECT_EQ(bar.ScreenRect().x, 20) << "it grows to the right of its pivot";
}

}  // namespace

}  // namespace GORVEX_TEST_FILE
