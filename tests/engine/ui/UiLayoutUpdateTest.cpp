// The frame's layout pass redoes only what changed: after any change the next frame
// shows the same rectangles a pass over the whole tree would, and a tree that did
// not change costs no pass at all.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "UiFixture.h"
#include "engine/ui/Layout.h"
#include "engine/ui/UiSystem.h"

namespace GORVEX_TEST_FILE {

namespace {

using namespace UiTest;

// A column of rows (icon and label) that fits its height to them, a second
// column, and a free panel with a stretched child, as a HUD is built.
struct Hud {
    UiScene s;
    RectTransform* column;
    RectTransform* otherColumn;
    RectTransform* freePanel;
    // The scene owns the objects; these arrays just give the cases a short way to reach them.
    RectTransform* rows[3];
    Text* labels[3];
    LayoutElement* icons[3];

    Hud() {
        column = &s.Box("Column", *s.canvas, {20, 100}, {300, 10});
        auto& group = column->sceneObject().AddComponent<VerticalLayoutGroup>();
        group.SetPadding({8, 8, 6, 6});
        group.SetSpacing(4);
        group.SetChildForceExpand(true, false);
        // The width stays at 300 while the height follows the rows, so a change deep in one row
        // can travel up through the row to the column and on to its other rows.
        column->sceneObject().AddComponent<ContentSizeFitter>().SetFit(FitMode::Unconstrained, FitMode::PreferredSize);
        for (int i = 0; i < 3; ++i) rows[i] = &AddRow(*column, i);
        // It starts empty and has no fitter; it is there to receive a row in the case that moves
        // one across.
        otherColumn = &s.Box("Other", *s.canvas, {700, 100}, {300, 400});
        otherColumn->sceneObject().AddComponent<VerticalLayoutGroup>().SetChildForceExpand(true, false);
        freePanel = &s.Box("Free", *s.canvas, {400, 500}, {200, 100});
        CreateUiObject(s.scene, "Fill", &freePanel->transform()).Stretch(5, 5, 5, 5);
        // A few frames let the nested groups and the fitter settle, so that what happens
        // afterwards comes from the test's own change and not from building the tree.
        s.ui.Step(3);
    }

    // The index picks the slots for the label and the icon as well as the name. A row added later
    // with a used index takes over those slots, while the rows array keeps the earlier row.
    RectTransform& AddRow(RectTransform& parent, int i) {
        RectTransform& row = CreateUiObject(s.scene, "Row" + std::to_string(i), &parent.transform());
        auto& group = row.sceneObject().AddComponent<HorizontalLayoutGroup>();
        group.SetSpacing(6);
        group.SetChildForceExpand(false, false);
        RectTransform& icon = CreateUiObject(s.scene, "Icon", &row.transform());
        icons[i] = &icon.sceneObject().AddComponent<LayoutElement>();
        icons[i]->SetPreferredSize(30, 30);
        labels[i] = &CreateUiObject(s.scene, "Label", &row.transform()).sceneObject().AddComponent<Text>("x" + std::to_string(i), 24);
        return row;
    }

