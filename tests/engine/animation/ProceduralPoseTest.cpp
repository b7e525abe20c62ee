// Procedural poses driven by an animator, through real frames of a scene.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/graphics/Camera.h"
#include "engine/animation/ProceduralPose.h"
#include "engine/graphics/RenderWorld.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"

namespace GORVEX_TEST_FILE {

namespace {

using Engine::Animator;
using Engine::AnimatorControllerBuilder;
using Engine::PoseChannel;
using Engine::PoseWave;
using Engine::ProceduralPose;

constexpr double kStep = 1.0 / 60.0;

std::shared_ptr<const Engine::AnimatorController> Controller() {
    // Walk's two steps sit at 0.25 and 0.75 of the clip, where the leg's wave passes through zero.
    // ToSelf() lets a new Attack trigger restart an attack that is already running.
    return AnimatorControllerBuilder("Posed")
        .Trigger("Walk").Trigger("Attack").Trigger("Death").Float("AttackSpeed", 1)
        .State("Idle", 2.0f).Loop()
        .State("Walk", 1.0f).Loop().FireEvent(0.25f, "Step").FireEvent(0.75f, "Step")
        .State("Attack", 0.6f).SpeedParameter("AttackSpeed")
        .State("Death", 1.0f)
        .Transition("Idle", "Walk").When("Walk")
        .Transition("Attack", "Idle").ExitTime(1)
        .AnyState("Attack").When("Attack").ToSelf()
        .AnyState("Death").When("Death")
        .Build();
}

// Fields not set here, such as the position, keep the defaults of PoseChannel. The default peak of
// 0.5 puts a strike at half the clip.
PoseChannel Channel(int part, PoseWave wave, Engine::Vector3 rotation, float phase = 0, float peak = 0.5f) {
    PoseChannel c;
    c.part = part;
    c.wave = wave;
    c.rotation = rotation;
    c.phase = phase;
    c.peak = peak;
    return c;
}

// The first part, "Leg", swings about x while walking; the second, "Arm", strikes at 0.5 of the attack;
// the third, "Chest", breathes while idle and falls over in death.
std::shared_ptr<const Engine::PoseRig> Rig(float blendTime = 0) {
    // A channel names its part by index into this list, so part 0 is the leg, 1 the arm and 2 the
    // chest. Reordering the names would send the channels to other parts. With a blend time of 0 a
    // new state's pose applies without a fade.
    auto rig = std::make_shared<Engine::PoseRig>();
    rig->name = "test";
    rig->parts = {"Leg", "Arm", "Chest"};
    rig->blendTime = blendTime;
    rig->cullDistance = 30;
    auto state = [&](const char* name, std::vector<PoseChannel> channels) {
        rig->states.push_back({name, Animator::StringToHash(name), std::move(channels)});
    };
    // Sets a position instead of a rotation and relies on the default wave, which is why it is not
    // made with Channel().
    PoseChannel breathe;
    breathe.part = 2;
    breathe.position = {0, 0.02f, 0};
    state("Idle", {breathe});
    // The quarter-cycle phase moves the zeros of the sine to 0.25 and 0.75 of the clip, and its
    // extremes to 0 and 0.5. The footstep test depends on this match with the controller's events.
    state("Walk", {Channel(0, PoseWave::Sine, {30, 0, 0}, 0.25f)});
    state("Attack", {Channel(1, PoseWave::Swing, {-90, 0, 0}, 0, 0.5f)});
    state("Death", {Channel(2, PoseWave::Ease, {0, 0, 80}, 0, 0.5f)});
    return rig;
}

// The signed swing about x of a part hanging down from its pivot (positive: the end swung back).
float SwingX(const Engine::Transform& t) {
    // Turns the resting direction and measures its angle, converted from radians to degrees. A
    // rotation of 30 about x takes (0, -1, 0) to about (0, -0.87, -0.5), and atan2(0.5, 0.87)
    // gives 30 back.
    const Engine::Vector3 down = t.LocalRotation() * Engine::Vector3{0, -1, 0};
    return std::atan2(-down.z, -down.y) * 57.29578f;
}

// Holds a scene with one model and raw pointers into it, which stay good as long as the scene
// keeps those objects.
struct Posed {
    Engine::Scene scene;
    Engine::SceneObject* model = nullptr;
    Animator* animator = nullptr;
    ProceduralPose* pose = nullptr;
    Engine::Transform* leg = nullptr;
    Engine::Transform* arm = nullptr;
    Engine::Transform* chest = nullptr;

