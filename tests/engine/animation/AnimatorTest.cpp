/*
 * Runs an Animator through real scene frames and checks which state it is in, how long that state
 * lasts, and which event handlers run in which frame. Most tests build a controller with
 * AnimatorControllerBuilder and hand it to a Rig, which owns the scene and advances it in steps of
 * a sixtieth of a second. Parameters are set between frames, and their effect on the state is read
 * after the next frame has run. Handlers append to local lists, so both the order of calls and the
 * frame numbers can be compared. The last test needs no scene: it checks the errors a faulty
 * controller description raises.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/core/Exceptions.h"
#include "engine/core/Log.h"
#include "engine/scene/Scene.h"

namespace GORVEX_TEST_FILE {

namespace {

using Engine::Animator;
using Engine::AnimatorControllerBuilder;
using Engine::Scene;

// Clip lengths in these tests turn into whole frame counts at this step: 0.6 s is 36 frames and
// 0.25 s is 15. Changing it invalidates the expected frame numbers below.
constexpr double kStep = 1.0 / 60.0;

// The shape of a character's controller: locomotion by triggers, an attack that
// returns to idle at its end at a speed set by a parameter, death from anywhere.
std::shared_ptr<const Engine::AnimatorController> CharacterController() {
    // Idle comes first because the first declared state is the default. Neither AnyState
    // transition asks for ToSelf(), so its trigger does not restart the state it leads to. Death
    // has no transition of its own and holds after its clip ends, unless Attack is triggered.
    return AnimatorControllerBuilder("Character")
        .Trigger("Idle").Trigger("Run").Trigger("Attack").Trigger("Death").Float("AttackSpeed", 1)
        .State("Idle", 1.0f).Loop()
        .State("Run", 0.5f).Loop()
        .State("Attack", 0.6f).SpeedParameter("AttackSpeed")
        .State("Death", 1.0f)
        .Transition("Idle", "Run").When("Run")
        .Transition("Run", "Idle").When("Idle")
        .Transition("Attack", "Idle").ExitTime(1)
        .AnyState("Attack").When("Attack")
        .AnyState("Death").When("Death")
        .Build();
}

// The scene owns the animator, and the raw pointer is good only until its object is destroyed.
// Tests that destroy the object must stop using the pointer once the destruction has taken effect.
struct Rig {
    Scene scene;
    Animator* animator;

    // The fixed step is set to the same length that Frames() passes for each frame, before the
    // animator exists.
    explicit Rig(std::shared_ptr<const Engine::AnimatorController> controller) {
        scene.GetTime().SetFixedStep(kStep);
        animator = &scene.CreateObject("model").AddComponent<Animator>(std::move(controller));
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) scene.Frame(kStep);
    }
    // Frames until the animator is in the state, at most limit; -1 if it never gets there.
    int FramesUntil(std::string_view state, int limit = 600) {
        // The count starts at 1 because a frame runs before each check. A state that already holds
        // at the call is therefore not reported as 0.
        for (int i = 1; i <= limit; ++i) {
            scene.Frame(kStep);
            if (animator->IsInState(state)) return i;
        }
        return -1;
    }
};

TEST(Animator, TriggersAreConsumedOnlyByTheTransitionThatTakesThem) {
    Rig rig(CharacterController());
    rig.Frames(1);
    EXPECT_EQ(rig.animator->CurrentStateName(), "Idle") << "the first state declared is the default";

    rig.animator->SetTrigger("Run");
    rig.animator->SetTrigger("Run");
    rig.Frames(1);
    EXPECT_EQ(rig.animator->CurrentStateName(), "Run") << "a trigger set during the frame acts in the same frame";
    rig.animator->SetTrigger("Idle");
    rig.Frames(1);
    EXPECT_EQ(rig.animator->CurrentStateName(), "Idle");
    // Had the two calls stored two triggers, the second would carry Idle back to Run within these
    // frames.
    rig.Frames(5);
    EXPECT_EQ(rig.animator->CurrentStateName(), "Idle") << "setting a trigger twice does not store two";

    // A trigger no transition of the current state uses stays set until one does.
    rig.animator->SetTrigger("Idle");
    rig.Frames(3);
    rig.animator->SetTrigger("Run");
    // One transition is taken per frame here. Run is entered while the Idle trigger is still
    // pending, and the frame after follows it back.
    rig.Frames(1);
    EXPECT_EQ(rig.animator->CurrentStateName(), "Run");
    rig.Frames(1);
    EXPECT_EQ(rig.animator->CurrentStateName(), "Idle") << "the pending Idle trigger is taken at once";

    rig.animator->SetTrigger("Run");
    rig.animator->ResetTrigger("Run");
    rig.Frames(2);
    EXPECT_EQ(rig.animator->CurrentStateName(), "Idle") << "a reset trigger is gone";

    // Any-state transitions do not restart the state they lead to.
    rig.animator->SetTrigger("Death");
    rig.Frames(30);
    EXPECT_EQ(rig.animator->CurrentStateName(), "Death");
    rig.animator->SetTrigger("Death");
    rig.Frames(1);
    // The frame that enters Death leaves its time at 0, so the first 30 frames bring it to 29/60
    // of the one-second clip and this one to 30/60. A restart would read about 0.
    EXPECT_NEAR(rig.animator->NormalizedTime(), 30.0 / 60.0, 1e-4) << "death was not restarted";
}

TEST(Animator, ExitTimeAndStateLengthFollowTheSpeedParameter) {
    struct Case {
        float attackSpeed;
        // Derived from the 0.6 s clip at 60 frames a second, divided by the speed: 36 frames at 1,
        // 0.6 / 2 = 0.3 s or 18 frames at 2, and 0.6 / 0.5 = 1.2 s or 72 frames at a half.
        int framesBackToIdle;  // after the frame that entered the attack
        float length;
    };
    for (const Case& c : {Case{1, 36, 0.6f}, Case{2, 18, 0.3f}, Case{0.5f, 72, 1.2f}}) {
        Rig rig(CharacterController());
        rig.Frames(3);
        rig.animator->SetFloat("AttackSpeed", c.attackSpeed);
        rig.animator->SetTrigger("Attack");
        // This frame enters the attack at time 0. It is run apart from FramesUntil() so that the
        // count below covers the clip's own duration and nothing else.
        rig.Frames(1);
        ASSERT_TRUE(rig.animator->IsInState("Attack"));
        EXPECT_FLOAT_EQ(rig.animator->CurrentStateLength(), c.length) << "speed " << c.attackSpeed;
        EXPECT_EQ(rig.FramesUntil("Idle"), c.framesBackToIdle) << "speed " << c.attackSpeed;
        // Idle has no speed parameter, so its length stays 1 s although AttackSpeed still holds
        // the case's value.
        EXPECT_FLOAT_EQ(rig.animator->CurrentStateLength(), 1.0f);
    }
}

TEST(Animator, EventsFireInTheFrameThatReachesThemOncePerLoop) {
    // Moving starts out true, which keeps Walk looping until the test clears it. Events are placed
    // as a fraction of the clip by FireEvent() and in seconds by FireEventAtSeconds(); with clips
    // of one second the two scales coincide.
    auto controller = AnimatorControllerBuilder("Walker")
                          .State("Walk", 1.0f).Loop().FireEvent(0, "FootStep", "left").FireEvent(0.5f, "FootStep", "right")
                          .State("Stand", 1.0f).FireEventAtSeconds(0.25f, "Settle")
                          .Bool("Moving", true)
                          .Transition("Walk", "Stand").WhenNot("Moving")
                          .Build();
    Rig rig(controller);
    // Each entry pairs the frame number with the event's string, so a step that comes a frame late
    // or on the wrong side shows up.
    std::vector<std::pair<std::int64_t, std::string>> steps;
    int settles = 0;
    // No owner or subscription ends these handlers, and they capture locals by reference. No frame
    // may run after those locals have gone out of scope.
    rig.animator->OnEvent("FootStep").AddUnowned([&](const Engine::AnimationEvent& e) {
        steps.emplace_back(rig.scene.GetTime().FrameCount(), e.stringParameter);
    });
    rig.animator->OnEvent("Settle").AddUnowned([&](const Engine::AnimationEvent&) { ++settles; });

    rig.Frames(120);
    // Frame 60 completes the first loop and so raises the event at time 0 of the next one; frame
    // 120 does the same for the second. Two loops thus give five steps, not four.
    const std::vector<std::pair<std::int64_t, std::string>> expected{
        {1, "left"}, {30, "right"}, {60, "left"}, {90, "right"}, {120, "left"}};
    EXPECT_EQ(steps, expected) << "time 0 fires on entry; the 0.5 s event in the 30th frame, like a 0.5 s wait";

    rig.animator->SetBool("Moving", false);
    // Stand is entered in the first of these frames and its one-second clip runs out about halfway
    // through them. A looping state would have raised Settle a second time.
    rig.Frames(120);
    EXPECT_EQ(steps.size(), expected.size()) << "events of a state that is left no longer fire";
    EXPECT_EQ(settles, 1) << "a state that does not loop fires its events once";

    // One long frame passes several loops: each of their events fires, in order.
    Scene scene;
    auto& animator = scene.CreateObject("model").AddComponent<Animator>(controller);
    std::vector<std::string> sides;
    animator.OnEvent("FootStep").AddUnowned([&](const Engine::AnimationEvent& e) { sides.push_back(e.stringParameter); });
    // The 2.25 s pass the marks at 0, 0.5, 1, 1.5 and 2 s, giving five events. The next mark, at
    // 2.5 s, is not reached.
    scene.Frame(2.25);
    EXPECT_EQ(sides, (std::vector<std::string>{"left", "right", "left", "right", "left"}));
}

// A popup's animator: opening, open, closing, back to the start of the showing
// cycle, where its event lets the popup remove itself once it was closed.
TEST(Animator, PopupCycleRaisesItsShowEventOnOpeningAndAfterClosing) {
    // Leaving Show takes both the end of its clip and IsOpen, while Hide returns to Show on exit
    // time alone. That return passes time 0 of Show again and raises its event a second time.
    Rig rig(AnimatorControllerBuilder("Popup")
                .Bool("IsOpen")
                .State("Show", 0.3f).FireEvent(0, "OnStartShowAnimationEvent")
                .State("Opened", 1.0f).Loop()
                .State("Hide", 0.25f)
                .Transition("Show", "Opened").ExitTime(1).When("IsOpen")
                .Transition("Opened", "Hide").WhenNot("IsOpen")
                .Transition("Hide", "Show").ExitTime(1)
                .Build());
    Engine::SceneObject& popup = rig.animator->sceneObject();
    // Watches the object without keeping it alive: it tests false once the popup has been
    // destroyed.
    Engine::Ref<Engine::SceneObject> ref(&popup);
    std::vector<std::int64_t> shown;
    rig.animator->OnEvent("OnStartShowAnimationEvent").AddUnowned([&](const Engine::AnimationEvent&) {
        shown.push_back(rig.scene.GetTime().FrameCount());
        // The same event fires on opening and after closing, and IsOpen tells the two apart.
        // Destroy() is called here while the popup's own animator is raising the event.
        if (!rig.animator->GetBool("IsOpen")) rig.scene.Destroy(popup);
    });
    // Must be set before the first frame: Show raises its event in frame 1, and with IsOpen still
    // false the handler would remove the popup at once. The parameter is set by hash here and by
    // name further down, and both reach the same one.
    rig.animator->SetBool(Animator::StringToHash("IsOpen"), true);

    EXPECT_EQ(rig.FramesUntil("Opened"), 18);
    EXPECT_EQ(shown, (std::vector<std::int64_t>{1}));
    rig.Frames(40);
    rig.animator->SetBool("IsOpen", false);
    rig.Frames(1);
    ASSERT_TRUE(rig.animator->IsInState("Hide"));
    EXPECT_FLOAT_EQ(rig.animator->CurrentStateLength(), 0.25f) << "what a popup waits for its closing animation";
    rig.Frames(15);
    // Opened is reached in frame 18 and held for 40 more, so Hide begins in frame 59. Its 0.25 s
    // last 15 frames, which puts the return to Show in frame 74.
    EXPECT_EQ(shown, (std::vector<std::int64_t>{1, 74})) << "closing ends 15 frames after it began";
    EXPECT_FALSE(ref) << "the event's handler removed the closed popup";
}

// Steps at 0 and 0.5 s of a one-second loop: frames 1, 30, 60, 90...
std::shared_ptr<const Engine::AnimatorController> StepController() {
    return AnimatorControllerBuilder("Stepper").State("Walk", 1.0f).Loop().FireEvent(0, "Step").FireEvent(0.5f, "Step").Build();
}

// Listens to the steps of an animator on another object, as a character's controller does.
class StepListener final : public Engine::Component {
public:
    // Keeps a reference to the caller's vector, not a copy, so several listeners write to one list
    // and the order of their calls can be read from it.
    StepListener(std::vector<std::string>& heard, std::string name) : heard(heard), name(std::move(name)) {}
    // Passes this component as the handler's owner, so destroying the component ends the handler
    // and there is no subscription to store.
    void Listen(Animator& animator) {
        // Read through `this`: a call after the owner is freed trips the address sanitizer.
        animator.OnEvent("Step").Add(*this, [this](const Engine::AnimationEvent&) { heard.push_back(name); });
    }

private:
    std::vector<std::string>& heard;
    std::string name;
};

using Heard = std::vector<std::string>;

TEST(Animator, EventHandlersEndWithTheirOwnerOrTheirSubscription) {
    Rig rig(StepController());
    Heard heard;
    auto& staying = rig.scene.CreateObject("staying").AddComponent<StepListener>(heard, "staying");
    auto& going = rig.scene.CreateObject("going").AddComponent<StepListener>(heard, "going");
    staying.Listen(*rig.animator);
    going.Listen(*rig.animator);
    // Unlike the two listeners, this handler has no owner. It lasts as long as the subscription,
    // which has to be kept in a variable.
    Engine::Subscription held =
        rig.animator->OnEvent("Step").Subscribe([&](const Engine::AnimationEvent&) { heard.push_back("held"); });

    rig.Frames(1);
    EXPECT_EQ(heard, (Heard{"staying", "going", "held"})) << "called in the order they were added";

    heard.clear();
    rig.Frames(10);  // between two steps
    rig.scene.Destroy(going.sceneObject());
    held.Reset();
    rig.Frames(61);  // the first of them destroys `going`; steps at frames 30 and 60
    EXPECT_EQ(heard, (Heard{"staying", "staying"})) << "neither the destroyed owner's handler nor the reset one";
    // The ended handlers have left the list, rather than being skipped when the event is raised.
    EXPECT_EQ(rig.animator->OnEvent("Step").Count(), 1u);

    // The animator goes first: a subscription that outlives it ends quietly.
    Engine::Subscription outliving = rig.animator->OnEvent("Step").Subscribe([](const Engine::AnimationEvent&) {});
    rig.scene.Destroy(rig.animator->sceneObject());
    // Destroy() takes effect during a frame, so the subscription can be checked only after one has
    // run.
    rig.Frames(1);
    EXPECT_FALSE(outliving.Active());
    // Resetting after the event's source is gone must be harmless, since a holder cannot know
    // which of the two ends first.
    outliving.Reset();
}

TEST(Animator, EventHandlersRemovedDuringTheEventAreNotCalledAndAddedOnesWaitForTheNext) {
    Rig rig(StepController());
    Heard heard;
    // Declared ahead of the handlers because the first one resets and assigns them through
    // references while the event is being raised.
    Engine::Subscription first, second, third, added;
    first = rig.animator->OnEvent("Step").Subscribe([&](const Engine::AnimationEvent&) {
        heard.push_back("first");
        second.Reset();
        // The handler goes on using its captures after this line, so the callable has to stay
        // alive until it returns, even though its subscription has ended.
        first.Reset();  // its own, while it runs
        added = rig.animator->OnEvent("Step").Subscribe([&](const Engine::AnimationEvent&) { heard.push_back("added"); });
        // New names grow the animator's list of events while one of them is being raised.
        for (int i = 0; i < 32; ++i) rig.animator->OnEvent("Other" + std::to_string(i)).AddUnowned([](const Engine::AnimationEvent&) {});
    });
    second = rig.animator->OnEvent("Step").Subscribe([&](const Engine::AnimationEvent&) { heard.push_back("second"); });
    third = rig.animator->OnEvent("Step").Subscribe([&](const Engine::AnimationEvent&) {
        heard.push_back("third");
        third.Reset();
    });

    rig.Frames(1);
    // The third handler still gets its turn although the first one changed the list of handlers in
    // the middle of the event.
    EXPECT_EQ(heard, (Heard{"first", "third"})) << "removed before its turn in the same event: not called";
    heard.clear();
    // These are frames 2 to 30, and the last of them reaches the step at 0.5 s. The first and
    // third handlers ended themselves in frame 1, which leaves the added one alone.
    rig.Frames(29);
    EXPECT_EQ(heard, (Heard{"added"})) << "added during an event: called from the next one on";
    EXPECT_EQ(rig.animator->OnEvent("Step").Count(), 1u);
}

TEST(Animator, StepsOnlyWhileEnabledAndRestartsWhenEnabledAgain) {
    Rig rig(CharacterController());
    rig.animator->SetTrigger("Run");
    rig.Frames(10);
    ASSERT_TRUE(rig.animator->IsInState("Run"));
    const float time = rig.animator->NormalizedTime();
    rig.animator->SetEnabled(false);
    rig.Frames(10);
    EXPECT_FLOAT_EQ(rig.animator->NormalizedTime(), time);

    rig.animator->SetEnabled(true);
    // Checked without running a frame: the restart happens inside SetEnabled() itself.
    EXPECT_TRUE(rig.animator->IsInState("Idle")) << "re-enabling starts over in the default state";
    rig.animator->SetTrigger("Run");
    rig.animator->SetKeepStateOnDisable(true);
    rig.Frames(10);
    // Switches the whole object off and on instead of the component, and the option to keep the
    // state has to hold on this path too.
    rig.animator->sceneObject().SetActive(false);
    rig.animator->sceneObject().SetActive(true);
    EXPECT_TRUE(rig.animator->IsInState("Run")) << "unless asked to keep its state";
}

TEST(Animator, UnknownParametersWarnOnceAndChangeNothing) {
    Rig rig(CharacterController());
    // Has to exist before the calls below, as it collects the warnings they log.
    Engine::Log::Capture log;
    for (int i = 0; i < 3; ++i) rig.animator->SetTrigger("Jump");
    // Run exists as a trigger, so this must neither set it nor move the animator, and the warning
    // names both types.
    rig.animator->SetBool("Run", true);  // a trigger, not a bool
    rig.Frames(1);
    EXPECT_TRUE(rig.animator->IsInState("Idle"));
    EXPECT_EQ(log.Count(Engine::Log::Level::Warning, "SetTrigger() names no parameter"), 1);
    EXPECT_EQ(log.Count(Engine::Log::Level::Warning, "'Run', which is a Trigger, not a Bool"), 1);
}

TEST(AnimatorController, BuildRejectsBrokenControllersWithTheFix) {
    struct Case {
        const char* what;
        AnimatorControllerBuilder builder;
        // Part of the expected text, not the whole of it.
        const char* message;
    };
    // Each builder breaks one rule. They are constructed outside the try block, so these faults
    // must not throw before Build() is called.
    const Case cases[] = {
        {"unknown state", AnimatorControllerBuilder("c").Trigger("Go").State("A", 1).Transition("A", "B").When("Go"),
         "names no declared state 'B'; declare it with State()"},
        {"unknown parameter", AnimatorControllerBuilder("c").State("A", 1).State("B", 1).Transition("A", "B").When("Go"),
         "tests 'Go', which is not declared"},
        {"float tested like a bool", AnimatorControllerBuilder("c").Float("Speed").State("A", 1).AnyState("A").When("Speed"),
         "tests the Float 'Speed' with When()"},
        {"no condition", AnimatorControllerBuilder("c").State("A", 1).State("B", 1).Transition("A", "B"),
         "has neither a condition nor an exit time"},
        {"event past the clip", AnimatorControllerBuilder("c").State("A", 0.5f).FireEventAtSeconds(0.6f, "Hit"),
         "places the event 'Hit' outside its clip"},
        {"no states", AnimatorControllerBuilder("c").Bool("B"), "it has no states"},
        {"zero length", AnimatorControllerBuilder("c").State("A", 0), "lengths are seconds above 0"},
        {"speed from a trigger", AnimatorControllerBuilder("c").Trigger("T").State("A", 1).SpeedParameter("T"),
         "which is no float parameter"},
    };
    for (const Case& c : cases) {
        try {
            c.builder.Build();
            ADD_FAILURE() << c.what << ": built";
        } catch (const Engine::ArgumentException& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.what << ": " << e.what();
            // Searching backwards from position 0 can match only at the start, so this checks that
            // the message begins with the controller's name.
            EXPECT_EQ(std::string(e.what()).rfind("Animator controller 'c': ", 0), 0u) << e.what();
        }
    }
    // Throws from Loop() itself, without waiting for Build(), because there is no state yet for it
    // to apply to.
    EXPECT_THROW(AnimatorControllerBuilder("c").Loop(), Engine::InvalidOperationException) << "Loop() before a State()";
}

}  // namespace

}  // namespace GORVEX_TEST_FILE
