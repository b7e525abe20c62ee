/*
 * Drives the tween engine with fixed time steps, so that a time in seconds becomes a frame number
 * that can be worked out by hand and compared. Most tests build tweens or sequences on a manager,
 * step it, then compare the values written through the setters and the frames or order in which
 * callbacks fired. The tests on scene objects take the scene's own manager instead and advance it
 * through the scene's frames. Tweens hold the test's local variables by reference, so those
 * variables must live as long as steps still reach the tween.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/scene/Guard.h"
#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "engine/tween/Tween.h"

namespace GORVEX_TEST_FILE {

namespace {

using Engine::Ease;
using Engine::LoopType;
using Engine::Sequence;
using Engine::SequenceHandle;
using Engine::TweenHandle;
using Engine::TweenManager;
using Engine::Tweener;
using Engine::Vector3;

constexpr float kStep = 1.0f / 60.0f;

// A manager stepped at 60 frames a second, counting frames, with a linear
// float tween helper.
class TweenTest : public ::testing::Test {
public:
    // The frame is counted before the step, so a callback that fires during the first step is
    // recorded in frame 1, and one due at 0.5 s in frame 30.
    void Run(int frames, float dt = kStep) {
        for (int i = 0; i < frames; ++i) {
            ++frame;
            tweens.Step(dt);
        }
    }
    // The getter and setter keep a reference to the caller's float, not a copy: the float must
    // outlive the stepping of the tween. Linear easing makes expected values plain proportions,
    // such as 5 half way to 10.
    Tweener& Linear(float& value, float end, float duration) {
        return tweens.To<float>([&value] { return value; }, [&value](float v) { value = v; }, end, duration)
            .SetEase(Ease::Linear);
    }
    // The name is copied into the callback, but the frame is read when it fires, not when it is
    // made. That is what lets the tests compare firing times.
    std::function<void()> Mark(std::string name) {
        return [this, name] { events.push_back({name, frame}); };
    }

    // The comparison lets a test check name and frame in one go, and GoogleTest finds PrintTo by
    // its name to show a readable event when a check fails.
    struct Event {
        std::string name;
        int frame;
        bool operator==(const Event&) const = default;
        friend void PrintTo(const Event& e, std::ostream* out) { *out << e.name << " in frame " << e.frame; }
    };

    TweenManager tweens;
    int frame = 0;
    std::vector<Event> events;
};

// An interval then a callback, a move inserted at 1 s whatever the interval, and
// a callback at the end: the layout of a gate that flips, flies up and goes.
TEST_F(TweenTest, InsertBesideAnIntervalLaysOutAndFiresInTheRightFrames) {
    float height = 0;
    Sequence& sequence = tweens.CreateSequence();
    // The appended interval and callback end at 0.5 s. The insert ignores that end and puts the
    // two-second move at 1 s, which stretches the sequence to 3 s, so the last callback is
    // appended there: frame 180.
    sequence.AppendInterval(0.5f)
        .AppendCallback(Mark("flyUp"))
        .Insert(1.0f, Linear(height, 10, 2.0f))
        .AppendCallback(Mark("destroy"));
    EXPECT_DOUBLE_EQ(sequence.Duration(), 3.0);
    SequenceHandle handle = sequence;

    std::vector<float> heights;
    bool activeBeforeEnd = false;
    for (int i = 0; i < 200; ++i) {
        Run(1);
        // Entry i holds the value after frame i + 1, hence the "frame - 1" indices below. Frame
        // 120 is 2 s, one second into the two-second move, so the height is half of 10.
        heights.push_back(height);
        // Frame 179 is the last one before the 3 s end. Sampling there shows that the sequence
        // stays active right up to its final step.
        if (frame == 179) activeBeforeEnd = handle.IsActive();
    }
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0], (Event{"flyUp", 30}));
    EXPECT_EQ(events[1], (Event{"destroy", 180}));
    EXPECT_EQ(heights[59 - 1], 0.0f);
    EXPECT_NEAR(heights[60 - 1], 0.0f, 1e-5f) << "the move starts at 1 s";
    EXPECT_GT(heights[61 - 1], 0.0f);
    EXPECT_NEAR(heights[120 - 1], 5.0f, 1e-4f);
    EXPECT_EQ(heights[180 - 1], 10.0f);
    EXPECT_TRUE(activeBeforeEnd);
    EXPECT_FALSE(handle.IsActive());
    EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST_F(TweenTest, ACallbackFiresInTheFirstStepThatReachesItsTime) {
    struct Case {
        float dt;
        int expectedFrame;
    };
    // 0.02 s is below its decimal value as a float; 50 of them must still reach 1 s.
    for (const Case& c : {Case{1.0f / 60, 60}, Case{1.0f / 30, 30}, Case{0.02f, 50}, Case{0.1f, 10},
                          Case{0.3f, 4}, Case{2.0f, 1}}) {
        // A fresh manager for every step size keeps an earlier case from leaving anything behind.
        TweenManager manager;
        int fired = -1;
        int steps = 0;
        // The callback reads the step counter by reference, and the counter goes up before the
        // step, so the number is the step that reached 1 s. With steps of 0.3 s the third reaches
        // only 0.9 s and the fourth fires it.
        manager.CreateSequence().InsertCallback(1.0f, [&] { fired = steps; });
        // The limit ends the loop if the callback never fires; the check below then sees -1
        // instead of the test hanging.
        while (fired < 0 && steps < 1000) {
            ++steps;
            manager.Step(c.dt);
        }
        EXPECT_EQ(fired, c.expectedFrame) << "steps of " << c.dt;
    }
}

TEST_F(TweenTest, KillWithOrWithoutCompletion) {
    struct Case {
        int framesBefore;
        bool complete;
        float a, b;
        std::vector<std::string> log;
    };
    // The sequence is a to 10 in one second, "mid", b to 5 in one second, "end". Killed plainly
    // after 90 frames, at 1.5 s, a is done, b is at half of 5 and only "mid" has fired. A
    // completing kill plays out whatever remains, then reports completion, then the kill.
    const std::vector<Case> cases = {
        {0, false, 0, 0, {"kill"}},
        {30, false, 5, 0, {"kill"}},
        {90, false, 10, 2.5f, {"mid", "kill"}},
        {0, true, 10, 5, {"mid", "end", "complete", "kill"}},
        {30, true, 10, 5, {"mid", "end", "complete", "kill"}},
        {90, true, 10, 5, {"mid", "end", "complete", "kill"}},  // "mid" fired already, not again
    };
    for (const Case& c : cases) {
        TweenManager manager;
        float a = 0, b = 0;
        std::vector<std::string> log;
        auto note = [&log](const char* s) { return [&log, s] { log.push_back(s); }; };
        // The fixture's helper would put the tween on the fixture's manager, not on this case's
        // own. The reference return type is needed as well: without it the lambda would return a
        // copy of the tweener rather than the one the manager steps.
        auto linear = [&](float& v, float end) -> Tweener& {
            return manager.To<float>([&v] { return v; }, [&v](float x) { v = x; }, end, 1.0f).SetEase(Ease::Linear);
        };
        Sequence& s = manager.CreateSequence();
        s.Append(linear(a, 10))
            .AppendCallback(note("mid"))
            .Append(linear(b, 5))
            .AppendCallback(note("end"))
            .OnComplete(note("complete"))
            .OnKill(note("kill"));
        SequenceHandle handle = s;
        for (int i = 0; i < c.framesBefore; ++i) manager.Step(kStep);
        handle.Kill(c.complete);
        const std::string where = std::to_string(c.framesBefore) + (c.complete ? " frames, completing" : " frames");
        EXPECT_NEAR(a, c.a, 1e-4f) << where;
        EXPECT_NEAR(b, c.b, 1e-4f) << where;
        EXPECT_EQ(log, c.log) << where;
        EXPECT_FALSE(handle.IsActive()) << where;

        handle.Kill(true);
        for (int i = 0; i < 120; ++i) manager.Step(kStep);
        EXPECT_EQ(log, c.log) << where << ": a second kill and later steps change nothing";
        EXPECT_NEAR(a, c.a, 1e-4f) << where;
        EXPECT_EQ(manager.ActiveCount(), 0) << where;
    }
}

// A callback may end the very sequence that calls it; with completion the rest
// still plays out at once.
TEST_F(TweenTest, KillFromInsideItsOwnCallback) {
    for (bool complete : {false, true}) {
        std::vector<std::string> log;
        float b = 0;
        // The callback below takes this handle by reference, so it can be declared empty and
        // filled in once the sequence is built. That must happen before the first step, since the
        // callback kills through it in frame 30.
        SequenceHandle handle;
        Sequence& s = tweens.CreateSequence();
        s.AppendInterval(0.5f)
            .AppendCallback([&] {
                log.push_back("first");
                handle.Kill(complete);
            })
            .Append(Linear(b, 3, 0.5f))
            .AppendCallback([&] { log.push_back("second"); })
            .OnComplete([&] { log.push_back("complete"); })
            .OnKill([&] { log.push_back("kill"); });
        handle = s;
        // 90 frames are 1.5 s, well past the sequence's one second, so anything that survived the
        // kill would show. Without completion the tween of b never starts and b stays 0.
        Run(90);
        const std::vector<std::string> expected =
            complete ? std::vector<std::string>{"first", "second", "complete", "kill"}
                     : std::vector<std::string>{"first", "kill"};
        EXPECT_EQ(log, expected) << (complete ? "completing" : "not completing");
        EXPECT_EQ(b, complete ? 3.0f : 0.0f);
    }
}

TEST_F(TweenTest, AHandleOutlivesItsTween) {
    float v = 0;
    int kills = 0;
    TweenHandle handle = Linear(v, 1, 0.5f).OnKill([&] { ++kills; });
    EXPECT_TRUE(handle.IsPlaying());
    // 15 frames are 0.25 s, half of the tween. The 100 paused frames must not count, so 15 more
    // after resuming finish it exactly.
    Run(15);
    handle.Pause();
    Run(100);
    EXPECT_NEAR(v, 0.5f, 1e-4f) << "a paused tween holds";
    EXPECT_TRUE(handle.IsActive());
    EXPECT_FALSE(handle.IsPlaying());
    handle.Play();
    Run(15);
    EXPECT_EQ(v, 1.0f);
    EXPECT_FALSE(handle);
    Run(5);
    // The tween has already ended by itself, and that end called OnKill once. Both kills through
    // the stale handle must do nothing, so the count stays at 1.
    handle.Kill();
    handle.Kill(true);
    EXPECT_EQ(handle.Get(), nullptr);
    EXPECT_EQ(kills, 1);
}

TEST(TweenTarget, ATweenDiesWithItsTargetWithoutTouchingIt) {
    Engine::Scene scene;
    TweenManager& tweens = scene.Tweens();
    auto& doomed = scene.CreateObject("doomed");
    int callbacks = 0;
    auto count = [&] { ++callbacks; };
    TweenHandle lone = tweens.Scale(doomed.transform(), 2.0f, 1.0f).OnComplete(count).OnKill(count).OnUpdate([] {});
    SequenceHandle looping =
        tweens.CreateSequence().Append(tweens.MoveX(doomed.transform(), 5, 1)).SetLoops(-1).OnKill(count);
    // A sequence with a tween on something else plays on without the lost one.
    float plain = 0;
    int mixedCompleted = 0;
    // The join starts beside the lost move and lasts one second. The 71 frames in all are enough
    // for it to finish and for the sequence to complete.
    tweens.CreateSequence()
        .Append(tweens.MoveZ(doomed.transform(), 3, 1))
        .Join(tweens.To<float>([&] { return plain; }, [&](float x) { plain = x; }, 1, 1))
        .OnComplete([&] { ++mixedCompleted; });

    // An exception thrown in a tween's callback is caught and logged, not passed on to the test,
    // so touching the destroyed object might go unnoticed. The error log and the count of guarded
    // exceptions are compared to catch that.
    Engine::Log::Capture capture;
    const auto exceptionsBefore = Engine::GuardedExceptionCount();
    // One frame runs before the object is destroyed, so the tweens lose their target in mid-play
    // rather than before their first step.
    scene.Frame(kStep);
    scene.Destroy(doomed);
    for (int i = 0; i < 70; ++i) scene.Frame(kStep);

    EXPECT_FALSE(lone.IsActive());
    EXPECT_FALSE(looping.IsActive()) << "an endless sequence of lost tweens does not linger";
    EXPECT_EQ(callbacks, 0) << "callbacks of a tween whose target is gone would touch it";
    EXPECT_EQ(plain, 1.0f);
    EXPECT_EQ(mixedCompleted, 1);
    EXPECT_EQ(Engine::GuardedExceptionCount(), exceptionsBefore);
    EXPECT_EQ(capture.Count(Engine::Log::Level::Error), 0);
    EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST_F(TweenTest, LoopsRestartOrYoyo) {
    struct Case {
        LoopType type;
        int loops;
        std::vector<std::pair<int, float>> valueAtFrame;
        int completedAt;
    };
    // One loop lasts 60 frames. Restart jumps back to 0, so frame 135, at 2.25 s, gives 2.5. Yoyo
    // runs every second loop backwards, so frame 75, at 1.25 s, gives 7.5, and an even number of
    // loops ends on the start value, an odd one on 10.
    const std::vector<Case> cases = {
        {LoopType::Restart, 3, {{30, 5}, {90, 5}, {135, 2.5f}, {180, 10}}, 180},
        {LoopType::Yoyo, 2, {{30, 5}, {75, 7.5f}, {105, 2.5f}, {120, 0}}, 120},
        {LoopType::Yoyo, 3, {{90, 5}, {150, 5}, {180, 10}}, 180},
    };
    for (const Case& c : cases) {
        TweenManager manager;
        float v = 0;
        int completedAt = -1;
        int steps = 0;
        manager.To<float>([&] { return v; }, [&](float x) { v = x; }, 10, 1.0f)
            .SetEase(Ease::Linear)
            .SetLoops(c.loops, c.type)
            .OnComplete([&] { completedAt = steps; });
        // Moves on only after a match, so the frames in a case must be listed in rising order; a
        // later entry with a smaller frame would never be compared.
        std::size_t next = 0;
        while (steps < 200) {
            ++steps;
            manager.Step(kStep);
            if (next < c.valueAtFrame.size() && c.valueAtFrame[next].first == steps) {
                EXPECT_NEAR(v, c.valueAtFrame[next].second, 1e-4f)
                    << c.loops << (c.type == LoopType::Yoyo ? " yoyo" : " restart") << " loops, frame " << steps;
                ++next;
            }
        }
        EXPECT_EQ(completedAt, c.completedAt) << c.loops << " loops";
    }
}

// The bounce of an arrow: up, then down, for ever. The second half starts from
// where the first one left the value, and every loop starts over.
TEST_F(TweenTest, EndlessSequenceTakesStartValuesWhenEachTweenStarts) {
    float y = 0, glow = 0;
    int starts = 0, hits = 0;
    Sequence& bounce = tweens.CreateSequence();
    // One loop lasts 1 s: y rises for 0.5 s, then falls while glow rises beside it. At frame 75,
    // 0.25 s into the second loop, y is back at 2 on its way up and glow is 0 again.
    bounce.Append(Linear(y, 4, 0.5f))
        .Append(Linear(y, 0, 0.5f))
        .Join(Linear(glow, 1, 0.5f))
        .InsertCallback(0, [&] { ++starts; })
        .InsertCallback(0.25f, [&] { ++hits; })
        .SetLoops(-1);
    SequenceHandle handle = bounce;
    struct Check {
        int frame;
        float y, glow;
    };
    for (const Check& c : {Check{15, 2, 0}, Check{30, 4, 0}, Check{45, 2, 0.5f}, Check{75, 2, 0}, Check{90, 4, 0},
                           Check{150, 4, 0}}) {
        // The table gives absolute frames, so only the difference is run. The frames must rise
        // from row to row.
        Run(c.frame - frame);
        EXPECT_NEAR(y, c.y, 1e-4f) << "frame " << c.frame;
        EXPECT_NEAR(glow, c.glow, 1e-4f) << "frame " << c.frame << ": each loop starts from the start values";
    }
    EXPECT_EQ(hits, 3) << "a callback fires once per loop: at 0.25, 1.25 and 2.25 s";
    EXPECT_EQ(starts, 3) << "and one at the start of the loop too";
    handle.Kill(true);
    EXPECT_NEAR(y, 0, 1e-6f) << "completing an endless sequence ends its current loop";
}

// The ease at time t of a tween of duration d is the curve at t / d times the
// time of its last key: a curve over two seconds shapes a one-second fade.
TEST_F(TweenTest, CurveEasingIsStretchedOverTheTween) {
    // The keys give a straight rise to 1 at time 1 and a straight fall to 0 at time 2. Frame 15 is
    // 0.25 s into the tween, so the curve is read at 0.5 and alpha is 0.5. The curve ends at 0, so
    // the finished tween leaves alpha at its start value, not at the target of 1.
    const Engine::AnimationCurve rise{{0, 0, 0, 1}, {1, 1, 1, -1}, {2, 0, -1, 0}};
    Engine::Color color(1, 1, 1, 0);
    tweens.To<Engine::Color>([&] { return color; }, [&](Engine::Color c) { color = c; }, Engine::Color(1, 1, 1, 1), 1.0f)
        .SetEase(rise);
    struct Check {
        int frame;
        float alpha;
    };
    for (const Check& c : {Check{15, 0.5f}, Check{30, 1}, Check{45, 0.5f}, Check{60, 0}}) {
        Run(c.frame - frame);
        EXPECT_NEAR(color.a, c.alpha, 1e-4f) << "frame " << c.frame;
    }
    EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST_F(TweenTest, LayoutOfSequenceElements) {
    struct Case {
        const char* name;
        // The builders reach the helpers through a reference to the fixture, which works only
        // because its members are public: a TEST_F body belongs to a derived class and could not
        // reach protected members that way.
        std::function<void(TweenTest&, Sequence&, float&)> build;
        double duration;
        int markFrame;
    };
    const std::vector<Case> cases = {
        {"join plays beside the element before",
         [](TweenTest& t, Sequence& s, float& v) {
             // The appended tween runs from 0.25 s to 1.25 s and sets the length. The joined one
             // shares its start, not its end, so it completes at 0.75 s, in frame 45.
             s.AppendInterval(0.25f).Append(t.Linear(v, 1, 1)).Join(t.Linear(v, 2, 0.5f).OnComplete(t.Mark("m")));
         },
         1.25, 45},
        {"prepended interval shifts what is there",
         [](TweenTest& t, Sequence& s, float&) { s.AppendCallback(t.Mark("m")).AppendInterval(1).PrependInterval(0.5f); },
         1.5, 30},
        {"a prepended tween shifts what is there",
         [](TweenTest& t, Sequence& s, float& v) { s.AppendCallback(t.Mark("m")).Prepend(t.Linear(v, 1, 0.5f)); }, 0.5,
         30},
        {"delay of an inserted tween moves it",
         [](TweenTest& t, Sequence& s, float& v) {
             // The delay adds to the insert time: 0.5 + 0.25 s, then 0.5 s of tween, which ends at
             // 1.25 s, in frame 75.
             s.Insert(0.5f, t.Linear(v, 1, 0.5f).SetDelay(0.25f).OnComplete(t.Mark("m")));
         },
         1.25, 75},
        {"a callback past the end extends the sequence",
         [](TweenTest& t, Sequence& s, float&) { s.AppendInterval(0.5f).InsertCallback(2, t.Mark("m")); }, 2.0, 120},
        {"nested sequence",
         [](TweenTest& t, Sequence& s, float&) {
             // The inner callback is due at 0.5 + 0.25 s, in frame 45. If the manager also played
             // the inner sequence by itself, the mark would fire in frame 15 too and the check for
             // a single event would fail.
             s.AppendInterval(0.5f).Append(t.tweens.CreateSequence().AppendInterval(0.25f).AppendCallback(t.Mark("m")));
         },
         0.75, 45},
        {"looping tween inside",
         [](TweenTest& t, Sequence& s, float& v) {
             // Both loops count towards the length, 2 times 0.25 s, so the callback after them
             // lands in frame 30.
             s.Append(t.Linear(v, 1, 0.25f).SetLoops(2)).AppendCallback(t.Mark("m"));
         },
         0.5, 30},
        {"endless tween inside plays once",
         [](TweenTest& t, Sequence& s, float& v) {
             // Taken as endless, the tween would leave no time at which the callback could follow.
             // One pass of 0.25 s is counted instead, which gives frame 15.
             s.Append(t.Linear(v, 1, 0.25f).SetLoops(-1)).AppendCallback(t.Mark("m"));
         },
         0.25, 15},
    };
    for (const Case& c : cases) {
        // The cases share the fixture's manager, events and frame count, so the last two are reset
        // here. The 150 frames below are 2.5 s, longer than the longest case of 2 s, so no
        // sequence is left holding this round's v.
        events.clear();
        frame = 0;
        float v = 0;
        Sequence& s = tweens.CreateSequence();
        c.build(*this, s, v);
        EXPECT_DOUBLE_EQ(s.Duration(), c.duration) << c.name;
        Run(150);
        ASSERT_EQ(events.size(), 1u) << c.name;
        EXPECT_EQ(events[0].frame, c.markFrame) << c.name;
    }
}

TEST_F(TweenTest, FailuresAreLoggedAndTheOtherTweensGoOn) {
    Engine::Log::Capture capture;
    float broken = 0, healthy = 0;
    // Both callbacks are due at time 0, so the second must still fire in frame 1 although the
    // first one throws.
    tweens.CreateSequence()
        .AppendCallback([] { throw std::runtime_error("boom in a callback"); })
        .AppendCallback(Mark("after"));
    tweens.To<float>([&] { return broken; }, [](float) { throw std::runtime_error("boom in a setter"); }, 1, 1);
    TweenHandle fine = Linear(healthy, 1, 0.5f);
    // 40 steps give the failing setter many chances to throw again, so a single log entry shows
    // that its tween was removed after the first. The healthy tween needs 30.
    Run(40);
    EXPECT_EQ(capture.Count(Engine::Log::Level::Error, "boom in a callback"), 1);
    EXPECT_EQ(capture.Count(Engine::Log::Level::Error, "boom in a setter"), 1) << "a failing tween is dropped";
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0], (Event{"after", 1}));
    EXPECT_EQ(healthy, 1.0f);
    EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST_F(TweenTest, ATweenCreatedDuringAStepStartsAtTheNextStep) {
    float v = 0;
    float afterFirst = -1;
    // The delay of 0 makes the call fire within the first step, which is what creates a tween
    // while the manager is stepping. If that same step also advanced it, v would already be 1
    // after frame 1.
    tweens.DelayedCall(0, [&] { Linear(v, 6, 0.1f); });
    Run(1);
    afterFirst = v;
    Run(1);
    EXPECT_EQ(afterFirst, 0.0f);
    EXPECT_NEAR(v, 1.0f, 1e-4f) << "one step of 1/60 s into a 0.1 s tween";
}

TEST(TweenTransforms, MovesRotationsAndPunchesWorkOnTheRightValues) {
    Engine::Scene scene;
    TweenManager& tweens = scene.Tweens();
    auto& parent = scene.CreateObject("parent");
    parent.transform().SetPosition({10, 0, 0});
    auto& world = scene.CreateObject("world", &parent.transform());
    auto& local = scene.CreateObject("local", &parent.transform());
    auto& turned = scene.CreateObject("turned");
    auto& punched = scene.CreateObject("punched");
    // The parent stands at x = 10, so the world target 12 must come out as local 2, and the local
    // target 1 as world 11. A mix-up of the two spaces would change both numbers.
    tweens.Move(world.transform(), {12, 0, 0}, 0.5f);
    tweens.LocalMove(local.transform(), {1, 0, 0}, 0.5f);
    tweens.Rotate(turned.transform(), Engine::Euler(0, 90, 0), 1).SetEase(Ease::Linear);
    // Without vibrato: out to the punch over the first third, back over the rest.
    tweens.PunchScale(punched.transform(), {1, 1, 1}, 0.3f, 0, 1).SetEase(Ease::Linear);

    // Six frames are 0.1 s, a third of the punch, where the scale has reached its peak of 1 + 1.
    for (int i = 0; i < 6; ++i) scene.Frame(kStep);
    EXPECT_NEAR(punched.transform().LocalScale().x, 2.0f, 1e-3f);
    for (int i = 6; i < 30; ++i) scene.Frame(kStep);
    EXPECT_NEAR(world.transform().LocalPosition().x, 2.0f, 1e-5f);
    EXPECT_NEAR(local.transform().Position().x, 11.0f, 1e-5f);
    EXPECT_EQ(punched.transform().LocalScale(), Vector3(1, 1, 1)) << "a punch settles on its start value";
    // After 30 frames the turn is at 45 degrees, so the forward direction has equal x and z parts,
    // each the square root of one half.
    const Vector3 forward = turned.transform().Forward();
    EXPECT_NEAR(forward.x, std::sqrt(0.5f), 1e-4f) << "half way through a quarter turn";
    EXPECT_NEAR(forward.z, std::sqrt(0.5f), 1e-4f);

    // With vibrato the punch swings back past the start before it settles.
    float lowest = 1;
    tweens.PunchScale(punched.transform(), {1, 1, 1}, 1.0f, 10, 1);
    // The punch lasts 60 frames; the extra one makes sure that it has ended before the exact
    // comparison with the start scale.
    for (int i = 0; i < 61; ++i) {
        scene.Frame(kStep);
        lowest = std::min(lowest, punched.transform().LocalScale().x);
    }
    EXPECT_LT(lowest, 0.9f);
    EXPECT_EQ(punched.transform().LocalScale(), Vector3(1, 1, 1));
}

}  // namespace

}  // namespace GORVEX_TEST_FILE