    // Every rectangle of the canvas by its path.
    std::map<std::string, Rect> Rects() {
        std::map<std::string, Rect> rects;
        // A std::function is used because the walk calls itself by name.
        std::function<void(Engine::SceneObject&, const std::string&)> walk = [&](Engine::SceneObject& o,
                                                                                 const std::string& path) {
            // A hidden object drops out with all its children, so a hidden row is missing from the
            // map and does not appear with an old rectangle.
            if (!o.ActiveInHierarchy()) return;
            if (auto* rt = o.GetComponent<RectTransform>()) rects[path] = rt->ScreenRect();
            // The position goes in front of the name, as in "Canvas/0Column/1Row1/0Icon". Two rows
            // named Row1 thus keep separate entries, and a change in sibling order changes the
            // paths.
            int index = 0;
            for (Engine::Transform* child : o.transform().Children())
                walk(child->sceneObject(), path + "/" + std::to_string(index++) + child->sceneObject().Name());
        };
        walk(s.canvas->sceneObject(), "Canvas");
        return rects;
    }
};

void ExpectSameRects(const std::map<std::string, Rect>& actual, const std::map<std::string, Rect>& expected,
                     const std::string& what) {
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (const auto& [path, r] : expected) {
        const Rect& a = actual.at(path);
        // Compared exactly, without a tolerance: a partial pass and a whole pass should do the
        // same arithmetic, so even a small difference means that some input was out of date.
        EXPECT_TRUE(a.x == r.x && a.y == r.y && a.width == r.width && a.height == r.height)
            << what << ": " << path << " is at " << a.x << "," << a.y << " " << a.width << "x" << a.height
            << ", a whole pass puts it at " << r.x << "," << r.y << " " << r.width << "x" << r.height;
    }
}

TEST(UiLayoutUpdate, AFrameAfterAnyChangeShowsWhatAWholePassWould) {
    struct Case {
        const char* name;
        std::function<void(Hud&)> change;
    };
    const Case cases[] = {
        {"a label grows", [](Hud& h) { h.labels[1]->SetText("a much longer value"); }},
        {"a label's digits change, as wide as before", [](Hud& h) { h.labels[1]->SetText("x7"); }},
        {"a label's font grows", [](Hud& h) { h.labels[0]->SetFontSize(40); }},
        {"an icon's preferred size", [](Hud& h) { h.icons[2]->SetPreferredSize(30, 70); }},
        {"a row is hidden", [](Hud& h) { h.rows[1]->sceneObject().SetActive(false); }},
        {"a row is shown again",
         [](Hud& h) {
             h.rows[0]->sceneObject().SetActive(false);
             // The row has to be settled in its hidden state first; otherwise hiding and showing
             // would fall into one frame and the test would not see the return.
             h.s.ui.Step(2);
             h.rows[0]->sceneObject().SetActive(true);
         }},
        {"a row is added", [](Hud& h) { h.AddRow(*h.column, 1); }},
        {"a row is destroyed", [](Hud& h) { h.s.scene.Destroy(h.rows[0]->sceneObject()); }},
        {"a row moves to the other column", [](Hud& h) { h.rows[2]->transform().SetParent(&h.otherColumn->transform()); }},
        {"a row leaves the layout", [](Hud& h) { h.rows[0]->sceneObject().AddComponent<LayoutElement>().SetIgnoreLayout(true); }},
        {"the column's spacing and padding",
         [](Hud& h) {
             auto* group = h.column->sceneObject().GetComponent<LayoutGroup>();
             group->SetSpacing(20);
             group->SetPadding({30, 8, 16, 6});
         }},
        {"a row's group is switched off", [](Hud& h) { h.rows[1]->sceneObject().GetComponent<LayoutGroup>()->SetEnabled(false); }},
        {"a label component is destroyed", [](Hud& h) { h.s.scene.Destroy(*h.labels[2]); }},
        {"the column is resized", [](Hud& h) { h.column->SetSizeDelta({500, 10}); }},
        {"code moves a row the column places", [](Hud& h) { h.rows[1]->SetAnchoredPosition({90, -300}); }},
        {"the screen turns", [](Hud& h) {
             // No widget is touched here, so the change has to be picked up from the input alone.
             h.s.scene.GetInput().screenWidth = 720;
             h.s.scene.GetInput().screenHeight = 1280;
         }},
        {"the free panel grows", [](Hud& h) { h.freePanel->SetSizeDelta({260, 140}); }},
    };
    for (const Case& c : cases) {
        Hud hud;
        c.change(hud);
        // One frame is all the update gets, since a rectangle that is right a frame later would
        // still show wrong once.
        hud.s.ui.Step();
        // Taken before the forced rebuild, which overwrites the layout in place; read afterwards,
        // both maps would hold the same result and the comparison would prove nothing.
        const auto afterFrame = hud.Rects();
        ForceRebuildLayout(hud.s.canvas->sceneObject());
        ExpectSameRects(afterFrame, hud.Rects(), c.name);
    }
}

TEST(UiLayoutUpdate, ASettledTreeCostsNoPassAndAChangeSettlesAgain) {
    Hud hud;
    UiSystem& ui = hud.s.scene.Service<UiSystem>();
    // The counter is a running total, so the test compares it with earlier readings and not with
    // fixed numbers.
    const auto passes = ui.SubtreesLaidOut();
    hud.s.ui.Step(10);
    EXPECT_EQ(ui.SubtreesLaidOut(), passes) << "nothing changed";

    hud.labels[0]->SetText("x0");  // the same text
    hud.labels[1]->SetText("x8");  // as wide: digits are
    hud.freePanel->SetAnchoredPosition({410, 520});  // moved, outside any layout group
    // The stretched child follows the panel's move and scale through its anchors and transform,
    // without a layout pass.
    hud.freePanel->transform().SetLocalScale({0.9f, 0.9f, 1});
    hud.s.ui.Step(3);
    EXPECT_EQ(ui.SubtreesLaidOut(), passes) << "nothing a layout reads changed";

    hud.labels[0]->SetText("12,500");
    hud.s.ui.Step(3);
    const auto afterChange = ui.SubtreesLaidOut();
    // How many subtrees one change redoes is left open; what matters is that the total rises and
    // then stops rising.
    EXPECT_GT(afterChange, passes);
    hud.s.ui.Step(10);
    EXPECT_EQ(ui.SubtreesLaidOut(), afterChange) << "settled again";
}

TEST(UiLayoutUpdate, TheColumnPutsBackARowThatCodeMoved) {
    Hud hud;
    // The settled place is kept as a value before the row is moved, as the reference for what the
    // column should restore.
    const Rect placed = hud.rows[1]->ScreenRect();
    hud.rows[1]->SetAnchoredPosition({90, -300});
    hud.freePanel->SetAnchoredPosition({10, 20});
    hud.s.ui.Step();
    EXPECT_EQ(hud.rows[1]->ScreenRect().y, placed.y) << "the column owns where its rows are";
    // With its pivot and anchors at the lower left and one pixel per unit, an anchored x of 10 is
    // also the screen x. It was moved in the same frame as the row, which shows that the pass puts
    // back just what a group places.
    EXPECT_EQ(hud.freePanel->ScreenRect().x, 10) << "nothing owns the free panel's place";
}

}  // namespace

}  // namespace GORVEX_TEST_FILE
