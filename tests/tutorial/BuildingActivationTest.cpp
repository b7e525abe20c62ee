// The building activation family through real frames: compass steps that follow the
// wallet and the gates, and the camera tour of the wait steps.
#include <gtest/gtest.h>

#include <cmath>

#include "content/AvatarBuilder.h"
#include "content/MapBuilder.h"
#include "engine/ui/Text.h"
#include "gameplay/buildings/GatesBuilding.h"
#include "gameplay/TestTargets.h"
#include "gameplay/buildings/CompassView.h"
#include "gameplay/characters/CharacterStateMachine.h"
#include "gameplay/characters/FollowCamera.h"
#include "gameplay/characters/Joystick.h"
#include "gameplay/common/ObjectDetector.h"
#include "tutorial/BuildingActivation.h"
#include "tutorial/TutorialFixture.h"

namespace GORVEX_TEST_FILE {

using namespace TutorialTest;
using namespace Tessaloom::Gorvex::Tutorial;
using Tessaloom::Gorvex::Model::Loot;

namespace {

// A compass step over a building of fixed cost that the test builds by hand.
class TestCompass final : public BuildingActivationCompass {
public:
    // The id goes to the base class and is what ends up in the saved list of completed steps.
    // Leaving the gates out gives an empty list, which holds nothing back, so the wallet alone
    // decides.
    TestCompass(std::int32_t id, Loot cost, std::vector<Gameplay::Buildings::GatesBuilding*> gates = {})
        : BuildingActivationCompass(id, std::move(gates)), cost(cost) {}
    Loot Cost() const override { return cost; }
    // Flipping the flag announces nothing by itself. A test sets it and then changes the wallet
    // with Pay, and that check is where the step learns that its building stands.
    bool IsBuilt() const override { return built; }
    Loot cost;
    bool built = false;
};

// Adds the avatar, the building settings and the buildings manager to the plain tutorial world.
// Building steps are not given to the driver one by one: they register with the manager, which is
// itself a free step of the driver.
struct FamilyWorld : TutorialWorld {
    FamilyWorld() {
        config = TestSupport::MakeTestGameConfig();
        avatar = Content::BuildAvatar(world.scene, config->CharacterConfig());
        TutorialConfig::Fields fields;
        fields.arrowPrefab = kTutorialArrowTemplate;
        // Height 2 and period 1 are what the arrow checks rely on: the arrow is at its top after
        // 0.5 seconds and back down after 1 second.
        fields.buildingArrowJumpHeight = 2;
        fields.buildingArrowJumpPeriod = 1;
        fields.buildingsCameraSpeed = 10;
        fields.buildingsCameraWaitUiTime = 1;
        fields.buildingsCameraCurve = Engine::AnimationCurve::Linear(0, 0, 1, 1);
        // MakeDriver fills in the tutorial info, the player and the canvas prefab because they are
        // left unset here; what is set here it passes on as it is.
        Driver::References references;
        references.tutorialConfig = std::make_shared<TutorialConfig>(fields);
        references.character = avatar.character;
        references.joystick = avatar.joystick;
        references.followCamera = avatar.followCamera;
        // Has to run before the manager is made, since it creates both the root object the manager
        // hangs under and the driver it is added to.
        MakeDriver(std::move(references));
        auto& managerObject = world.scene.CreateObject("Manager", &root->transform());
        manager = &managerObject.AddComponent<BuildingsActivationManager>();
        // Being the first free step added, the manager gets id 0. The building steps share the
        // same saved list, so the tests give them ids from 100 up.
        driver->AddFreeStep(*manager);
        avatar.followCamera->SetTarget(avatar.character->transform(), true, false);
    }
    template <class T, class... Args>
    T& AddBuildingStep(const std::string& name, Engine::Vector3 at, Args&&... args) {
        // The object is placed before the component is added, so the step finds its final position
        // from the start. It sits outside the tutorial root, as a building would, and nothing is
        // added to the driver here.
        auto& object = world.scene.CreateObject(name);
        object.transform().SetPosition(at);
        return object.AddComponent<T>(std::forward<Args>(args)...);
    }
    // Replaces the whole wallet instead of adding to it: after Pay of 300, Pay of 100 leaves 100.
    // That is how a test makes a step unaffordable again.
    void Pay(Loot loot) { player.SetResources(loot); }
    // Compares addresses, so another object at the same position would not count as a match.
    bool CompassPointsAt(const Engine::Transform& target) const {
        const auto& targets = manager->CompassTargets();
        return std::find(targets.begin(), targets.end(), &target) != targets.end();
    }

