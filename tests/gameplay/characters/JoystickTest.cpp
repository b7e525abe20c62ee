/*
 * Feeds touches and key axes to a joystick through the scene's input and checks its press state,
 * its deflection and its start and end events. Input is sampled when a frame runs, so each change
 * is followed by a step. Most tests write the touch list directly through Stick; the last one goes
 * through the interface, to show which of the two owns a touch that meets a button.
 */
#include <gtest/gtest.h>

#include "engine/ui/UiFixture.h"
#include "gameplay/characters/Joystick.h"
#include "support/GameFixtures.h"

namespace GORVEX_TEST_FILE {

namespace {

using Engine::TouchPhase;
using Engine::Vector2;
using Tessaloom::Gorvex::Gameplay::Characters::Joystick;

// A joystick on a screen of the given density, with a curve that is not the identity.
struct Stick {
    // The density is set before the joystick is created, and one frame runs before any test input
    // arrives. The handlers capture this, so a Stick must not be copied or moved.
    explicit Stick(float dpi, bool debug = false) {
        world.scene.GetInput().dpi = dpi;
        Joystick::Settings s;
        // Full deflection reads 0.8 instead of 1, which tells a value that went through the curve
        // from a raw one.
        s.curve = Engine::AnimationCurve::Linear(0, 0, 1, 0.8f);
        s.referenceDPI = 320;
        s.maxDeviationCm = 1;
        s.debug = debug;
        joystick = &world.scene.CreateObject("Joystick").AddComponent<Joystick>(s);
        joystick->StartMove().AddUnowned([this] { ++started; });
        joystick->OnEnded().AddUnowned([this] { ++ended; });
        world.Frames(1);
    }
    // Replaces the whole touch list and steps one frame. The touch stays in the input until the
    // next call or a clear.
    void Touch(TouchPhase phase, Vector2 at) {
        world.scene.GetInput().touches = {{0, phase, at}};
        world.Frames(1);
    }
    TestSupport::ClockedScene world;
    Joystick* joystick = nullptr;
    int started = 0;
    int ended = 0;
};

TEST(Joystick, DensityZeroFallsBackToTheReferenceDensity) {
    Stick s(0);
    // The radius is 1 cm in pixels: 320 / 2.54 = 125.98. At 160 dots per inch it is half of that.
    EXPECT_NEAR(s.joystick->MaxD(), 125.98f, 0.01f);
    Stick t(160);
    EXPECT_NEAR(t.joystick->MaxD(), 62.99f, 0.01f);
}

TEST(Joystick, DragFarBeyondTheRadiusSaturatesAndTheCentreFollows) {
    Stick s(0);
    const float maxD = s.joystick->MaxD();
    s.Touch(TouchPhase::Began, {200, 200});
    EXPECT_TRUE(s.joystick->IsPressed());
    // The finger goes three radii to the right. Deflection stops at the full 0.8 and the centre is
    // dragged along until it trails the finger by one radius, at 200 + 2 * maxD.
    s.Touch(TouchPhase::Moved, {200 + 3 * maxD, 200});
    EXPECT_FLOAT_EQ(s.joystick->Horizontal(), 0.8f);
    EXPECT_FLOAT_EQ(s.joystick->Vertical(), 0);
    EXPECT_NEAR(s.joystick->StartPosition().x, 200 + 2 * maxD, 1e-3f);
    // Measured from the moved centre, this is half a radius on both axes, so each reads 0.5 * 0.8
    // = 0.4. Against the original centre the horizontal sign would be positive.
    s.Touch(TouchPhase::Moved, {200 + 2 * maxD - maxD / 2, 200 - maxD / 2});  // back left and down
    EXPECT_FLOAT_EQ(s.joystick->Horizontal(), -0.4f);
    EXPECT_FLOAT_EQ(s.joystick->Vertical(), -0.4f);
    EXPECT_EQ(s.started, 1);  // once per press
    s.Touch(TouchPhase::Ended, {0, 0});
    EXPECT_EQ(s.ended, 1);
    EXPECT_FALSE(s.joystick->IsPressed());
    EXPECT_EQ(s.joystick->Horizontal(), 0);
}

TEST(Joystick, ResetsWithoutEventsWhenDisabledOrTheInterfaceBlocks) {
    Stick s(320);
    s.Touch(TouchPhase::Began, {10, 10});
    s.Touch(TouchPhase::Moved, {60, 10});
    s.joystick->Disable();  // no OnEnded
    EXPECT_FALSE(s.joystick->IsPressed());
    // A finger still moving does not press a disabled stick again.
    s.Touch(TouchPhase::Moved, {90, 10});
    EXPECT_FALSE(s.joystick->IsPressed());
    s.joystick->Enable();
    bool blocking = true;
    s.joystick->SetUiBlockingGameplay([&] { return blocking; });
    s.Touch(TouchPhase::Began, {10, 10});
    EXPECT_FALSE(s.joystick->IsPressed());
    blocking = false;
    s.Touch(TouchPhase::Began, {10, 10});
    s.Touch(TouchPhase::Moved, {60, 10});
    EXPECT_TRUE(s.joystick->IsInMotion());
    s.world.scene.GetInput().touches.clear();
    s.world.Frames(1);  // the finger is gone without an end: reset quietly
    EXPECT_FALSE(s.joystick->IsPressed());
    EXPECT_EQ(s.ended, 0);
    // Only the two accepted presses count; the touch while disabled and the blocked one started
    // nothing.
    EXPECT_EQ(s.started, 2);
}

TEST(Joystick, KeysPressDeflectAndReleaseTheStick) {
    Stick s(96, true);
    auto& input = s.world.scene.GetInput();
    input.keyAxes = {1, 0};
    // Keys count as a press at full deflection, hence the curve's 0.8 without any touch.
    s.world.Frames(1);
    EXPECT_TRUE(s.joystick->IsPressed());
    EXPECT_FLOAT_EQ(s.joystick->Horizontal(), 0.8f);
    EXPECT_EQ(s.started, 1);
    ASSERT_NE(s.joystick->DebugObject(), nullptr);
    EXPECT_TRUE(s.joystick->DebugObject()->ActiveSelf());
    input.keyAxes = {1, 1};
    s.world.Frames(1);
    // A diagonal is brought to unit length: 1 / sqrt(2) = 0.7071 on each axis. Changing direction
    // does not start a new press.
    EXPECT_NEAR(s.joystick->DirectionNormalized().x, 0.7071f, 1e-4f);
    EXPECT_EQ(s.started, 1);
    input.keyAxes = {0, 0};
    // Both axes at zero act as a lifted finger, so unlike a vanished touch this raises the end
    // event.
    s.world.Frames(1);
    EXPECT_FALSE(s.joystick->IsPressed());
    EXPECT_EQ(s.ended, 1);
    EXPECT_FALSE(s.joystick->DebugObject()->ActiveSelf());
}

}  // namespace

namespace {

TEST(Joystick, ATouchThatBeginsOnAButtonStaysWithTheInterface) {
    UiTest::UiScene s;
    int clicks = 0;
    s.AddButton("Shop", *s.canvas, {1100, 600}, {160, 100}, clicks);
    Joystick::Settings settings;
    settings.curve = Engine::AnimationCurve::Linear(0, 0, 1, 1);
    auto& stick = s.scene.CreateObject("Joystick").AddComponent<Joystick>(settings);
    int started = 0, ended = 0;
    stick.StartMove().AddUnowned([&] { ++started; });
    stick.OnEnded().AddUnowned([&] { ++ended; });
    s.ui.Step();

    // Pressed on the button and dragged off it: the button's, never the stick's.
    const Vector2 button = s.ui.CenterOf("Canvas/Shop");
    s.ui.Press(button);
    EXPECT_FALSE(stick.IsPressed());
    // Even 500 units away from the button the drag stays with the interface: where the touch began
    // decides, not where it is now.
    s.ui.MoveTo(button - Vector2(400, 300));
    EXPECT_FALSE(stick.IsPressed());
    EXPECT_EQ(stick.Horizontal(), 0);
    s.ui.Release();
    EXPECT_EQ(started + ended, 0) << "no press or release of the stick";

    s.ui.Click("Canvas/Shop");
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(ended, 0) << "a click does not release the stick, so no building popup opens";

    // A touch in the world still drives it, even when it slides over the button.
    s.ui.Press({300, 300});
    EXPECT_TRUE(stick.IsPressed());
    s.ui.MoveTo(button);
    EXPECT_TRUE(stick.IsPressed());
    s.ui.Release();
    EXPECT_EQ(started, 1);
    EXPECT_EQ(ended, 1);
    // Released over the button, but the press began in the world, so no click is added.
    EXPECT_EQ(clicks, 1);
}

}  // namespace

}  // namespace GORVEX_TEST_FILE
