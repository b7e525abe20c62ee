// The overlay through real frames: messages that switch at once or fade out and in, the
// composite message's timings, the progress bar's queued stages and its removal.
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tutorial/TutorialFixture.h"
#include "ui/Interface.h"
#include "ui/components/HudPanel.h"

namespace GORVEX_TEST_FILE {

using namespace TutorialTest;
using namespace Tessaloom::Gorvex::Tutorial;

namespace {

// An overlay alone, instantiated as the driver does, with three stages and a composite
// message 3 (three parts, 0.5 s apart, living 4 s).
struct Overlay {
    Overlay() {
        TutorialOverlayLook look = TestLook(3);
        look.messages[3] = {"", {"one", "two", "three"}, 0.5f, 4};
        // The canvas is instantiated by its template's name, so the templates have to be
        // registered first.
        RegisterTutorialTemplates(world.scene, look);
        canvas = world.scene.Instantiate(kTutorialCanvasTemplate).GetComponent<TutorialCanvas>();
        canvas->CleanUpAll();
    }
    // True from the start of a fade in to the end of a fade out; TextAlpha tells how far the fade
    // has come.
    bool Active(int message) const { return canvas->Message(message)->sceneObject().ActiveSelf(); }
    // The message must be a single text, not the composite one.
    float TextAlpha(int message) const {
        auto* item = dynamic_cast<TutorialTextViewItem*>(canvas->Message(message));
        return item->Text()->Color().a;
    }
    // The added half rounds to the nearest frame: 0.3 s is 18 frames even if the product comes out
    // as 17.999, which a plain cast would cut to 17.
    void Seconds(double s) { world.Frames(static_cast<int>(s * 60 + 0.5)); }

