// The chain's steps through real frames: taps, triggers, the tutorial zone, gates, views,
// the monster search and the upload.
#include <gtest/gtest.h>

#include "content/GameConfigLoader.h"
#include "content/MapBuilder.h"
#include "content/WorldBuilder.h"
#include "engine/physics/Collider.h"
#include "engine/core/Exceptions.h"
#include "engine/core/Log.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/physics/RigidBody.h"
#include "persistence/Persistence.h"
#include "gameplay/buildings/GatesBuilding.h"
#include "gameplay/buildings/MainBuilding.h"
#include "gameplay/TestTargets.h"
#include "gameplay/world/Block.h"
#include "gameplay/world/BlocksZone.h"
#include "tutorial/TutorialFixture.h"
#include "tutorial/TutorialSteps.h"

namespace GORVEX_TEST_FILE {

using namespace TutorialTest;
using namespace Tessaloom::Gorvex::Tutorial;
using Tessaloom::Gorvex::Gameplay::Spawners::Block;
using Tessaloom::Gorvex::Gameplay::Spawners::BlocksZone;

namespace {

// One tap spread over two frames: finger 0 goes down in the first and lifts at the same point in
// the second. The list is emptied only after the second frame has run, so the steps get to see the
// lift, and frames that follow the tap do not see it again.
void Tap(TutorialWorld& t) {
    t.world.scene.GetInput().touches = {{0, Engine::TouchPhase::Began, {100, 100}}};
    t.Frames(1);
    t.world.scene.GetInput().touches = {{0, Engine::TouchPhase::Ended, {100, 100}}};
    t.Frames(1);
    t.world.scene.GetInput().touches.clear();
}

// A body tagged "Player", as the avatar's.
Engine::SceneObject& PlayerBody(Engine::Scene& scene, Engine::Vector3 at) {
    auto& body = scene.CreateObject("PlayerBody");
    body.SetTag("Player");
    body.transform().SetPosition(at);
    body.AddComponent<Engine::SphereCollider>().SetRadius(0.5f);
    // Kinematic, so the body stays where the test puts it and moves only through SetPosition.
    body.AddComponent<Engine::RigidBody>().SetIsKinematic(true);
    return body;
}

}  // namespace

// Without a tap the chain waits at "tap1", here for 30 frames. One tap then carries it through
// both click steps, so a player does not have to tap twice to get past a pair of them.
TEST(TutorialSteps, TwoScreenClickStepsInARowFinishOnTheSameTap) {
    TutorialWorld t;
    t.MakeDriver();
    t.AddStep<WaitForScreenClick>("tap1");
    t.AddStep<WaitForScreenClick>("tap2");
    t.AddRecording("after");
    t.Frames(2);
    t.Frames(30);
    EXPECT_FALSE(t.journal.Has("start after"));
    Tap(t);
    EXPECT_TRUE(t.journal.Has("start after"));
    // Counted from zero, "tap2" is 1 and "after" is 2: the counter names the last finished step
    // although the next one has already started.
    EXPECT_EQ(t.info.current, 1);
}

// The step has to tell the player from other bodies. The stranger has the same collider radius and
// the same kinematic body, and differs from the player in lacking the "Player" tag.
TEST(TutorialSteps, APlayerTriggerFinishesWhenThePlayerWalksIn) {
    TutorialWorld t;
    t.MakeDriver();
    auto& step = t.AddStep<PlayerTrigger>("trigger");
    auto& sphere = step.sceneObject().AddComponent<Engine::SphereCollider>();
    sphere.SetIsTrigger(true);
    // With bodies of radius 0.5, the sphere of radius 2 is touched from 2.5 units away. Both
    // bodies start at least 10 units off, so neither is inside when the step starts.
    sphere.SetRadius(2);
    t.AddRecording("after");
    // Something that is not the player walks in first.
    auto& stranger = t.world.scene.CreateObject("Stranger");
    stranger.AddComponent<Engine::SphereCollider>().SetRadius(0.5f);
    stranger.AddComponent<Engine::RigidBody>().SetIsKinematic(true);
    stranger.transform().SetPosition({10, 0, 0});
    Engine::SceneObject& player = PlayerBody(t.world.scene, {10, 0, 10});
    t.Frames(3);
    EXPECT_TRUE(sphere.Enabled());
    // The stranger goes in deeper than the player will later, at 0.5 against 1, and gets three
    // frames to the player's two, so distance or time cannot explain why only the player finishes
    // the step.
    stranger.transform().SetPosition({0.5f, 0, 0});
    t.Frames(3);
    EXPECT_FALSE(t.journal.Has("start after"));
    player.transform().SetPosition({1, 0, 0});
    t.Frames(2);
    EXPECT_TRUE(t.journal.Has("start after"));
}

TEST(TutorialSteps, APlayerTriggerWithoutItsColliderSaysSoAndLetsTheChainGoOn) {
    TutorialWorld t;
    t.MakeDriver();
    t.AddStep<PlayerTrigger>("LostTrigger");
    t.AddRecording("after");
    // The capture has to exist before the frames run, because the step reports its lost collider
    // when the chain reaches it in those frames.
    Engine::Log::Capture log;
    t.Frames(2);
    EXPECT_TRUE(log.Contains(Engine::Log::Level::Error, "Trigger for tutorial step LostTrigger is not set"));
    // A broken trigger must not strand the player in the tutorial, so the step counts as finished
    // after its error.
    EXPECT_TRUE(t.journal.Has("start after"));
}

TEST(TutorialSteps, AViewStepWithAnUnknownViewFailsWhenStarted) {
    TutorialWorld t;
    t.MakeDriver();
    // Outside the chain: the test starts it by hand.
    auto& step = t.world.scene.CreateObject("bad").AddComponent<SetupTutorialView>(
        static_cast<SetupTutorialView::ViewType>(5));
    t.Frames(2);
    // The test does the driver's work here, Setup first and then StartStep. Called directly,
    // StartStep throws straight into EXPECT_THROW. The constructor and Setup both take the bad
    // value without complaint; it is refused only when the view is to be shown.
    step.Setup(*t.driver, 0);
    EXPECT_THROW(step.StartStep(), Engine::ArgumentOutOfRangeException);
}

// A view step starts its message and finishes without waiting for the fade, so the chain can be
// steps ahead of what the canvas shows. The canvas itself has to keep two messages from
// overlapping.
TEST(TutorialSteps, TheMiningViewShowsItsMessageOnceTheMovementMessageFaded) {
    TutorialWorld t;
    t.MakeDriver();
    t.AddStep<SetupTutorialView>("movement", SetupTutorialView::ViewType::Movement);
    t.AddStep<WaitForScreenClick>("tap");
    t.AddStep<SetupTutorialView>("mining", SetupTutorialView::ViewType::Mining);
    t.AddRecording("after");
    t.Frames(2);
    EXPECT_TRUE(t.Canvas().Message(0)->sceneObject().ActiveSelf());
    Tap(t);
    EXPECT_TRUE(t.journal.Has("start after")) << "the view step finishes at once";
    // The movement message fades out; then showing message 1 waits for the last message
    // (the one just hidden) once more before it fades in.
    t.Seconds(0.6);
    EXPECT_FALSE(t.Canvas().Message(0)->sceneObject().ActiveSelf());
    EXPECT_FALSE(t.Canvas().Message(1)->sceneObject().ActiveSelf());
    // About 1.1 seconds after the tap in all. At 0.6 the old message was gone and the new one not
    // yet active, and that gap is what the checks above pin down.
    t.Seconds(0.5);
    EXPECT_TRUE(t.Canvas().Message(1)->sceneObject().ActiveSelf());
}

// The step's delay is 1 second, checked on both sides: at 0.9 seconds message 3 is still hidden,
// and at 1.1 it is shown and the step is finished.
TEST(TutorialSteps, TheDelayedViewFadesTheBarShowsMessageThreeAndThenFinishes) {
    TutorialWorld t;
    t.MakeDriver();
    t.AddStep<SetupTutorialViewWithDelay>("delayed", SetupTutorialView::ViewType::CollectedResources, 1.0f);
    t.AddRecording("after");
    t.Frames(2);
    EXPECT_FALSE(t.journal.Has("start after"));
    t.Seconds(0.9);
    EXPECT_FALSE(t.Canvas().Message(3)->sceneObject().ActiveSelf());
    t.Seconds(0.2);
    EXPECT_TRUE(t.Canvas().Message(3)->sceneObject().ActiveSelf());
    EXPECT_TRUE(t.journal.Has("start after"));
    t.Seconds(3);
    // Once the bar has gone the canvas returns null for it, so code that asks for the bar late in
    // the chain has to check the pointer.
    EXPECT_EQ(t.Canvas().TutorialProgress(), nullptr) << "the bar faded out";
}

// The two delays run one after the other, 1.0 + 0.5 = 1.5 seconds. At 1.4 the step is still
// waiting; at 1.6 the message is up and the step is done.
TEST(TutorialSteps, ShowingTheCollectedResourcesHintWaitsItsTwoDelays) {
    TutorialWorld t;
    t.MakeDriver();
    t.AddStep<ShowCollectResourcesUi>("collect", 1.0f, 0.5f);
    t.AddRecording("after");
    t.Frames(2);
    t.Seconds(1.4);
    EXPECT_FALSE(t.journal.Has("start after"));
    t.Seconds(0.2);
    EXPECT_TRUE(t.Canvas().Message(2)->sceneObject().ActiveSelf());
    EXPECT_TRUE(t.journal.Has("start after"));
}

TEST(TutorialSteps, GatesDoneBeforeThisLaunchGoAtOnceAndGatesOpenedNowStayForTheirAnimation) {
    for (bool doneBefore : {true, false}) {
        SCOPED_TRACE(doneBefore);
        TutorialWorld t;
        TutorialConfig::Fields fields;
        fields.destroyGatesTime = 2;
        Driver::References references;
        references.tutorialConfig = std::make_shared<TutorialConfig>(fields);
        // The gates are the step at index 0. A saved value of 1 puts the save point behind them,
        // so they count as opened in an earlier launch; with 0 they are opened in this one.
        t.info.saved = doneBefore ? 1 : 0;
        t.MakeDriver(std::move(references));
        // The step sits on the parent and the animation on the child leaf. The step component can
        // therefore be removed alone while the parent keeps the moving gates in the scene.
        auto& gatesObject = t.world.scene.CreateObject("TutorialGatesStep", &t.root->transform());
        auto& leaf = t.world.scene.CreateObject("Leaf", &gatesObject.transform());
        Tessaloom::Gorvex::Gameplay::Buildings::GatesAnimationsController::Settings animation;
        animation.gatesTransform = &leaf;
        animation.flyUpHeight = 10;
        // The flight takes 1 second and destroyGatesTime is 2, so the animation is over before the
        // gates are removed.
        animation.flyUpTime = 1;
        auto& controller = leaf.AddComponent<Tessaloom::Gorvex::Gameplay::Buildings::GatesAnimationsController>(animation);
        auto& step = gatesObject.AddComponent<TutorialGates>(&controller);
        t.driver->AddStep(step);
        t.AddRecording("after");
        // Refs turn empty when their target is destroyed, so they can still be tested afterwards.
        // The plain references above must not be used once the object or the component may be
        // gone.
        Engine::Ref<Engine::SceneObject> gates(&gatesObject);
        Engine::Ref<TutorialGates> component(&step);
        t.Frames(3);
        if (doneBefore) {
            EXPECT_FALSE(gates);
            continue;
        }
        EXPECT_TRUE(t.journal.Has("start after"));
        EXPECT_FALSE(component) << "the step goes at once";
        // 1.5 seconds lie past the flight but short of the 2 seconds, so the gates still stand;
        // another 0.6 makes 2.1 and they are gone.
        t.Seconds(1.5);
        EXPECT_TRUE(gates) << "the gates play their opening meanwhile";
        t.Seconds(0.6);
        EXPECT_FALSE(gates);
    }
}

// Three things must happen in order before the chain goes on: an enemy comes within the radius,
// the hint stays for its time, and the enemy near the player dies. The test holds each one back in
// turn and checks that the step still waits.
TEST(TutorialSteps, TheMonsterSearchFinishesOnceAMonsterCameNearTheHintWasShownAndTheFightIsOver) {
    TutorialWorld t;
    t.MakeDriver();
    WaitingForMonsterDeath::Settings settings;
    settings.searchRadius = 4;
    settings.searchTimeout = 0.5f;
    settings.uiFadeOutTime = 1;
    auto& step = t.AddStep<WaitingForMonsterDeath>("monster", settings);
    t.AddRecording("after");
    TestSupport::TestTarget::Settings wolf;
    wolf.priority = 1;
    wolf.kind = TestSupport::TestTarget::Kind_::Enemy;
    auto& monster = TestSupport::MakeTarget(t.world.scene, "Wolf", {10, 0, 0}, wolf);
    // A block (another priority) right beside the search does not count.
    TestSupport::MakeTarget(t.world.scene, "Rock", {1, 0, 0});
    t.Frames(2);
    ASSERT_NE(step.Detector(), nullptr);
    // Several search timeouts of 0.5 seconds pass with the wolf at 10, outside the radius of 4,
    // and the hint stays hidden.
    t.Seconds(2);
    EXPECT_FALSE(t.Canvas().Message(4)->sceneObject().ActiveSelf());
    // At 3 the wolf is inside the radius of 4, and the 0.6 seconds that follow are longer than one
    // search timeout, so it is found.
    monster.transform().SetPosition({3, 0, 0});
    t.Seconds(0.6);
    EXPECT_TRUE(t.Canvas().Message(4)->sceneObject().ActiveSelf());
    EXPECT_FALSE(t.journal.Has("start after")) << "the hint stays its time first";
    // The hint has gone, the monster is still near: the next message would cover the fight.
    t.Seconds(1.1);
    EXPECT_FALSE(t.journal.Has("start after")) << "the fight goes on";
    t.Seconds(3);
    EXPECT_FALSE(t.Canvas().Message(4)->sceneObject().ActiveSelf());
    EXPECT_FALSE(t.journal.Has("start after")) << "the fight goes on";
    // A hit for all the health it has left kills the wolf. The step again gets a little more than
    // one search timeout to notice.
    monster.Hit(monster.Hp());
    t.Seconds(0.6);
    EXPECT_TRUE(t.journal.Has("start after")) << "the monster is dead";
}

TEST(TutorialSteps, TheUploadStepFinishesOnTheFirstUploadOnly) {
    TutorialWorld t;
    Tessaloom::Gorvex::Content::MainBuildingContent content;
    auto& building = Tessaloom::Gorvex::Content::BuildMainBuilding(t.world.scene, content);
    Driver::References references;
    references.mainBuilding = &building;
    t.MakeDriver(std::move(references));
    t.AddStep<WaitingForResourcesCollection>("upload");
    auto& after = t.AddRecording("after");
    t.AddRecording("last");
    t.Frames(2);
    EXPECT_FALSE(t.journal.Has("start after"));
    // The event is raised by hand in place of a real upload. No frame runs before the next check,
    // so the step must finish and the chain must move on inside Invoke.
    building.OnCharacterCollectedResources().Invoke();
    EXPECT_TRUE(t.journal.Has("start after"));
    // The step has taken its listener off the event, so a later upload cannot finish a step a
    // second time.
    EXPECT_EQ(building.OnCharacterCollectedResources().Count(), 0u);
    (void)after;
}

// The tutorial's zone on the real blocks, filled as soon as its step is set up.
struct ZoneWorld : TutorialWorld {
    ZoneWorld() {
        const auto loaded = Tessaloom::Gorvex::Content::LoadGameConfig(GORVEX_SOURCE_DATA_DIR);
        EXPECT_TRUE(loaded.Ok());
        assets = loaded.assets;
        Tessaloom::Gorvex::Content::BuildWorld(world.scene, *assets);
        BlocksZone::Settings settings;
        settings.id = "TutorialZone";
        settings.zoneWidthInCells = 3;
        settings.zoneHeightInCells = 2;
        // With no weight for empty cells, each of the 3 x 2 = 6 cells gets a block, and the test
        // can count on exact numbers.
        settings.weightOfVoid = 0;
        settings.spawnObjects.push_back({assets->FindBlockInfo("stone_ore").get(), 1});
        // The store is set globally, not per scene, so it is in place before the zone is created
        // and the destructor has to take it back.
        Tessaloom::Gorvex::Model::Persistence::SetStore(&store);
        auto& object = world.scene.CreateObject("TutorialZone");
        auto& blocks = object.AddComponent<BlocksZone>(std::move(settings));
        zone = &object.AddComponent<TutorialBlocksZone>(blocks);
        TutorialConfig::Fields fields;
        // This points into the config that `assets` owns, so `assets` must stay alive as long as
        // the driver may read it.
        fields.blocksConfig = &assets->gameConfig->BlocksConfig();
        Driver::References references;
        references.tutorialConfig = std::make_shared<TutorialConfig>(fields);
        MakeDriver(std::move(references));
    }
    ~ZoneWorld() {
        // The scene belongs to the base class and would otherwise outlive `store` and `assets`,
        // which are destroyed first as members of this struct. Clearing it here lets the objects
        // go while both still exist; only then is the global store pointer reset.
        world.scene.Clear();
        Tessaloom::Gorvex::Model::Persistence::SetStore(nullptr);
    }
    Engine::MemoryPreferenceStore store;
    std::shared_ptr<const Tessaloom::Gorvex::Content::ConfigAssets> assets;
    // Not owned: the scene holds the component, and the pointer is dead once the scene is cleared.
    TutorialBlocksZone* zone = nullptr;
};

TEST(TutorialSteps, TheZoneStepIgnoresBlocksBrokenBeforeItStarted) {
    ZoneWorld t;
    t.AddStep<WaitForScreenClick>("tap");
    t.AddStep<WaitForDamageInBlocksZone>("zone", *t.zone);
    t.AddRecording("after");
    t.Frames(2);
    const auto& blocks = t.zone->Zone().Blocks();
    ASSERT_EQ(blocks.size(), 6u) << "filled when the step was set up";
    int reported = 0;
    t.zone->OnBlockDestroyed().AddUnowned([&] { ++reported; });
    // Far more damage than the block can take, so one hit breaks it. The chain still waits at
    // "tap", which makes this a block broken too early.
    blocks.front()->Hit(1e6f);
    t.Frames(2);
    EXPECT_EQ(reported, 1);
    EXPECT_FALSE(t.journal.Has("start after")) << "broken before the step started";
    // The tap starts the zone step, which must not count the block already broken.
    Tap(t);
    EXPECT_FALSE(t.journal.Has("start after"));
    t.zone->Zone().Blocks().front()->Hit(1e6f);
    t.Frames(1);
    EXPECT_TRUE(t.journal.Has("start after"));
    // 6 blocks less the early one and the counted one leave 4: the zone removes broken blocks
    // whether or not the step is listening.
    EXPECT_EQ(t.zone->Zone().Blocks().size(), 4u) << "the zone dealt with both blocks";
}

}  // namespace GORVEX_TEST_FILE