    std::shared_ptr<const Configuration::GameConfig> config;
    Content::AvatarObjects avatar;
    BuildingsActivationManager* manager = nullptr;
};

// Checks the condition before each frame and once more at the end, so a condition met by the very
// last frame still counts. It can therefore be evaluated again after it has held and must not
// change anything. At 60 frames a second, a limit of 600 is ten seconds of scene time.
bool RunUntil(const std::function<bool()>& condition, const std::function<void()>& frame, int limitFrames) {
    for (int i = 0; i < limitFrames && !condition(); ++i) frame();
    return condition();
}

float Distance(const Engine::Vector3& a, const Engine::Vector3& b) {
    const Engine::Vector3 d = a - b;
    return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

}  // namespace

TEST(BuildingActivation, ACompassStepFollowsTheWalletUntilItsBuildingIsBuilt) {
    FamilyWorld t;
    auto& compass = t.AddBuildingStep<TestCompass>("Armory", {-5, 0, -1}, 100, Loot(300, 0, 0, 0));
    // The driver needs two frames to start its steps, so nothing about activation is worth
    // checking earlier.
    t.Frames(2);
    ASSERT_EQ(t.manager->Steps().size(), 1u) << "registered in its first frame";
    ASSERT_NE(compass.Arrow(), nullptr);
    EXPECT_FALSE(compass.IsActivated());
    EXPECT_FALSE(compass.Arrow()->ActiveSelf());

    // The first amount is one short of 300, and the 50 of another resource does not make up for
    // it.
    t.Pay(Loot(299, 50, 0, 0));
    EXPECT_FALSE(compass.IsActivated()) << "every amount must be covered";
    t.Pay(Loot(300, 0, 0, 0));
    EXPECT_TRUE(compass.IsActivated());
    EXPECT_TRUE(compass.Arrow()->ActiveSelf());
    EXPECT_TRUE(t.CompassPointsAt(compass.transform()));
    t.Seconds(0.5);
    EXPECT_NEAR(compass.Arrow()->transform().Position().y, 2, 0.1) << "the arrow is up after half a bounce";
    t.Seconds(0.5);
    EXPECT_NEAR(compass.Arrow()->transform().Position().y, 0, 0.1);

    // Affordability is checked on each wallet change and works both ways: at 100 of 300 the arrow,
    // the compass target and the bounce all go again.
    t.Pay(Loot(100, 0, 0, 0));
    EXPECT_FALSE(compass.IsActivated());
    EXPECT_FALSE(t.CompassPointsAt(compass.transform()));
    EXPECT_FALSE(compass.IsBouncing());

    // The flag has to be set before the wallet changes, because that change triggers the check.
    // The wallet drops to zero, so the step completes because the building stands and not because
    // the cost is covered.
    compass.built = true;
    t.Pay(Loot(0, 0, 0, 0));
    EXPECT_EQ(t.info.completed, std::vector<std::int32_t>{100}) << "persisted by its unique id";
    EXPECT_TRUE(t.manager->Steps().empty());
    // The arrow is looked for a frame after the step was disposed, once the removal has reached
    // the scene.
    t.Frames(1);
    EXPECT_EQ(t.world.scene.Find("TutorialArrow"), nullptr);
    EXPECT_NE(t.world.scene.Find("Armory"), nullptr) << "the step goes, its place stays";
}

TEST(BuildingActivation, AnAffordableCompassWithoutGatesActivatesAsItStarts) {
    FamilyWorld t;
    // Paid before the step exists. No wallet change follows, so the activation can come only from
    // the check the step makes as it starts.
    t.Pay(Loot(500, 0, 0, 0));
    auto& compass = t.AddBuildingStep<TestCompass>("Armory", {-5, 0, -1}, 100, Loot(300, 0, 0, 0));
    t.Frames(2);
    EXPECT_TRUE(compass.IsActivated());
}

TEST(BuildingActivation, ACompassBehindClosedGatesStaysOffWhateverTheWallet) {
    FamilyWorld t;
    Content::GatesContent gateContent;
    gateContent.texts.id = "Gate";
    gateContent.cost = Loot(50, 0, 0, 0);
    auto& gate = Content::BuildGates(t.world.scene, gateContent);
    auto& compass = t.AddBuildingStep<TestCompass>(
        "Beyond", {0, 0, 20}, 100, Loot(10, 0, 0, 0), std::vector<Gameplay::Buildings::GatesBuilding*>{&gate});
    t.Frames(2);
    // A million of each of the first three resources covers a cost of 10 many times over, which
    // leaves the closed gate as the one thing that keeps the step off.
    t.Pay(Loot(1e6, 1e6, 1e6, 0));
    EXPECT_FALSE(compass.IsActivated());
    // Opening the gate and announcing it are separate here: the state is set first, so that the
    // step finds the gate open when the event makes it check again.
    gate.SetIsOpen(true);
    gate.OnGatesWasOpened().Invoke();
    EXPECT_TRUE(compass.IsActivated()) << "a gate opening checks again";
}

TEST(BuildingActivation, BuildingStepsSavedEarlierAreDisposedAtStart) {
    FamilyWorld t;
    // Has to be in place before the first frame, because the saved ids are read when the steps
    // start.
    t.info.completed = {101};
    auto& kept = t.AddBuildingStep<TestCompass>("Kept", {5, 0, 0}, 100, Loot(1, 0, 0, 0));
    // A Ref turns false once its component is gone, so it can be tested after the disposal, when a
    // plain reference would dangle.
    Engine::Ref<TestCompass> gone(&t.AddBuildingStep<TestCompass>("Gone", {-5, 0, 0}, 101, Loot(1, 0, 0, 0)));
    t.Frames(3);
    EXPECT_FALSE(gone);
    EXPECT_EQ(t.manager->Steps(), std::vector<TutorialStep*>{&kept});
}

TEST(BuildingActivation, TwoWaitStepsAreVisitedInTheOrderTheyActivatedThenTheCameraComesBack) {
    FamilyWorld t;
    auto& near = t.AddBuildingStep<TutorialWaitForBuildingActivation>(
        "Near", {10, 0, 0}, 201, std::vector<Gameplay::Buildings::GatesBuilding*>{}, Loot(100, 0, 0, 0), "near");
    auto& far = t.AddBuildingStep<TutorialWaitForBuildingActivation>(
        "Far", {-10, 0, 0}, 202, std::vector<Gameplay::Buildings::GatesBuilding*>{}, Loot(50, 0, 0, 0), "far");
    // Both steps are destroyed in the course of the tour, so they are watched through Refs.
    Engine::Ref<TutorialWaitForBuildingActivation> nearStep(&near), farStep(&far);
    t.Frames(2);
    // A wallet of 60 covers the far step's 50 but not the near step's 100, and 120 then covers
    // both. The queue is thus 202, 201, the reverse of the order in which the steps were added.
    t.Pay(Loot(60, 0, 0, 0));  // the far one first
    t.Pay(Loot(120, 0, 0, 0));
    // Both ids are stored as soon as the steps activate, with no frame run in between, so
    // completion does not wait for the camera.
    EXPECT_EQ(t.info.completed, (std::vector<std::int32_t>{202, 201}));
    EXPECT_EQ(t.manager->CameraTargetsCount(), 2u);
    EXPECT_TRUE(t.manager->IsCameraTourRunning());

    auto& camera = *t.avatar.followCamera;
    // Read before the tour moves the camera. Each arrival below is measured as the place's
    // position plus this offset.
    const Engine::Vector3 offset = camera.TargetOffset();
    // Just past the half second that the tour waits before it starts and takes the joystick away.
    t.Seconds(0.6);
    EXPECT_TRUE(t.avatar.joystick->IsDisabled());
    // The flight to the far place, then its message for a second.
    ASSERT_TRUE(RunUntil([&] { return Distance(camera.transform().Position(), Engine::Vector3(-10, 0, 0) + offset) < 0.01f; },
                                           [&] { t.Frames(1); }, 600));
    EXPECT_TRUE(farStep) << "disposed only after the visit";
    t.Frames(2);
    EXPECT_TRUE(t.Canvas().BuildingActivation()->sceneObject().ActiveSelf());
    EXPECT_EQ(t.Canvas().BuildingActivation()->Text()->GetText(), "far");
    // Reaching the near place proves that the far visit is over, which is why the far step must be
    // gone by now while the near one still lives.
    ASSERT_TRUE(RunUntil([&] { return Distance(camera.transform().Position(), Engine::Vector3(10, 0, 0) + offset) < 0.01f; },
                                           [&] { t.Frames(1); }, 600));
    EXPECT_FALSE(farStep);
    EXPECT_TRUE(nearStep);
    // The larger limit of 900 frames, 15 seconds, leaves room for the near place's message as well
    // as the flight back to the character.
    ASSERT_TRUE(RunUntil([&] { return !t.manager->IsCameraTourRunning(); }, [&] { t.Frames(1); }, 900));
    EXPECT_FALSE(nearStep);
    EXPECT_LT(Distance(camera.transform().Position(), t.avatar.character->transform().Position() + offset), 0.01f);
    EXPECT_TRUE(camera.IsUpdateEnabled());
    EXPECT_FALSE(t.avatar.joystick->IsDisabled());
}

TEST(BuildingActivation, TheTourWaitsOutAnAttackAndHalfASecondMore) {
    FamilyWorld t;
    t.AddBuildingStep<TutorialWaitForBuildingActivation>(
        "Place", {10, 0, 0}, 201, std::vector<Gameplay::Buildings::GatesBuilding*>{}, Loot(1, 0, 0, 0), "here");
    t.avatar.character->ObjectDetector().Setup(4);
    TestSupport::TestTarget::Settings wolf;
    wolf.priority = 1;
    wolf.kind = TestSupport::TestTarget::Kind_::Enemy;
    auto& monster = TestSupport::MakeTarget(t.world.scene, "Wolf", {1, 0, 0}, wolf);
    t.Frames(3);
    ASSERT_TRUE(t.avatar.character->IsUnderAttack());
    // The step costs 1, so it activates during the attack. What is held back is the tour, not the
    // activation.
    t.Pay(Loot(5, 0, 0, 0));
    // Two seconds is far more than the half second of delay, so an enabled joystick here can only
    // be due to the attack.
    t.Seconds(2);
    EXPECT_FALSE(t.avatar.joystick->IsDisabled()) << "no tour while under attack";
    monster.transform().SetPosition({30, 0, 30});
    t.Frames(2);
    ASSERT_FALSE(t.avatar.character->IsUnderAttack());
    // The 2 frames above and these 24 make 26, short of the 30 frames in half a second. The next
    // 12 bring it to 38, past the mark.
    t.Seconds(0.4);
    EXPECT_FALSE(t.avatar.joystick->IsDisabled());
    t.Seconds(0.2);
    EXPECT_TRUE(t.avatar.joystick->IsDisabled()) << "the tour starts half a second later";
}

}  // namespace GORVEX_TEST_FILE
