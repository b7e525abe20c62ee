// Touches through the UI: what is on top takes them, buttons click once on the
// release over them, and touches that begin on the UI stay away from gameplay.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "UiFixture.h"
#include "engine/ui/Pointer.h"
#include "engine/ui/UiInput.h"
#include "engine/ui/UiSystem.h"

namespace GORVEX_TEST_FILE {

namespace {

using namespace UiTest;

// The press and the release are driven apart so that the count can be read while the button is
// held. The same counter then runs on through idle frames and a second click, so a click that
// repeats or gets lost shows up as a wrong total.
TEST(UiClick, PressAndReleaseOverAButtonClicksOnceOnTheRelease) {
    UiScene s;
    int clicks = 0;
    RectTransform& panel = s.Box("Panel", *s.canvas, {400, 200}, {480, 320});
    s.AddButton("UpgradeButton", panel, {140, 40}, {200, 80}, clicks);

    // Boxes nest by their lower-left corners: the panel starts at (400, 200) and the button at
    // (140, 40) inside it. Adding half of 200 x 80 gives (400 + 140 + 100, 200 + 40 + 40) = (640,
    // 280).
    const Vector2 centre = s.ui.CenterOf("Canvas/Panel/UpgradeButton");
    EXPECT_EQ(centre, Vector2(640, 280));
    s.ui.Press(centre);
    EXPECT_EQ(clicks, 0) << "a press alone does not click";
    s.ui.Release();
    EXPECT_EQ(clicks, 1);
    s.ui.Step(3);
    EXPECT_EQ(clicks, 1) << "later frames without touches add nothing";

    s.ui.Click("Canvas/Panel/UpgradeButton");
    EXPECT_EQ(clicks, 2);
}

TEST(UiClick, NoClickWhenNotInteractableOrReleasedElsewhere) {
    struct Case {
        const char* name;
        std::function<void(UiScene&, Button&)> setup;
        Vector2 release;  // offset of the release from the press
    };
    const Case cases[] = {
        {"button not interactable", [](UiScene&, Button& b) { b.SetInteractable(false); }, {0, 0}},
        {"canvas group above not interactable",
         [](UiScene& s, Button&) { s.canvas->sceneObject().AddComponent<CanvasGroup>().SetInteractable(false); },
         {0, 0}},
        {"button component disabled", [](UiScene&, Button& b) { b.SetEnabled(false); }, {0, 0}},
        {"finger slid off before the release", [](UiScene&, Button&) {}, {300, 0}},
    };
    for (const Case& c : cases) {
        UiScene s;
        int clicks = 0;
        Button& button = s.AddButton("Button", *s.canvas, {100, 100}, {200, 80}, clicks);
        // The trigger sits on the same object as the button and keeps its own counts. They show
        // that the touch did land there, so zero clicks comes from the button's state or the slide
        // and not from a press that missed.
        int downs = 0, ups = 0;
        auto& trigger = button.sceneObject().AddComponent<PointerTrigger>();
        trigger.PointerDown().AddUnowned([&](const PointerEvent&) { ++downs; });
        trigger.PointerUp().AddUnowned([&](const PointerEvent&) { ++ups; });
        c.setup(s, button);

        const Vector2 at = s.ui.CenterOf("Canvas/Button");
        s.ui.Press(at);
        // The button reaches from x = 100 to 300 with its centre at 200, so the offset of 300 ends
        // at 500, past the right edge. The other cases have a zero offset and release on the
        // button.
        s.ui.MoveTo(at + c.release);
        s.ui.Release();
        EXPECT_EQ(clicks, 0) << c.name;
        EXPECT_EQ(downs, 1) << c.name << ": the trigger hears the press either way";
        // This holds for the finger that slid off too: the release goes to the object that took
        // the press, not to what lies under the finger at the end.
        EXPECT_EQ(ups, 1) << c.name;
    }
}

TEST(UiClick, DisabledButtonIsDrawnWithTheDisabledTint) {
    UiScene s;
    int clicks = 0;
    Button& button = s.AddButton("Button", *s.canvas, {100, 100}, {200, 80}, clicks);
    auto colourOfButton = [&] {
        // The label is a child object of its own, so matching the source against the button's
        // object picks out the button's image and not its text.
        for (const DrawCommand& c : s.scene.Service<UiSystem>().BuildDrawList().commands)
            if (c.source == &button.sceneObject()) return c.color;
        return Engine::Color::Clear();
    };
    EXPECT_EQ(colourOfButton(), button.NormalColor());
    button.SetInteractable(false);
    EXPECT_EQ(colourOfButton(), button.DisabledColor());
    button.SetInteractable(true);
    s.ui.Press(s.ui.CenterOf("Canvas/Button"));
    EXPECT_EQ(colourOfButton(), button.PressedColor()) << "held down";
    s.ui.Release();
    EXPECT_EQ(colourOfButton(), button.NormalColor());
}

// The button under a panel: which arrangements let the touch through.
TEST(UiHitTest, TheTopRaycastTargetTakesTheTouch) {
    struct Case {
        const char* name;
        std::function<void(UiScene&, Image& overlay)> setup;  // the overlay is drawn above the button
        bool reachesButton;
    };
    const Case cases[] = {
        {"a panel on top blocks it", [](UiScene&, Image&) {}, false},
        {"an inactive panel does not", [](UiScene&, Image& o) { o.sceneObject().SetActive(false); }, true},
        {"a panel whose parent is inactive does not",
         [](UiScene& s, Image& o) {
             RectTransform& parent = CreateUiObject(s.scene, "Hidden", &s.canvas->transform());
             o.transform().SetParent(&parent.transform(), true);
             // The overlay's own active flag stays on; what must keep touches from it is the
             // inactive parent above it.
             parent.sceneObject().SetActive(false);
         },
         true},
        {"an image that is not a raycast target does not", [](UiScene&, Image& o) { o.SetRaycastTarget(false); },
         true},
        {"a disabled image does not", [](UiScene&, Image& o) { o.SetEnabled(false); }, true},
        {"a group that lets touches through does not",
         [](UiScene&, Image& o) { o.sceneObject().AddComponent<CanvasGroup>().SetBlocksRaycasts(false); }, true},
        {"a transparent panel still blocks",
         [](UiScene&, Image& o) { o.sceneObject().AddComponent<CanvasGroup>().SetAlpha(0); }, false},
        {"a canvas sorted above blocks",
         [](UiScene& s, Image& o) { o.transform().SetParent(&s.AddCanvas("Popups", 5).transform(), false); }, false},
        {"a canvas sorted below does not",
         [](UiScene& s, Image& o) { o.transform().SetParent(&s.AddCanvas("Back", -5).transform(), false); }, true},
        {"a panel drawn before the button does not",
         [](UiScene& s, Image&) {
             Engine::Transform& button = s.scene.Find("Button")->transform();
             // The button was added before the overlay and so lies under it. Detaching it and
             // attaching it again moves it behind the overlay in the list of children, which
             // reverses the drawing order.
             button.SetParent(nullptr, false);
             button.SetParent(&s.canvas->transform(), false);  // the last child now: drawn on top
         },
         true},
    };
    for (const Case& c : cases) {
        UiScene s;
        int clicks = 0;
        s.AddButton("Button", *s.canvas, {100, 100}, {200, 80}, clicks);
        // The overlay covers x 50 to 450 and y 50 to 350, the whole of the button at 100 to 300
        // and 100 to 180. The tap at (200, 140) is therefore inside both, and the setup alone
        // decides which one gets it.
        Image& overlay = s.Panel("Overlay", *s.canvas, {50, 50}, {400, 300});
        c.setup(s, overlay);

        const Vector2 at{200, 140};
        EXPECT_EQ(s.scene.Service<UiInput>().IsPointerOverUi(at), true) << c.name << ": either way the UI is there";
        s.ui.Tap(at);
        EXPECT_EQ(clicks, c.reachesButton ? 1 : 0) << c.name;
    }
}

TEST(UiHitTest, MasksCutTouchesLikeTheyCutDrawing) {
    UiScene s;
    int clicks = 0;
    RectTransform& window = s.Box("Window", *s.canvas, {100, 100}, {300, 200});
    window.sceneObject().AddComponent<RectMask>();
    s.AddButton("Inside", window, {50, 50}, {100, 60}, clicks);
    // The window ends at y = 300 and this button starts at 100 + 250 = 350, so the mask hides it
    // whole. Both buttons share one counter, which is why the outside one is clicked first and
    // must leave it at 0.
    s.AddButton("Outside", window, {50, 250}, {100, 60}, clicks);  // above the window's top edge

    s.ui.Click("Canvas/Window/Outside");
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(s.scene.Service<UiInput>().IsPointerOverUi(s.ui.CenterOf("Canvas/Window/Outside")));
    s.ui.Click("Canvas/Window/Inside");
    EXPECT_EQ(clicks, 1);
}

// Asks, in its Update like the joystick, whether touch 0 belongs to the UI.
struct GameplayProbe : Engine::Component {
    std::vector<bool> answers;
    void Update() override {
        const Engine::Input& input = scene().GetInput();
        // Frames without a touch add no answer, so the list holds one entry for each frame in
        // which a finger was down or just lifted.
        if (input.TouchCount() == 0) return;
        answers.push_back(scene().Service<UiInput>().TouchStartedOnUi(input.GetTouch(0).fingerId));
    }
};

TEST(UiTouchOwnership, ATouchBeginningOnAButtonIsTheUisForItsWholeLife) {
    UiScene s;
    int clicks = 0;
    s.AddButton("ShopButton", *s.canvas, {1000, 40}, {240, 90}, clicks);
    auto& probe = s.scene.CreateObject("Joystick").AddComponent<GameplayProbe>();

    const Vector2 button = s.ui.CenterOf("Canvas/ShopButton");
    s.ui.Press(button);
    s.ui.MoveTo({640, 360});  // slides off the button into the world
    s.ui.Release();
    // The three driver calls give one answer each. The first is already true in the frame the
    // touch begins, so the UI has to judge new touches before components get their Update.
    EXPECT_EQ(probe.answers, (std::vector<bool>{true, true, true})) << "began, moved, ended";

    probe.answers.clear();
    s.ui.Press({640, 360});
    s.ui.MoveTo(button);  // slides onto the button
    s.ui.Release();
    EXPECT_EQ(probe.answers, (std::vector<bool>{false, false, false})) << "a touch that began in the world stays there";
    // Neither touch clicks: the first began on the button but ended off it, the second ended on it
    // but began elsewhere.
    EXPECT_EQ(clicks, 0);
}

TEST(UiTouchOwnership, ASecondFingerIsJudgedByWhereItBegan) {
    UiScene s;
    int clicks = 0;
    s.AddButton("Button", *s.canvas, {1000, 40}, {240, 90}, clicks);
    Engine::Input& input = s.scene.GetInput();
    UiInput& ui = s.scene.Service<UiInput>();

    // The touches are written straight into the input, which puts two fingers down at once with
    // chosen ids. This one is far from the button, which covers x 1000 to 1240 and y 40 to 130.
    input.touches = {{0, Engine::TouchPhase::Began, {200, 200}}};
    s.scene.Frame(1.0 / 60);
    // Finger 7 is the second entry in the list, so an answer looked up by position instead of by
    // finger id would be wrong here.
    input.touches = {{0, Engine::TouchPhase::Stationary, {200, 200}}, {7, Engine::TouchPhase::Began, {1100, 80}}};
    s.scene.Frame(1.0 / 60);
    EXPECT_FALSE(ui.TouchStartedOnUi(0)) << "the stick's finger";
    EXPECT_TRUE(ui.TouchStartedOnUi(7)) << "the finger on the button";
    input.touches = {{0, Engine::TouchPhase::Stationary, {200, 200}}, {7, Engine::TouchPhase::Ended, {1100, 80}}};
    s.scene.Frame(1.0 / 60);
    EXPECT_EQ(clicks, 1);
    // An ended touch stays in the list for its last frame, where the click happens. Ownership is
    // dropped in the next frame, once the list no longer holds the finger.
    input.touches.clear();
    s.scene.Frame(1.0 / 60);
    EXPECT_FALSE(ui.TouchStartedOnUi(7)) << "gone with its touch";
}

}  // namespace

}  // namespace GORVEX_TEST_FILE
