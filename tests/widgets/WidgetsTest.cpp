// The interface's small widgets on a bare canvas.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/tween/Curve.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFixture.h"
#include "model/Loot.h"
#include "widgets/TextFormat.h"
#include "widgets/FormatViews.h"
#include "gameplay/views/ResourceViews.h"
#include "widgets/Widgets.h"

namespace GORVEX_TEST_FILE {

using namespace Tessaloom::Gorvex;
using namespace Tessaloom::Gorvex::UI;
using Engine::Vector2;

namespace {

TEST(Countdown, WritesHoursMinutesAndSecondsWithTwoDigitsEach) {
    struct Case {
        float seconds;
        const char* text;
    };
    // Fractions are cut off, not rounded, so 3599.9 stays below the hour. Hours do not wrap into
    // days: 90000 / 3600 = 25. The middle case is 1 x 3600 + 2 x 60 + 5 = 3725.
    for (const Case& c : {Case{59.5f, "00:00:59"}, Case{3725, "01:02:05"}, Case{0.5f, "00:00:00"},
                          Case{90000, "25:00:00"}, Case{3599.9f, "00:59:59"}}) {
        EXPECT_EQ(Components::CountdownText(c.seconds), c.text) << c.seconds;
    }
}

TEST(BlocksZoneView, CountsDownByTheSecondAndHidesWhenTheTimeRunsOut) {
    UiTest::UiScene s;
    Engine::UI::Text& text = s.Box("Timer", *s.canvas, {0, 0}, {200, 40}).sceneObject().AddComponent<Engine::UI::Text>("", 20);
    auto& view = text.sceneObject().AddComponent<Components::BlocksZoneView>(text);
    view.Setup(2.5f);
    EXPECT_EQ(text.GetText(), "00:00:02");
    s.ui.Step(60);
    EXPECT_EQ(text.GetText(), "00:00:01");
    // A restart would write 00:00:02 again, so the unchanged text shows that a repeated setup with
    // the same time does not reset the countdown.
    view.Setup(2.5f);  // the same countdown: left running
    EXPECT_EQ(text.GetText(), "00:00:01");
    s.ui.Step(120);
    // The view hides the whole object of its text, on which it sits itself.
    EXPECT_FALSE(text.sceneObject().ActiveSelf());
    EXPECT_EQ(view.LastTimer(), 0);
}

TEST(TextFormat, FillsPlaceholdersInAnyOrderAndKeepsEscapedBraces) {
    EXPECT_EQ(Common::FormatText("{0}/{1}", {"3", "10"}), "3/10");
    // Doubled braces come out as single ones and are not taken for a placeholder. The numbers pick
    // the argument, so {1} may stand before {0}.
    EXPECT_EQ(Common::FormatText("+{1}% {0} {{x}}", {"a", "5"}), "+5% a {x}");
    // An index without an argument throws instead of leaving a gap in the text.
    EXPECT_THROW(Common::FormatText("{2}", {"a"}), Engine::ArgumentException);
}

struct WidgetScene : UiTest::UiScene {
    // Each label hangs directly under the canvas, so its path is "Canvas/" and its name. They all
    // lie at the same spot, so tests must find them by path or text and not by position.
    Engine::UI::Text& Label(const std::string& name) {
        return Box(name, *canvas, {0, 0}, {100, 40}).sceneObject().AddComponent<Engine::UI::Text>("", 20);
    }
};

TEST(StarsView, TwoOfFiveLightsTwoDimsTwoAndLeavesTheLastAsItIs) {
    WidgetScene s;
    std::vector<Common::SpriteSwitcher*> switches;
    std::vector<Engine::UI::Image*> images;
    for (int i = 0; i < 5; ++i) {
        Engine::UI::Image& image = s.Panel("Star" + std::to_string(i), *s.canvas, {i * 50.0f, 0}, {40, 40});
        // A sprite that neither state of the switcher uses, so a star that was never switched can
        // be told from a dimmed one.
        image.SetSprite("untouched");
        images.push_back(&image);
        switches.push_back(&image.sceneObject().AddComponent<Common::SpriteSwitcher>(image, "star", "star_empty"));
    }
    auto& stars = s.canvas->sceneObject().AddComponent<Components::StarsView>(switches);
    // Stars 0 and 1 are lit and 2 and 3 dimmed. The last star is switched only when the count
    // reaches it, so it keeps its sprite here.
    stars.SetActiveStars(2);
    std::vector<std::string> sprites;
    for (auto* image : images) sprites.push_back(image->Sprite());
    EXPECT_EQ(sprites, (std::vector<std::string>{"star", "star", "star_empty", "star_empty", "untouched"}));
}

TEST(StarsView, AFullRowLightsTheLastStarTooAndOneShortLeavesIt) {
    struct Case {
        int n;
        std::vector<std::string> expected;
    };
    // The last star changes between 4 and 5, and a count of 6 lights the same five stars without
    // running past the row.
    const Case cases[] = {
        {4, {"star", "star", "star", "star", "untouched"}},
        {5, {"star", "star", "star", "star", "star"}},
        {6, {"star", "star", "star", "star", "star"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        // A new scene for each case, since a last star lit by one count would otherwise stay lit
        // for the next.
        WidgetScene s;
        std::vector<Common::SpriteSwitcher*> switches;
        std::vector<Engine::UI::Image*> images;
        for (int i = 0; i < 5; ++i) {
            Engine::UI::Image& image = s.Panel("Star" + std::to_string(i), *s.canvas, {i * 50.0f, 0}, {40, 40});
            image.SetSprite("untouched");
            images.push_back(&image);
            switches.push_back(&image.sceneObject().AddComponent<Common::SpriteSwitcher>(image, "star", "star_empty"));
        }
        s.canvas->sceneObject().AddComponent<Components::StarsView>(switches).SetActiveStars(c.n);
        std::vector<std::string> sprites;
        for (auto* image : images) sprites.push_back(image->Sprite());
        EXPECT_EQ(sprites, c.expected);
    }
}

TEST(ProgressBarView, WritesTheFormatAndFillsTheFraction) {
    WidgetScene s;
    Engine::UI::Text& text = s.Label("Text");
    Engine::UI::Image& fill = s.Panel("Fill", *s.canvas, {0, 0}, {100, 20});
    auto& bar = fill.sceneObject().AddComponent<Components::ProgressBarView>(text, fill, "{0} of {1}");
    // The first number fills {0} and the second {1}, and the bar's fill is their quotient, 3 / 10.
    bar.Setup(3, 10);
    s.ui.Step(1);
    EXPECT_EQ(s.ui.TextOf("Canvas/Text"), "3 of 10");
    EXPECT_FLOAT_EQ(fill.FillAmount(), 0.3f);
}

TEST(OverlaidButton, NotInteractableShowsTheOverlayAndTakesNoClicks) {
    WidgetScene s;
    // The first counter is the one AddButton requires; the checks use the second, which counts
    // what the wrapper passes on through its own event.
    int raw = 0, clicked = 0;
    Engine::UI::Button& button = s.AddButton("Upgrade", *s.canvas, {100, 100}, {200, 80}, raw);
    Engine::SceneObject& overlay = s.Box("Overlay", *s.canvas, {100, 100}, {10, 10}).sceneObject();
    // The button's label is its first child, and the wrapper writes to it, which is why the new
    // text is read from "Canvas/Upgrade/Label" at the end.
    auto& overlaid = button.sceneObject().AddComponent<Components::Buttons::OverlaidButton>(
        button, button.sceneObject().transform().Children()[0]->sceneObject().GetComponent<Engine::UI::Text>(), &overlay);
    overlaid.Clicked().AddUnowned([&clicked] { ++clicked; });
    s.ui.Step(1);

    overlaid.SetInteractable(false);
    s.ui.Click("Canvas/Upgrade");
    EXPECT_TRUE(overlay.ActiveSelf());
    EXPECT_EQ(clicked, 0);
    overlaid.SetInteractable(true);
    overlaid.SetText("MAX");
    s.ui.Click("Canvas/Upgrade");
    EXPECT_FALSE(overlay.ActiveSelf());
    // A total of 1 shows that the click made while disabled was dropped and not delivered later.
    EXPECT_EQ(clicked, 1);
    EXPECT_EQ(s.ui.TextOf("Canvas/Upgrade/Label"), "MAX");
}

TEST(ButtonClickAnimation, ATapShrinksToTheEndAndGrowsBackToTheFirstKeyAndDisablingRestoresAtOnce) {
    WidgetScene s;
    int clicks = 0;
    Engine::UI::Button& button = s.AddButton("Button", *s.canvas, {100, 100}, {200, 80}, clicks);
    // The curve takes the scale from 1 down to 0.8, so the first key is the resting size and the
    // last key the pressed one.
    auto& press = button.sceneObject().AddComponent<Components::Buttons::ButtonClickAnimation>(
        Engine::AnimationCurve::Linear(0, 1, 0.1f, 0.8f), &button);
    s.ui.Step(1);
    const Engine::Vector2 at = s.ui.CenterOf("Canvas/Button");

    s.ui.Press(at);
    s.ui.Release();  // released while still shrinking: the growing waits for it
    EXPECT_TRUE(press.IsAnimatingDown());
    s.ui.Step(4);
    // The button has to pass 0.95 on its way down although it was already released.
    EXPECT_LT(button.transform().LocalScale().x, 0.95f);
    s.ui.Step(20);
    EXPECT_FLOAT_EQ(button.transform().LocalScale().x, 1.0f);
    EXPECT_EQ(clicks, 1);

    s.ui.Press(at);
    s.ui.Step(3);
    EXPECT_LT(button.transform().LocalScale().x, 1.0f);
    // Disabled while held and partly shrunk. No frame is run before the next check, so the size
    // must be restored by the disabling itself and not by the animation.
    button.sceneObject().SetActive(false);
    EXPECT_FLOAT_EQ(button.transform().LocalScale().x, 1.0f);
}

TEST(SimplePriceView, ShowsOnlyThePartsOfThePriceColouredByWhatTheStockCovers) {
    WidgetScene s;
    // This colour has a green of 0 and the labels' white a green of 1, so the green channel alone
    // tells the two apart.
    const Engine::Color notEnough{1, 0, 0, 1};
    std::vector<Components::ResourceUnitView*> units;
    for (const char* name : {"Dollars", "Meat", "Coins"}) {
        Engine::UI::Text& text = s.Label(name);
        text.SetColor(Engine::Color::White());
        units.push_back(&text.sceneObject().AddComponent<Components::ResourceUnitView>(text, notEnough,
                                                                                      Engine::Vector3{0.2f, 0.2f, 0}, 0.2f));
    }
    auto& price = s.canvas->sceneObject().AddComponent<Components::SimplePriceView>(*units[0], *units[1], *units[2]);
    s.ui.Step(1);

    // Price first, then stock, both in the order dollars, meat, coins, gems. The price holds 100
    // gems, but only three unit views exist, so they have no place to appear.
    price.Setup(Model::Loot(0, 0, 5, 100), Model::Loot(10, 10, 4, 0));
    s.ui.Step(1);
    EXPECT_EQ(s.ui.VisibleTexts(), std::vector<std::string>{"5"}) << "no dollars, no meat, never gems";
    EXPECT_EQ(units[2]->NumberText().Color().g, 0) << "4 coins do not cover 5";

    price.Setup(Model::Loot(3, 0, 5, 0));
    // The coins were coloured as too few a moment ago, so this also shows that a new setup takes
    // that colour back.
    EXPECT_EQ(units[2]->NumberText().Color().g, 1) << "the price-only form counts as affordable";
}

}  // namespace

}  // namespace GORVEX_TEST_FILE