    explicit Posed(float blendTime = 0) {
        scene.GetTime().SetFixedStep(kStep);
        model = &scene.CreateObject("Model");
        animator = &model->AddComponent<Animator>(Controller());
        chest = &scene.CreateObject("Chest", &model->transform()).transform();
        // Rest positions are not zero, so a pose that replaced the position instead of adding to
        // it would show.
        chest->SetLocalPosition({0, 1, 0});
        // The arm hangs under the chest rather than directly under the model, so finding it by
        // name takes a search through the deeper levels.
        arm = &scene.CreateObject("Arm", chest).transform();
        arm->SetLocalPosition({0.4f, 0.3f, 0});
        leg = &scene.CreateObject("Leg", &model->transform()).transform();
        leg->SetLocalPosition({0.2f, 0.8f, 0});
        pose = &model->AddComponent<ProceduralPose>(Rig(blendTime));
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) scene.Frame(kStep);
    }
};

TEST(ProceduralPose, WalkingLegCrossesZeroAtTheFootstepEvents) {
    Posed p;
    std::vector<double> steps;
    p.animator->OnEvent("Step").AddUnowned([&](const Engine::AnimationEvent&) { steps.push_back(p.scene.GetTime().TimeSinceStart()); });
    p.animator->SetTrigger("Walk");
    std::vector<double> crossings;
    float before = SwingX(*p.leg);
    // 150 frames are two and a half walk cycles, enough for the four steps required below.
    for (int i = 0; i < 150; ++i) {
        p.Frames(1);
        const float now = SwingX(*p.leg);
        // A crossing is a change of sign between two frames. The first two are left out because
        // the leg is then still coming from its rest angle of 0.
        if (i > 1 && ((before > 0) != (now > 0))) crossings.push_back(p.scene.GetTime().TimeSinceStart());
        before = now;
    }
    ASSERT_GE(steps.size(), 4u);
    ASSERT_EQ(crossings.size(), steps.size());
    // A crossing shows up only in the first frame sampled after it, so it may differ from the
    // event by one step. The extra hundredth absorbs rounding.
    for (std::size_t i = 0; i < steps.size(); ++i) EXPECT_NEAR(crossings[i], steps[i], kStep * 1.01) << i;
    // And it swings through the whole amplitude between the steps.
    float widest = 0;
    // One full cycle, so both extremes of the swing are sampled.
    for (int i = 0; i < 60; ++i) {
        p.Frames(1);
        widest = std::max(widest, std::fabs(SwingX(*p.leg)));
    }
    EXPECT_NEAR(widest, 30, 0.5f);
}

TEST(ProceduralPose, AttackSwingFollowsTheSpeedParameter) {
    // The strike (the arm's widest angle) comes at half the clip: 0.3 s at speed 1.
    for (float speed : {1.0f, 2.0f, 0.5f}) {
        Posed p;
        p.Frames(1);
        p.animator->SetFloat("AttackSpeed", speed);
        p.animator->SetTrigger("Attack");
        // Taken before the frame that enters the attack, which adds up to a step to the measured
        // time and explains the tolerance of one and a half steps.
        const double start = p.scene.GetTime().TimeSinceStart();
        float widest = 0;
        double at = 0;
        // Two seconds are enough for the slowest case, where the clip lasts 0.6 / 0.5 = 1.2 s.
        for (int i = 0; i < 60 * 2; ++i) {
            p.Frames(1);
            // Stops at the end of the attack, so that the pose of the following Idle is not
            // measured.
            if (!p.animator->IsInState("Attack")) break;
            // The channel turns the arm by -90, so the strike is made positive here. The wind-up
            // to the other side comes out negative and cannot be taken for the widest angle.
            const float swing = -SwingX(*p.arm);
            if (swing > widest) widest = swing, at = p.scene.GetTime().TimeSinceStart() - start;
        }
        EXPECT_NEAR(widest, 90, 1.5f) << speed;
        // The strike is expected at 0.3 s for speed 1, 0.15 s for 2 and 0.6 s for a half.
        EXPECT_NEAR(at, 0.3 / speed, kStep * 1.5) << speed;
    }
}

TEST(ProceduralPose, DeathHoldsItsLastPoseAndIdleGoesBackToRest) {
    Posed p;
    p.animator->SetTrigger("Death");
    p.Frames(180);  // far past the end of the clip
    // The chest falls about z, so its up direction is followed instead of a hanging end. At 80
    // degrees it points to about (-0.98, 0.17, 0).
    const Engine::Vector3 tipped = p.chest->LocalRotation() * Engine::Vector3{0, 1, 0};
    EXPECT_NEAR(std::atan2(-tipped.x, tipped.y) * 57.29578f, 80, 0.5f);
    EXPECT_NEAR(p.chest->LocalPosition().y, 1, 1e-4f);  // no breathing while dead

    // Rebinding goes back to idle, whose channels leave the leg and arm at rest.
    p.animator->Rebind();
    p.Frames(2);
    EXPECT_NEAR(SwingX(*p.leg), 0, 1e-3f);
    EXPECT_NEAR(SwingX(*p.arm), 0, 1e-3f);
    float deepest = 0;
    // Covers the whole two-second Idle loop, so the extreme of the breathing is included.
    for (int i = 0; i < 120; ++i) {
        p.Frames(1);
        deepest = std::max(deepest, std::fabs(p.chest->LocalPosition().y - 1));
    }
    EXPECT_NEAR(deepest, 0.02f, 1e-3f) << "idle breathing moves the chest by its amplitude, no more";
}

TEST(ProceduralPose, AChangeOfStateFadesInsteadOfJumping) {
    // The fade lasts 0.2 s, or 12 frames.
    Posed p(0.2f);
    p.animator->SetTrigger("Walk");
    p.Frames(30);  // half a cycle in: the leg is at its widest
    const float walking = SwingX(*p.leg);
    // Makes sure the leg is clearly turned. Near zero, the comparison after the change of state
    // would prove nothing.
    ASSERT_GT(std::fabs(walking), 20);
    p.animator->SetTrigger("Attack");
    // Attack has no channel for the leg, which must therefore fade back to rest. Without a blend
    // it would be there after this frame.
    p.Frames(1);
    EXPECT_GT(std::fabs(SwingX(*p.leg)), std::fabs(walking) * 0.9f) << "the first frame of the fade keeps the pose";
    p.Frames(12);  // past the blend time
    EXPECT_NEAR(SwingX(*p.leg), 0, 1e-3f);
}

TEST(ProceduralPose, DisabledOrFarModelsAreNotPosed) {
    Posed p;
    Engine::SceneObject& eye = p.scene.CreateObject("Camera");
    // Stays at the origin, so the model's z below is its distance from the camera.
    eye.AddComponent<Engine::Camera>();
    p.animator->SetTrigger("Walk");

    p.pose->SetEnabled(false);
    p.Frames(20);
    EXPECT_EQ(p.pose->AppliedFrames(), 0u);
    // Compared exactly, because a part that is not posed must keep its rest rotation untouched.
    EXPECT_EQ(SwingX(*p.leg), 0);

    p.pose->SetEnabled(true);
    p.model->transform().SetPosition({0, 0, 31});  // past the cull distance of 30
    p.Frames(20);
    EXPECT_EQ(p.pose->AppliedFrames(), 0u);
    EXPECT_EQ(SwingX(*p.leg), 0);
    EXPECT_EQ(p.leg->LocalPosition(), Engine::Vector3(0.2f, 0.8f, 0));

    p.model->transform().SetPosition({0, 0, 29});
    p.Frames(10);
    // Counts exactly the frames in range: those spent disabled or too far away have added nothing.
    EXPECT_EQ(p.pose->AppliedFrames(), 10u);
    EXPECT_NE(SwingX(*p.leg), 0);

    // A switched-off model leaves the scene's pose list.
    p.model->SetActive(false);
    // Read without running a frame, so the pose must leave the list during SetActive() itself.
    EXPECT_EQ(p.scene.Service<Engine::PoseSystem>().Count(), 0u);
    p.model->SetActive(true);
    EXPECT_EQ(p.scene.Service<Engine::PoseSystem>().Count(), 1u);
}

// A scene nobody watches (a headless run) poses nothing; once shown, it poses again.
TEST(ProceduralPose, AnUnpresentedSceneIsNotPosed) {
    Posed p;
    p.animator->SetTrigger("Walk");
    auto& world = p.scene.Service<Engine::RenderWorld>();
    // Has to be switched off explicitly: the other tests get their poses without setting it, so a
    // scene starts out presented.
    world.SetPresented(false);
    p.Frames(20);
    EXPECT_EQ(p.pose->AppliedFrames(), 0u);
    EXPECT_EQ(SwingX(*p.leg), 0);
    EXPECT_EQ(p.leg->LocalPosition(), Engine::Vector3(0.2f, 0.8f, 0));

    world.SetPresented(true);
    p.Frames(10);
    EXPECT_EQ(p.pose->AppliedFrames(), 10u);
    EXPECT_NE(SwingX(*p.leg), 0);
}

TEST(ProceduralPose, APartTheModelLacksIsSkipped) {
    Engine::Scene scene;
    Engine::SceneObject& model = scene.CreateObject("Model");
    // Walk drives part 0, the leg, which this model lacks, so a channel without a target is met in
    // each posed frame.
    model.AddComponent<Animator>(Controller()).SetTrigger("Walk");
    auto& pose = model.AddComponent<ProceduralPose>(Rig());
    // Created after the pose component, so parts must be looked up later than AddComponent().
    scene.CreateObject("Chest", &model.transform());
    for (int i = 0; i < 10; ++i) scene.Frame(kStep);
    EXPECT_EQ(pose.Part(0), nullptr);
    EXPECT_NE(pose.Part(2), nullptr);
    // A missing part does not keep the frame from counting as posed.
    EXPECT_EQ(pose.AppliedFrames(), 10u);
}

TEST(ProceduralPoseWave, ShapesMeetTheirEnds) {
    struct Case {
        PoseWave wave;
        float peak, t, expected;
    };
    // The expected values scale a channel's amplitude. Swing first goes the other way: -0.35 of
    // the arm's -90 degrees is a wind-up of 31.5, before the full strike at the peak and the
    // return to 0. Ease reaches 1 at the peak and holds it, which keeps a dead body down. Pulse is
    // at its height halfway to the peak and back at 0 after it.
    const Case cases[] = {
        {PoseWave::Swing, 0.45f, 0, 0},      {PoseWave::Swing, 0.45f, 0.45f, 1}, {PoseWave::Swing, 0.45f, 1, 0},
        {PoseWave::Swing, 0.5f, 0.275f, -0.35f}, {PoseWave::Ease, 0.5f, 0.5f, 1}, {PoseWave::Ease, 0.5f, 1, 1},
        {PoseWave::Ease, 0.5f, 0.25f, 0.5f},  {PoseWave::Pulse, 0.5f, 0.25f, 1}, {PoseWave::Pulse, 0.5f, 0.75f, 0},
        {PoseWave::Constant, 0.5f, 0.3f, 1},
    };
    for (const Case& c : cases) {
        PoseChannel channel;
        channel.wave = c.wave;
        channel.peak = c.peak;
        EXPECT_NEAR(Engine::EvaluatePoseWave(channel, c.t), c.expected, 1e-4f)
            << static_cast<int>(c.wave) << " at " << c.t;
    }
}

}  // namespace

}  // namespace GORVEX_TEST_FILE
