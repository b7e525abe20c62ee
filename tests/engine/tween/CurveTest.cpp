#include <gtest/gtest.h>

#include <limits>

#include "engine/tween/Curve.h"

namespace GORVEX_TEST_FILE {

namespace {

using Engine::AnimationCurve;
using Engine::Keyframe;

constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(Curve, HermiteSegmentsUseTheOutTangentOnTheLeftAndTheInTangentOnTheRight) {
    // The unused tangents (7 and 9 on the outer sides) are there to catch a swap.
    const AnimationCurve curve{{0, 0, 7, 2}, {2, 1, -1, 9}, {3, 4, 0, 0}};
    struct Case {
        float time;
        float expected;
    };
    // Worked by hand from h00 v0 + h10 span m0 + h01 v1 + h11 span m1.
    for (const Case& c : {Case{0.5f, 0.8125f}, Case{1.0f, 1.25f}, Case{2.0f, 1.0f}, Case{2.5f, 3.625f},
                          Case{-1.0f, 0.0f}, Case{0.0f, 0.0f}, Case{3.0f, 4.0f}, Case{50.0f, 4.0f}}) {
        EXPECT_NEAR(curve.Evaluate(c.time), c.expected, 1e-6f) << "at " << c.time;
    }
}

TEST(Curve, DegenerateCurvesAndStepTangents) {
    EXPECT_EQ(AnimationCurve().Evaluate(0.3f), 0.0f);

    const AnimationCurve single{{1.5f, 3, 5, 5}};
    for (float t : {-5.0f, 1.5f, 100.0f}) EXPECT_EQ(single.Evaluate(t), 3.0f) << "at " << t;

    // An infinite tangent on either side of a segment holds the left value up to the next key.
    for (const AnimationCurve& step : {AnimationCurve{{0, 1, 0, kInf}, {1, 5, 0, 0}},
                                       AnimationCurve{{0, 1, 0, 0}, {1, 5, kInf, 0}}}) {
        EXPECT_EQ(step.Evaluate(0.5f), 1.0f);
        EXPECT_EQ(step.Evaluate(0.999f), 1.0f);
        EXPECT_EQ(step.Evaluate(1.0f), 5.0f);
    }
}

TEST(Curve, HelpersAndKeyOrder) {
    EXPECT_NEAR(AnimationCurve::Linear(0, 0, 2, 4).Evaluate(0.5f), 1.0f, 1e-6f);
    EXPECT_NEAR(AnimationCurve::EaseInOut(0, 0, 1, 1).Evaluate(0.25f), 0.15625f, 1e-6f);
    EXPECT_EQ(AnimationCurve::Constant(0, 3, 2.5f).Evaluate(1.7f), 2.5f);
    const AnimationCurve point = AnimationCurve::Linear(1, 2, 1, 5);
    EXPECT_EQ(point.Length(), 1);
    EXPECT_EQ(point.Evaluate(9), 2.0f);

    AnimationCurve curve{{2, 20, 0, 0}, {0, 0, 0, 0}};
    EXPECT_EQ(curve.LastKeyTime(), 2.0f) << "keys are sorted by time";
    EXPECT_EQ(curve.AddKey({1, 10, 0, 0}), 1);
    EXPECT_EQ(curve.AddKey({1, 99, 0, 0}), -1) << "a second key at the same time is refused";
    EXPECT_EQ(curve.Evaluate(1), 10.0f);
}

}  // namespace

}  // namespace GORVEX_TEST_FILE