    TestSupport::ClockedScene world;
    TutorialCanvas* canvas = nullptr;
};

}  // namespace

// There is no earlier message to wait for, so all of this holds in the call itself, before any
// frame has run.
TEST(TutorialOverlay, TheFirstMessageShowsAtOnceWithoutAFade) {
    Overlay o;
    o.canvas->Setup(0);
    o.canvas->ShowStepUiVew(2);
    EXPECT_TRUE(o.Active(2));
    for (int i : {0, 1, 3, 4}) EXPECT_FALSE(o.Active(i)) << i;
    // IsShowing means that a fade in is under way, not that the message is visible.
    EXPECT_FALSE(o.canvas->Message(2)->IsShowing());
    EXPECT_FLOAT_EQ(o.TextAlpha(2), 1);
    EXPECT_EQ(o.canvas->LastItem(), o.canvas->Message(2));
}

// The change takes two stretches: at 0.25 s message 0 is partly faded, at 0.55 s it is gone and
// message 2 has begun to appear, and at 1.15 s message 2 is opaque.
TEST(TutorialOverlay, AnotherMessageWaitsForTheShownOneToFadeOut) {
    Overlay o;
    o.canvas->Setup(0);
    o.canvas->ShowStepUiVew(0);
    o.canvas->ShowStepUiVew(2);
    EXPECT_TRUE(o.canvas->Message(0)->IsHiding());
    EXPECT_FALSE(o.Active(2));
    o.Seconds(0.25);
    EXPECT_LT(o.TextAlpha(0), 1);
    EXPECT_FALSE(o.Active(2));
    o.Seconds(0.3);  // past the 0.5 s wait
    EXPECT_FALSE(o.Active(0));
    EXPECT_TRUE(o.Active(2));
    EXPECT_TRUE(o.canvas->Message(2)->IsShowing());
    EXPECT_LT(o.TextAlpha(2), 1) << "fading in from transparent";
    o.Seconds(0.6);
    EXPECT_FLOAT_EQ(o.TextAlpha(2), 1);
    EXPECT_EQ(o.canvas->LastItem(), o.canvas->Message(2));
}

// Passing -1 hides the messages at once but does not forget the last one. Message 4 is therefore
// not treated as a first message and waits half a second, although nothing is visible.
TEST(TutorialOverlay, HidingEverythingKeepsTheLastMessageForTheNextFade) {
    Overlay o;
    o.canvas->Setup(0);
    o.canvas->ShowStepUiVew(1);
    o.canvas->ShowStepUiVew(-1);
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(o.Active(i)) << i;
    EXPECT_EQ(o.canvas->LastItem(), o.canvas->Message(1));
    o.canvas->ShowStepUiVew(4);
    EXPECT_FALSE(o.Active(4)) << "the (already hidden) last message fades out first";
    o.Seconds(0.55);
    EXPECT_TRUE(o.Active(4));
    EXPECT_FALSE(o.Active(1));
}

// Message 1 is also the last item here, so a careless change would fade it out to make room for
// itself. Two seconds are long enough for such a fade to show.
TEST(TutorialOverlay, ShowingTheSameMessageAgainKeepsItShown) {
    Overlay o;
    o.canvas->Setup(0);
    o.canvas->ShowStepUiVew(1);
    o.canvas->ShowStepUiVew(1);
    o.Seconds(2);
    EXPECT_TRUE(o.Active(1));
    EXPECT_FLOAT_EQ(o.TextAlpha(1), 1);
}

// The callback must come in both cases, or a caller waiting for it would hang. With nothing shown
// it runs inside the call; with message 0 shown it has not come after 0.3 s but has after 0.6 s.
TEST(TutorialOverlay, HidingTheCurrentMessageCallsBackAfterTheWaitOrAtOnceWithoutOne) {
    Overlay o;
    o.canvas->Setup(0);
    int calls = 0;
    o.canvas->HideCurrentStepUi([&] { ++calls; });
    EXPECT_EQ(calls, 1);
    o.canvas->ShowStepUiVew(0);
    o.canvas->HideCurrentStepUi([&] { ++calls; });
    o.Seconds(0.3);
    EXPECT_EQ(calls, 1);
    o.Seconds(0.3);
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(o.Active(0));
}

// The overlay has three stages, so 3 leaves nothing to show. The bar is gone after one frame, and
// later calls about it must do nothing.
TEST(TutorialOverlay, SetupWithEveryStageDoneRemovesTheBar) {
    Overlay o;
    o.canvas->Setup(3);
    o.world.Frames(1);
    EXPECT_EQ(o.canvas->TutorialProgress(), nullptr);
    EXPECT_EQ(o.world.scene.Find("Progress"), nullptr);
    o.canvas->StageCompleted(1);  // nothing left to animate
    o.canvas->HideTutorialProgress();
    o.world.Frames(10);
}

TEST(TutorialOverlay, StagesAnimateOneAfterAnotherAndStrayNumbersAreIgnored) {
    Overlay o;
    o.canvas->Setup(0);
    TutorialProgressView& bar = *o.canvas->TutorialProgress();
    EXPECT_TRUE(bar.sceneObject().ActiveSelf()) << "the game's overlay shows its bar";
    const auto& parts = bar.GetParts();
    // Stages count from 1 while the steps array counts from 0, so stage 1 colours steps[0]. With
    // three stages, 0 and 4 match no step and must not take a place in the queue.
    o.canvas->StageCompleted(0);
    o.canvas->StageCompleted(4);
    o.canvas->StageCompleted(1);
    o.canvas->StageCompleted(2);
    // A tenth of a second is in the middle of the first pulse, with the second stage not yet
    // begun.
    o.world.Frames(6);
    EXPECT_GT(parts.steps[0]->transform().LocalScale().x, 1.0f) << "the first stage pulses";
    EXPECT_EQ(parts.steps[1]->Color(), parts.emptyFillColor) << "the second waits its turn";
    // Both animations are over after 1.6 s in all. The third step stays empty because stage 3 was
    // never reported.
    o.Seconds(1.5);
    EXPECT_EQ(parts.steps[0]->Color(), parts.completedColor);
    EXPECT_EQ(parts.steps[1]->Color(), parts.completedColor);
    EXPECT_EQ(parts.steps[2]->Color(), parts.emptyFillColor);
    EXPECT_FLOAT_EQ(parts.steps[0]->transform().LocalScale().x, 1.0f);
}

TEST(TutorialOverlay, TheBarFadesOutAndGoesAway) {
    Overlay o;
    o.canvas->Setup(1);
    TutorialProgressView* bar = o.canvas->TutorialProgress();
    ASSERT_NE(bar, nullptr);
    // Stages done before Setup are coloured at once, without the pulse and before any frame runs.
    EXPECT_EQ(bar->GetParts().steps[0]->Color(), bar->GetParts().completedColor);
    o.canvas->HideTutorialProgress();
    o.Seconds(0.2);
    EXPECT_FLOAT_EQ(bar->GetParts().text->Color().a, 1) << "waits the colour change first";
    // The bar is destroyed during this wait, so the local pointer must not be used after it; the
    // canvas is asked instead.
    o.Seconds(3);
    EXPECT_EQ(o.canvas->TutorialProgress(), nullptr);
    o.canvas->StageCompleted(2);
    o.canvas->HideTutorialProgress();
    o.world.Frames(5);
}

// The first show skips the fade, so the message is shown and hidden once before the timed part.
// ShowByTransparency then starts the clock that the later checks count from.
TEST(TutorialOverlay, ACompositeMessageShowsItsPartsInTurnAndHidesItself) {
    Overlay o;
    o.canvas->Setup(0);
    o.canvas->ShowStepUiVew(3);  // first shown: activated at once, parts not yet faded in
    o.canvas->ShowStepUiVew(-1);
    o.canvas->HideCurrentStepUi({});
    o.Seconds(1);
    auto* composite = dynamic_cast<TutorialTextViewItemItems*>(o.canvas->Message(3));
    ASSERT_NE(composite, nullptr);
    composite->ShowByTransparency({});
    const auto& items = composite->Items();
    // Counts the parts active at the moment of the call, so the same lambda serves after each
    // wait.
    auto shown = [&] {
        int n = 0;
        for (const auto& item : items) n += item->sceneObject().ActiveSelf() ? 1 : 0;
        return n;
    };
    o.world.Frames(1);
    EXPECT_EQ(shown(), 1);
    o.Seconds(0.5);
    EXPECT_EQ(shown(), 2);
    o.Seconds(0.5);
    EXPECT_EQ(shown(), 3);
    // The 4 s run from the start of the message, not from its last part: the third part came at 1
    // s, and hiding begins between 3.9 s and 4.1 s, not at 5 s.
    o.Seconds(2.9);  // 3.9 s
    EXPECT_FALSE(items[0]->IsHiding());
    o.Seconds(0.2);  // 4.1 s
    EXPECT_TRUE(items[0]->IsHiding());
    // Longer than the half second of the fade, after which the holder switches itself off without
    // a call from the canvas.
    o.Seconds(0.6);
    EXPECT_FALSE(composite->sceneObject().ActiveSelf());
}

// The messages under the top edge never cover the HUD's panels there (a backpack panel as
// the HUD places it, 340 x 104 at 24 from the left and 114 from the top), on screens wide,
// square-ish and upright; and they leave the screen's width alone where nothing is in the way.
TEST(TutorialOverlay, MessagesKeepClearOfTheHudsPanelsOnEveryScreen) {
    using Engine::UI::Rect;
    // The place expected for the message: at its full width in the middle, narrower but still in
    // the middle, pushed to the right of the panel, or under it.
    enum class Where { Full, Centred, Aside, Below };
    struct Screen {
        int width, height;
        bool panel;
        Where where;
    };
    const Screen screens[] = {
        {1280, 720, true, Where::Centred},  {1560, 720, true, Where::Full}, {2340, 1080, true, Where::Full},
        {1024, 768, true, Where::Aside},    {720, 1280, true, Where::Below}, {1080, 2340, true, Where::Below},
        {1024, 768, false, Where::Full},
    };
    for (const Screen& screen : screens) {
        SCOPED_TRACE(std::to_string(screen.width) + "x" + std::to_string(screen.height) +
                     (screen.panel ? "" : " without the panel"));
        Overlay o;
        o.world.scene.GetInput().screenWidth = screen.width;
        o.world.scene.GetInput().screenHeight = screen.height;
        Engine::SceneObject& hud = o.world.scene.CreateObject("Hud");
        // The panel's size and offset are in the HUD's own units, so its canvas must scale as the
        // game's does for the pixel checks below to hold.
        Tessaloom::Gorvex::UI::ScaleLikeTheHud(hud.AddComponent<Engine::UI::Canvas>());
        Engine::UI::RectTransform& panel = Engine::UI::CreateUiObject(o.world.scene, "Backpack", &hud.transform(), {340, 104});
        // Anchor and pivot are both the top left corner, so the offset is measured from there and
        // a negative y goes down.
        panel.SetAnchors({0, 1}, {0, 1});
        panel.SetPivot({0, 1});
        panel.SetAnchoredPosition({24, -114});
        panel.sceneObject().AddComponent<Tessaloom::Gorvex::UI::Components::HudPanel>();
        // A hidden panel must not push the message away: the same 1024 x 768 screen expects Aside
        // with the panel and Full without it.
        panel.sceneObject().SetActive(screen.panel);
        o.canvas->Setup(0);
        o.canvas->ShowStepUiVew(1);
        o.world.Frames(2);

        const float scale = Engine::UI::RectOf(hud).PixelScale().x;
        const Rect hint = Engine::UI::RectOf(o.canvas->Message(1)->sceneObject()).ScreenRect();
        const Rect box = panel.ScreenRect();
        // Screen y grows upwards, so the gap above the message is what remains over its upper
        // edge: on a 720 px screen, y 500 and height 96 leave 124.
        const float top = static_cast<float>(screen.height) - (hint.y + hint.height);
        if (screen.panel) {
            const Rect overlap = hint.Intersect(box);
            // Two rectangles cover each other only if they overlap in both directions, so one
            // small side is enough. Half a pixel is allowed for rounding.
            EXPECT_TRUE(overlap.width <= 0.5f || overlap.height <= 0.5f)
                << "the message covers the panel by " << overlap.width << " x " << overlap.height << " px";
        }
        EXPECT_GE(hint.x, 0);
        EXPECT_LE(hint.x + hint.width, static_cast<float>(screen.width) + 0.5f);
        // The message may shrink to 480 units but no further, unless the screen less 32 units is
        // narrower still: 720 px at scale 2 gives min(960, 656), so 656.
        EXPECT_GE(hint.width, std::min(480 * scale, static_cast<float>(screen.width) - 32 * scale) - 0.5f);
        const float middle = hint.x + hint.width / 2;
        switch (screen.where) {
            case Where::Full:
                // At scale 1 on 1280 px this is min(760, 1248), so 760. A full message must also
                // be centred and at the usual height, hence the fall through.
                EXPECT_NEAR(hint.width, std::min(760 * scale, static_cast<float>(screen.width) - 32 * scale), 0.5f);
                [[fallthrough]];
            case Where::Centred:
                EXPECT_NEAR(middle, static_cast<float>(screen.width) / 2, 0.5f);
                EXPECT_NEAR(top, 124 * scale, 0.5f);
                break;
            case Where::Aside:
                // The panel is on the left, so the message moves right but keeps its distance from
                // the top.
                EXPECT_GT(middle, static_cast<float>(screen.width) / 2 + 1);
                EXPECT_NEAR(top, 124 * scale, 0.5f);
                break;
            case Where::Below:
                // box.y is the panel's lower edge. At scale 1 the panel ends 114 + 104 = 218 units
                // below the top, and the message must start there or lower.
                EXPECT_GE(top, static_cast<float>(screen.height) - box.y);
                break;
        }

        // The parts of a composite message stay as wide as their holder, clear of the panel too.
        o.canvas->ShowStepUiVew(3);
        // Time for message 1 to fade out and for the parts to appear, since they come one after
        // another.
        o.Seconds(2);
        if (screen.panel) {
            for (const char* part : {"Part0", "Part1"}) {
                Engine::SceneObject* object = nullptr;
                for (Engine::Transform* child : o.canvas->Message(3)->transform().Children())
                    if (child->sceneObject().Name() == part) object = &child->sceneObject();
                ASSERT_NE(object, nullptr) << part;
                const Rect overlap = Engine::UI::RectOf(*object).ScreenRect().Intersect(box);
                EXPECT_TRUE(overlap.width <= 0.5f || overlap.height <= 0.5f) << part << " covers the panel";
            }
        }
    }
}

// The delay is bracketed by frames: the button is still hidden after 60 of them, one second, and
// has to be there after 100.
TEST(TutorialOverlay, TheWelcomeScreenShowsItsPlayButtonAfterItsDelay) {
    TestSupport::ClockedScene world;
    RegisterTutorialTemplates(world.scene, TestLook(1));
    auto* screen = world.scene.Instantiate(kTutorialScreenTemplate).GetComponent<TutorialScreen>();
    ASSERT_NE(screen, nullptr);
    Tessaloom::Gorvex::Model::Player player;
    screen->Setup(player);
    EXPECT_FALSE(screen->PlayButton()->sceneObject().ActiveSelf());
    world.Frames(60);
    EXPECT_FALSE(screen->PlayButton()->sceneObject().ActiveSelf());
    world.Frames(40);
    EXPECT_TRUE(screen->PlayButton()->sceneObject().ActiveSelf());
}

}  // namespace GORVEX_TEST_FILE
