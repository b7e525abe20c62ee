// The looks of the views over world objects: where they are drawn, how hints float, and the
// price call-out a finger can press.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/graphics/Camera.h"
#include "engine/graphics/RenderWorld.h"
#include "engine/audio/ClipSynth.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiTestDriver.h"
#include "gameplay/buildings/BuildingViews.h"
#include "gameplay/buildings/HealthBarView.h"
#include "gameplay/buildings/HintView.h"
#include "gameplay/buildings/ResourcesView.h"
#include "gameplay/common/SoundManager.h"
#include "model/Loot.h"
#include "model/GameTime.h"
#include "support/GameFixtures.h"
#include "gameplay/views/WorldViews.h"

namespace GORVEX_TEST_FILE {

using namespace Tessaloom::Gorvex;
using Engine::Vector2;

namespace {

// A camera ten units behind the origin, looking at it along +z.
struct World {
    // On a 1280x720 screen this camera puts the world origin at pixel (640, 360), the centre that
    // the tests below compare against.
    World() {
        scene().GetInput().screenWidth = 1280;
        scene().GetInput().screenHeight = 720;
        Engine::SceneObject& camera = scene().CreateObject("Camera");
        camera.transform().SetPosition({0, 0, -10});
        camera.AddComponent<Engine::Camera>();
    }
    Engine::Scene& scene() { return clocked.scene; }
    // Where the text is drawn, in screen pixels.
    std::vector<Engine::UI::Rect> Drawn(const std::string& text) {
        // A new draw list is built on each call, so the result is what would be drawn now. A text
        // drawn twice gives two rects and a hidden one gives none, which is why callers check the
        // size before reading an element.
        std::vector<Engine::UI::Rect> found;
        for (const auto& command : scene().Service<Engine::UI::UiSystem>().BuildDrawList().commands)
            for (const auto& line : command.lines)
                if (line.text == text) found.push_back(command.rect);
        return found;
    }
    // The icons drawn now, in drawing order.
    std::vector<std::string> Icons() {
        std::vector<std::string> found;
        // Searching backwards from position 0 can only match at the start, so this is a prefix
        // test that leaves out panels and other images.
        for (const auto& command : scene().Service<Engine::UI::UiSystem>().BuildDrawList().commands)
            if (command.kind == Engine::UI::DrawCommand::Kind::Image && command.sprite.rfind("icon_", 0) == 0)
                found.push_back(command.sprite);
        return found;
    }
    std::vector<std::string> Texts() {
        std::vector<std::string> found;
        for (const auto& command : scene().Service<Engine::UI::UiSystem>().BuildDrawList().commands)
            for (const auto& line : command.lines) found.push_back(line.text);
        return found;
    }
    // Where the camera sees the point; the world canvas is one unit per pixel on this screen.
    Vector2 Seen(const Engine::Vector3& point) {
        Vector2 at{0, 0};
        // An EXPECT and not an ASSERT, because the fatal kind needs a function that returns void.
        // When the point cannot be placed the test is marked as failed and goes on with whatever
        // is in the result.
        EXPECT_TRUE(Tessaloom::Gorvex::UI::Components::WorldToCanvas(scene(), point, at));
        return at;
    }
    // Must stay above the driver: members are built in the order they are declared, and the driver
    // is built from this scene.
    TestSupport::ClockedScene clocked;
    Engine::UI::UiTestDriver ui{clocked.scene};
};

// A sound manager with a click clip, to hear whether a click sounded.
struct Clicks {
    // The half-second clip is still playing when an action run by the press looks for it, since
    // that happens long before 30 frames have passed.
    explicit Clicks(Engine::Scene& scene) {
        Gameplay::Common::SoundManager::Clips clips;
        clips.buttonClickClip = Engine::ClipSynth::Tone("click", 880, 0.5f);
        sound = &scene.CreateObject("Sound").AddComponent<Gameplay::Common::SoundManager>(clips);
    }
    bool Sounding() const {
        for (const Engine::AudioSource* s : sound->AudioSources())
            if (s->IsPlaying() && s->Clip() && s->Clip()->Name() == "click") return true;
        return false;
    }
    // Belongs to the scene it was added to, so this struct must not be used after its World is
    // gone.
    Gameplay::Common::SoundManager* sound;
};

TEST(WorldViews, AHealthBarIsDrawnOverItsObjectAndFollowsIt) {
    World w;
    Engine::SceneObject& block = w.scene().CreateObject("Block");
    auto& bar = block.AddComponent<Gameplay::ViewControllers::HealthBarView>();
    // Only the current value is written on the bar, so the tests look for the text 30 and not for
    // the maximum of 120.
    bar.SetValue(30, 120);
    w.ui.Step(1);
    auto drawn = w.Drawn("30");
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_NEAR(drawn[0].Center().x, 640, 2);
    EXPECT_NEAR(drawn[0].Center().y, 360, 2);

    block.transform().SetPosition({2, 0, 0});
    w.ui.Step(1);
    drawn = w.Drawn("30");
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_GT(drawn[0].Center().x, 700) << "moved right with its object";

    block.SetActive(false);
    w.ui.Step(1);
    EXPECT_TRUE(w.Drawn("30").empty()) << "hidden with its object";
}

// Labels over world objects are only seen: a scene nobody watches leaves them where they
// are, and they catch up with their objects once it is shown again. The camera moving
// between two placements is seen at once.
TEST(WorldViews, LabelsFollowTheirObjectsOnlyWhileTheSceneIsPresented) {
    World w;
    Engine::SceneObject& block = w.scene().CreateObject("Block");
    auto& bar = block.AddComponent<Gameplay::ViewControllers::HealthBarView>();
    bar.SetValue(30, 120);
    w.ui.Step(1);
    // Reads the placement from the bar's own transform and not from the draw list, so it can be
    // measured at moments when the scene is not presented.
    const auto rectOf = [&] { return w.ui.Find("WorldCanvas/HealthBar").GetComponent<Engine::UI::RectTransform>()->ScreenRect(); };
    const Engine::UI::Rect first = rectOf();
    EXPECT_NEAR(first.Center().x, 640, 2);

    auto& world = w.scene().Service<Engine::RenderWorld>();
    world.SetPresented(false);
    block.transform().SetPosition({2, 0, 0});
    // The block has already moved, and three steps give the bar ample chance to follow; it has to
    // stay put.
    w.ui.Step(3);
    EXPECT_EQ(rectOf().Center(), first.Center()) << "placed while nobody watched";

    world.SetPresented(true);
    w.ui.Step(1);
    const Engine::UI::Rect moved = rectOf();
    EXPECT_NEAR(moved.Center().x, w.Seen({2, 0, 0}).x, 2) << "caught up with its object";

    // The camera shifts by the same 2 units as the block did, so the two line up again and the bar
    // belongs at x 640. The block itself does not move here.
    w.ui.Find("Camera").transform().SetPosition({2, 0, -10});
    w.ui.Step(1);
    EXPECT_NEAR(rectOf().Center().x, 640, 2) << "the camera moved over it";
}

TEST(WorldViews, DamageNumbersRiseOverTheirObjectAndGoAfterTheirLife) {
    World w;
    Engine::SceneObject& monster = w.scene().CreateObject("Monster");
    auto& damage = monster.AddComponent<Gameplay::ViewControllers::DamagePointsView>();
    w.ui.Step(1);
    damage.ShowDamagePoints(12);
    // The number is still drawn 10 and 30 steps after the hit and is gone at 70, so at 60 steps a
    // second its life ends somewhere between 0.5 and about 1.17 s. A change to that life has to
    // stay within this range or the step counts must follow.
    w.ui.Step(10);
    auto early = w.Drawn("-12");
    ASSERT_EQ(early.size(), 1u);
    EXPECT_NEAR(early[0].Center().x, 640, 2);
    w.ui.Step(20);
    auto later = w.Drawn("-12");
    ASSERT_EQ(later.size(), 1u);
    // Screen y grows upwards here, so a larger value means higher on the screen.
    EXPECT_GT(later[0].Center().y, early[0].Center().y) << "it rises";
    w.ui.Step(40);
    EXPECT_TRUE(w.Drawn("-12").empty()) << "gone after its life";
}

TEST(WorldViews, ALootPreviewOfMeatShowsOnlyTheMeatEntryOverItsObject) {
    World w;
    Engine::SceneObject& block = w.scene().CreateObject("Block");
    auto& preview = block.AddComponent<Gameplay::ViewControllers::ResourcesView>();
    // The four amounts are dollars, meat, coins and gems, in that order, so this loot holds 5 meat
    // and nothing else.
    preview.Setup(Model::Loot(0, 5, 0, 0));
    w.ui.Step(1);
    std::vector<std::string> sprites, texts;
    Engine::UI::Rect at;
    // Icons, texts and the rect are gathered in one pass, so they all describe the same drawing.
    for (const auto& command : w.scene().Service<Engine::UI::UiSystem>().BuildDrawList().commands) {
        if (command.kind == Engine::UI::DrawCommand::Kind::Image && command.sprite.rfind("icon_", 0) == 0)
            sprites.push_back(command.sprite);
        for (const auto& line : command.lines) {
            texts.push_back(line.text);
            // Keeps the rect of the last text found, which is the only one when the text check
            // below holds.
            at = command.rect;
        }
    }
    EXPECT_EQ(sprites, std::vector<std::string>{"icon_meat"});
    EXPECT_EQ(texts, std::vector<std::string>{"5"});
    EXPECT_NEAR(at.Center().y, 360, 20) << "over the block";
}

TEST(WorldViews, APriceCalloutShowsOnlyThePartsOfThePriceOverItsObject) {
    World w;
    Engine::SceneObject& gate = w.scene().CreateObject("Gate");
    gate.transform().SetPosition({2, 1, 0});
    auto& callout = gate.AddComponent<Gameplay::ViewControllers::BuildingResourcesView>();
    callout.Setup(Model::Loot(0, 0, 5, 0), [] {});
    w.ui.Step(1);
    EXPECT_EQ(w.Icons(), std::vector<std::string>{"icon_coin"});
    EXPECT_EQ(w.Texts(), std::vector<std::string>{"5"});
    const Vector2 over = w.Seen({2, 1, 0});
    const Engine::UI::Rect panel = w.ui.Find("WorldCanvas/PriceCallout").GetComponent<Engine::UI::RectTransform>()->ScreenRect();
    EXPECT_NEAR(panel.Center().x, over.x, 1);
    EXPECT_NEAR(panel.Center().y, over.y, 1);

    // 1500 dollars is shortened to 1.5K and 20 meat is written in full. The coin entry shown
    // before disappears because its amount is now 0, while the 7 gems are left out although they
    // are not 0.
    callout.UpdateCost(Model::Loot(1500, 20, 0, 7));
    w.ui.Step(1);
    EXPECT_EQ(w.Icons(), (std::vector<std::string>{"icon_dollar", "icon_meat"})) << "gems are never shown here";
    EXPECT_EQ(w.Texts(), (std::vector<std::string>{"1.5K", "20"}));
}

// A call-out is a button: on a phone's dense screen it is at least a fingertip, 44 dp, across
// both ways; on a desktop it keeps its authored look, which is larger than 44 dp already.
TEST(WorldViews, ACalloutIsAFingertipTallOnAPhoneAndKeepsItsLookOnADesktop) {
    struct Case {
        const char* name;
        int width, height;
        float dpi;
        bool authored;  // the desktop's look, as built
    };
    // At 160 dpi one dp is one pixel, so 480 dpi gives 3 pixels per dp and a fingertip of 44 * 3 =
    // 132 px, and 320 dpi gives 88 px. On the desktop 96 dpi gives 0.6, so 44 dp is just 26.4 px
    // and the authored height already exceeds it.
    const Case cases[] = {{"desktop 1280x720", 1280, 720, 96, true},
                          {"phone upright 1170x2532 at pixel ratio 3", 1170, 2532, 480, false},
                          {"phone landscape 2532x1170 at pixel ratio 3", 2532, 1170, 480, false},
                          {"phone upright 720x1280 at 320 dpi", 720, 1280, 320, false}};
    float desktopHeight = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each case, so no call-out or screen setting is carried over from the one
        // before.
        World w;
        // Replaces the 1280x720 set by the constructor, and does so before the call-out is made
        // and stepped.
        w.scene().GetInput().screenWidth = c.width;
        w.scene().GetInput().screenHeight = c.height;
        w.scene().GetInput().dpi = c.dpi;
        Engine::SceneObject& gate = w.scene().CreateObject("Gate");
        gate.AddComponent<Gameplay::ViewControllers::BuildingResourcesView>().Setup(Model::Loot(0, 0, 5, 0), [] {});
        w.ui.Step(3);
        const Engine::UI::Rect rect =
            w.ui.Find("WorldCanvas/PriceCallout").GetComponent<Engine::UI::RectTransform>()->ScreenRect();
        const float dp = c.dpi / 160;
        // The half dp of slack allows for rounding in the layout.
        EXPECT_GE(rect.height / dp, 44 - 0.5f) << rect.width << "x" << rect.height << " px";
        EXPECT_GE(rect.width / dp, 44 - 0.5f) << rect.width << "x" << rect.height << " px";
        // Just one row of the table is marked as authored, so this keeps the single desktop height
        // for the check after the loop: 24 * 1.2 + 2 * 6 = 40.8 px.
        if (c.authored) desktopHeight = rect.height;
    }
    // The icon (1.2 times the 24-unit text) in the row's 6-unit frame.
    EXPECT_NEAR(desktopHeight, 24 * 1.2f + 12, 0.5f) << "the desktop's call-out keeps its size";
}

TEST(WorldViews, PressingTheCalloutSoundsTheClickThenRunsTheLastActionOnce) {
    World w;
    Clicks clicks(w.scene());
    Engine::SceneObject& gate = w.scene().CreateObject("Gate");
    auto& callout = gate.AddComponent<Gameplay::ViewControllers::BuildingResourcesView>();
    int first = 0, second = 0;
    bool soundedFirst = false;
    callout.Setup(Model::Loot(10, 0, 0, 0), [&] { ++first; });
    // A price update sets the call-out up again: only the action changes, the click stays bound once.
    callout.Setup(Model::Loot(20, 0, 0, 0), [&] {
        ++second;
        // Recorded inside the action, because after the press it would no longer show which came
        // first. True here means the click was already playing when the action ran.
        soundedFirst = clicks.Sounding();
    });
    w.ui.Step(1);
    w.ui.Click("WorldCanvas/PriceCallout");
    // The second Setup replaced this action; had the two been chained, the count would be 1.
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_TRUE(soundedFirst);

    // The position is taken while the call-out is visible and kept, so the same spot can be tapped
    // whether or not anything is there.
    const Vector2 where = w.ui.CenterOf("WorldCanvas/PriceCallout");
    gate.SetActive(false);
    w.ui.Tap(where);
    EXPECT_EQ(second, 1) << "a hidden call-out is not there to press";
    gate.SetActive(true);
    // Showing the object again is enough: the action from the last Setup is still bound, so no new
    // Setup is needed.
    w.ui.Tap(where);
    EXPECT_EQ(second, 2);
}

TEST(WorldViews, TheMineCounterShowsItsResourceAndRisesEverySecondToTheCapacity) {
    World w;
    // Game time is reached through static calls, so it has to be attached and set up before the
    // counter asks for the time. It is detached at the end of the test so that it does not stay
    // tied to a scene that is about to be destroyed.
    Gameplay::GameTime::Attach(w.scene());
    Gameplay::GameTime::Setup(Gameplay::GameTimeData());
    Engine::SceneObject& mine = w.scene().CreateObject("Mine");
    mine.transform().SetPosition({-2, 2, 0});
    auto& counter = mine.AddComponent<Gameplay::ViewControllers::ResourcesMinedView>();
    w.ui.Step(1);
    EXPECT_TRUE(w.Texts().empty()) << "nothing to show before the mine sets it up";

    // Reset 2.5 s ago at 2 a second: 5 of 10 in stock.
    counter.Setup(Gameplay::GameTime::RealTime() - 2.5f, 2, 10, Model::ResourceType::Meat);
    w.ui.Step(1);
    EXPECT_EQ(w.Icons(), std::vector<std::string>{"icon_meat"});
    EXPECT_EQ(w.Texts(), std::vector<std::string>{"5/10"});
    // Sixty steps make one second, which adds 2 to the 5 in stock.
    w.ui.Step(60);
    EXPECT_EQ(w.Texts(), std::vector<std::string>{"7/10"});
    // Three more seconds would bring 7 to 13, but the stock stops at the capacity of 10 and the
    // counter stops counting.
    w.ui.Step(180);
    EXPECT_EQ(w.Texts(), std::vector<std::string>{"10/10"});
    EXPECT_FALSE(counter.Counting());
    const Vector2 over = w.Seen({-2, 2, 0});
    const Engine::UI::Rect panel = w.ui.Find("WorldCanvas/MinedCounter").GetComponent<Engine::UI::RectTransform>()->ScreenRect();
    EXPECT_NEAR(panel.Center().x, over.x, 1);
    EXPECT_NEAR(panel.Center().y, over.y, 1);

    Engine::SceneObject& bank = w.scene().CreateObject("Bank");
    bank.AddComponent<Gameplay::ViewControllers::ResourcesMinedView>().Setup(Gameplay::GameTime::RealTime(), 1, 50,
                                                                             Model::ResourceType::Dollars);
    // With the mine switched off, the bank's counter is the only one left to draw. It was reset
    // just now at 1 a second, so after one step it holds a small fraction, and only whole units
    // are shown: 0.
    mine.SetActive(false);
    w.ui.Step(1);
    EXPECT_EQ(w.Icons(), std::vector<std::string>{"icon_dollar"});
    EXPECT_EQ(w.Texts(), std::vector<std::string>{"0/50"});
    Gameplay::GameTime::Detach(w.scene());
}

TEST(WorldViews, AGroundLabelShowsItsTextBesideItsBuildingUntilEmptiedOrHidden) {
    World w;
    Engine::SceneObject& building = w.scene().CreateObject("Building");
    Engine::SceneObject& ground = w.scene().CreateObject("GroundLabel", &building.transform());
    // The label hangs one unit below its parent, so its world position is (0, -1, 0) now and (1,
    // -1, 0) once the building has moved. The label's own local position is not touched again.
    ground.transform().SetLocalPosition({0, -1, 0});
    auto& label = ground.AddComponent<Gameplay::ViewControllers::TextLabel>();
    w.ui.Step(1);
    EXPECT_TRUE(w.Texts().empty());
    label.SetText("Build the forge");
    w.ui.Step(1);
    auto drawn = w.Drawn("Build the forge");
    ASSERT_EQ(drawn.size(), 1u);
    const Vector2 over = w.Seen({0, -1, 0});
    EXPECT_NEAR(drawn[0].Center().x, over.x, 2);
    EXPECT_NEAR(drawn[0].Center().y, over.y, 2);

    building.transform().SetPosition({1, 0, 0});
    w.ui.Step(1);
    drawn = w.Drawn("Build the forge");
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_NEAR(drawn[0].Center().x, w.Seen({1, -1, 0}).x, 2) << "it goes with its building";

    ground.SetActive(false);
    w.ui.Step(1);
    EXPECT_TRUE(w.Texts().empty());
    ground.SetActive(true);
    // The label is switched on again before it is emptied, so the blank screen that follows comes
    // from the empty text and not from a hidden object.
    label.SetText("");
    w.ui.Step(1);
    EXPECT_TRUE(w.Texts().empty());
}

TEST(WorldViews, ViewsRemovedWithTheirObjectTakeTheirLooksAlong) {
    World w;
    Engine::SceneObject& building = w.scene().CreateObject("Building");
    building.AddComponent<Gameplay::ViewControllers::TextLabel>().SetText("Forge");
    // Setup accepts an empty action; the call-out is not pressed in this test.
    building.AddComponent<Gameplay::ViewControllers::BuildingResourcesView>().Setup(Model::Loot(5, 0, 0, 0), {});
    w.ui.Step(1);
    // The two texts are the label's Forge and the call-out's 5.
    EXPECT_EQ(w.Texts().size(), 2u);
    w.scene().Destroy(building);
    w.ui.Step(1);
    EXPECT_TRUE(w.Texts().empty());
    // The looks are children of the shared world canvas and not of the building, so destroying the
    // building does not remove them by parentage. An empty canvas shows that the views took them
    // away as they went, instead of leaving them behind unseen.
    EXPECT_EQ(Tessaloom::Gorvex::UI::Components::WorldCanvas(w.scene()).transform().ChildCount(), 0);
}

}  // namespace

}  // namespace GORVEX_TEST_FILE
