// The screen and popup framework, driven through the running game's interface.
#include <gtest/gtest.h>

#include <string>
#include <typeinfo>

#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "ui/Interface.h"
#include "ui/common/BasePopup.h"
#include "ui/popups/SettingsPopup.h"
#include "ui/screens/GameScreen.h"
#include "ui/UiGame.h"

namespace GORVEX_TEST_FILE {

using namespace Tessaloom::Gorvex;
using UI::Common::BaseDialogPopup;
using UI::Common::BasePopup;
using UI::Common::BaseScreen;
using UI::Popups::SettingsPopup;
using UI::Screens::GameScreen;
using UiTest::UiGame;

namespace {

// A second screen standing in for the shop.
class ShopLikeScreen final : public BaseScreen {};

// A plain notice and a dialog that remembers how it was closed, and a subclass of it.
class NoticePopup final : public BasePopup {};

// Both overrides only count, so a test can tell which way the dialog was closed and that it was
// told exactly once.
class ChoicePopup : public BaseDialogPopup {
public:
    int confirmed = 0, cancelled = 0;
    void ClosePopupWithConfirmation() override { ++confirmed; }
    void ClosePopupWithCancellation() override { ++cancelled; }
};
// Adds nothing to its base, so only a comparison of the exact class can tell the two apart.
class IconChoicePopup final : public ChoicePopup {};

// Builds the frame, adds Ok and Cancel to its panel if asked, then attaches the popup and hands it
// its buttons. A type derived from BaseDialogPopup needs dialog to be true; otherwise it would be
// given null for both buttons.
template <class T>
Engine::SceneObject& BuildTestPopup(Engine::Scene& scene, const std::string& name, bool dialog) {
    UI::PopupFrame frame = UI::BuildPopupFrame(scene, name, name, {500, 300}, {});
    Engine::UI::Button* ok = nullptr;
    Engine::UI::Button* cancel = nullptr;
    if (dialog) {
        for (const char* button : {"Ok", "Cancel"}) {
            Engine::UI::RectTransform& rt =
                Engine::UI::CreateUiObject(scene, button, &frame.panel->transform(), {160, 70});
            // The first letter picks the side: Ok at 100, Cancel at -100. The centres are 200
            // apart and each button is 160 wide, which leaves a gap of 40, so a click on one
            // cannot land on the other.
            rt.SetAnchoredPosition({button[0] == 'O' ? 100.0f : -100.0f, -80});
            rt.sceneObject().AddComponent<Engine::UI::Image>("button");
            (button[0] == 'O' ? ok : cancel) = &rt.sceneObject().AddComponent<Engine::UI::Button>();
        }
    }
    T& popup = frame.root->AddComponent<T>();
    popup.SetCloseButton(frame.closeButton->GetComponent<Engine::UI::Button>());
    popup.SetCloseAreaButton(frame.closeArea->GetComponent<Engine::UI::Button>());
    // The choice is made at compile time, so the Ok and Cancel setters are only required of dialog
    // classes and NoticePopup compiles without them.
    if constexpr (std::is_base_of_v<BaseDialogPopup, T>) {
        popup.SetOkButton(ok);
        popup.SetCancelButton(cancel);
    }
    return *frame.root;
}

// The game with the test's screen and popups added to its controller; the icon dialog's
// template comes first, so a loose match would find it.
struct FrameworkGame : UiGame {
    FrameworkGame() : UiGame({}, false) {
        scene().RegisterTemplate("Test/Shop", [](Engine::Scene& s) -> Engine::SceneObject& {
            Engine::UI::RectTransform& rt = Engine::UI::CreateUiObject(s, "ShopLikeScreen");
            rt.Stretch();
            rt.sceneObject().AddComponent<ShopLikeScreen>();
            return rt.sceneObject();
        });
        scene().RegisterTemplate("Test/Notice", [](Engine::Scene& s) -> Engine::SceneObject& {
            return BuildTestPopup<NoticePopup>(s, "NoticePopup", false);
        });
        scene().RegisterTemplate("Test/IconChoice", [](Engine::Scene& s) -> Engine::SceneObject& {
            return BuildTestPopup<IconChoicePopup>(s, "IconChoicePopup", true);
        });
        scene().RegisterTemplate("Test/Choice", [](Engine::Scene& s) -> Engine::SceneObject& {
            return BuildTestPopup<ChoicePopup>(s, "ChoicePopup", true);
        });
        // These names must equal the ones registered above: the class given here is what the tests
        // ask for, and the name leads to the function that builds it.
        Screens().AddScreenPrefab<ShopLikeScreen>("Test/Shop");
        Screens().AddPopupPrefab<NoticePopup>("Test/Notice");
        Screens().AddPopupPrefab<IconChoicePopup>("Test/IconChoice");
        Screens().AddPopupPrefab<ChoicePopup>("Test/Choice");
        Step(1);
        // The result is dropped on purpose: reading the count also starts it again, so each test
        // begins from zero and counts only its own clicks.
        ClicksHeard();
    }
};

// The pointer to the first game screen is kept and compared after the return, which proves that
// the same object came back and not a new one of the same class.
TEST(ScreenController, TheShopLikeScreenAndBackReuseTheGameScreenAndBlockGameplayMeanwhile) {
    FrameworkGame game;
    GameScreen* first = dynamic_cast<GameScreen*>(game.Screens().CurrentScreen());
    ASSERT_NE(first, nullptr) << "the game starts on the game screen";
    EXPECT_FALSE(game.Screens().IsUiBlockingGameplay());

    game.Screens().ShowScreen<ShopLikeScreen>();
    game.Step(1);
    EXPECT_FALSE(first->sceneObject().ActiveSelf()) << "only one screen shows";
    EXPECT_TRUE(game.Screens().IsUiBlockingGameplay());

    // The way back goes through the game's own call, not through the screen controller, so this
    // also checks that the two work together.
    game.meta->ShowGameScreen();
    game.Step(1);
    EXPECT_EQ(game.Screens().CurrentScreen(), first) << "the game screen is reused";
    EXPECT_TRUE(first->sceneObject().ActiveSelf());
    EXPECT_FALSE(game.Screens().IsUiBlockingGameplay());
}

TEST(ScreenController, TwoPopupsOfOneClassAreTwoInstancesAndClosingByClassClosesTheOlder) {
    FrameworkGame game;
    NoticePopup& older = game.Screens().ShowPopup<NoticePopup>();
    NoticePopup& newer = game.Screens().ShowPopup<NoticePopup>();
    EXPECT_NE(&older, &newer);
    EXPECT_EQ(game.Screens().CurrentPopups().size(), 2u);

    // The class names both open popups, so the controller has to choose: the one shown first
    // closes and the other stays.
    game.Screens().ClosePopup<NoticePopup>();
    EXPECT_FALSE(older.IsShowed());
    EXPECT_TRUE(newer.IsShowed());
    EXPECT_TRUE(game.Screens().IsUiBlockingGameplay()) << "the newer one is still open";
    game.Screens().ClosePopup<ChoicePopup>();  // none open: nothing happens
    EXPECT_TRUE(newer.IsShowed());
}

// An IconChoicePopup is also a ChoicePopup, so a match that accepted subclasses could build or
// close the wrong one. typeid on a reference gives the class of the actual object, not the
// declared one.
TEST(ScreenController, MatchesTemplatesByExactClass) {
    FrameworkGame game;
    ChoicePopup& popup = game.Screens().ShowPopup<ChoicePopup>();
    EXPECT_EQ(typeid(popup), typeid(ChoicePopup));
    IconChoicePopup& icon = game.Screens().ShowPopup<IconChoicePopup>();
    EXPECT_EQ(typeid(icon), typeid(IconChoicePopup));
    // Both popups are open and both could be taken for a ChoicePopup; only the one of exactly that
    // class may close.
    game.Screens().ClosePopup<ChoicePopup>();
    EXPECT_FALSE(popup.IsShowed());
    EXPECT_TRUE(icon.IsShowed()) << "closing by class does not reach a subclass";
}

TEST(ScreenController, AfterTheCloseButtonGameplayIsFreeAtOnceAndThePopupGoesAfterItsAnimation) {
    FrameworkGame game;
    game.ui.Click(std::string(UiTest::kGameScreen) + "/SettingsButtonRoot/SettingsButton");
    EXPECT_EQ(game.ClicksHeard(), 1);
    ASSERT_NE(game.scene().Find("SettingsPopup"), nullptr);
    EXPECT_TRUE(game.Screens().IsUiBlockingGameplay());
    game.Step(30);  // fully open

    // No steps are requested between this click and the checks below, so gameplay has to be freed
    // by the click itself while the popup object is still in the scene.
    game.ui.Click(std::string(UiTest::kPopups) + "/SettingsPopup/Panel/Close");
    EXPECT_FALSE(game.Screens().IsUiBlockingGameplay()) << "while the closing animation still runs";
    EXPECT_NE(game.scene().Find("SettingsPopup"), nullptr);
    // The click that opened the popup was already read above, so this 1 is the close button's
    // sound alone.
    EXPECT_EQ(game.ClicksHeard(), 1);
    // Thirty steps are half a second, enough here for the closing animation to end and the object
    // to be destroyed.
    game.Step(30);
    EXPECT_EQ(game.scene().Find("SettingsPopup"), nullptr) << "destroyed when the show cycle came round";
}

TEST(ScreenController, DialogsConfirmByOkAndCancelOtherwiseWithOneClickSoundEach) {
    struct Case {
        const char* press;
        int confirmed, cancelled;
    };
    // Only Ok confirms. Cancel, the close button and the area around the panel all count as a
    // cancellation, and each row expects exactly one of the two calls.
    for (const Case& c : {Case{"Panel/Ok", 1, 0}, Case{"Panel/Cancel", 0, 1}, Case{"Panel/Close", 0, 1},
                          Case{"CloseArea", 0, 1}}) {
        SCOPED_TRACE(c.press);
        // Each way of closing gets a new game and a new popup, so both counters and the click
        // count start from zero.
        FrameworkGame game;
        ChoicePopup& popup = game.Screens().ShowPopup<ChoicePopup>();
        game.Step(30);
        // The close area fills the screen: press it beside the panel.
        if (std::string(c.press) == "CloseArea") game.ui.Tap({40, 360});
        else game.ui.Click(std::string(UiTest::kPopups) + "/ChoicePopup/" + c.press);
        EXPECT_EQ(popup.confirmed, c.confirmed);
        EXPECT_EQ(popup.cancelled, c.cancelled);
        EXPECT_EQ(game.ClicksHeard(), 1);
        EXPECT_FALSE(game.Screens().IsUiBlockingGameplay());
    }
}

TEST(ScreenController, APopupSwitchedOffAndOnAttachesItsHandlersOnceMoreAndShowsAgain) {
    FrameworkGame game;
    NoticePopup& popup = game.Screens().ShowPopup<NoticePopup>();
    game.Step(30);
    Engine::SceneObject& canvas = game.Screens().Canvas()->sceneObject();
    // Switching the canvas off deactivates the popup below it without closing it. Switching it on
    // again enables the popup a second time, which is when its handlers could be attached twice.
    canvas.SetActive(false);
    game.Step(1);
    canvas.SetActive(true);
    game.Step(30);
    EXPECT_TRUE(popup.IsShowed());
    EXPECT_TRUE(popup.Animator()->GetBool(BasePopup::OpenAnimatorBool)) << "shown again";

    game.ui.Click(std::string(UiTest::kPopups) + "/NoticePopup/Panel/Close");
    EXPECT_FALSE(popup.IsShowed());
    // With two handlers attached, this single click would be heard twice.
    EXPECT_EQ(game.ClicksHeard(), 1) << "the close handler is attached once, not twice";
}

TEST(ScreenController, TheClosingStateLastsTheClosingAnimation) {
    UI::InterfaceLayout layout;
    // The closing time is set explicitly, so the step counts below do not depend on the layout's
    // default.
    layout.popupCloseSeconds = 0.4f;
    UiGame game(layout);
    SettingsPopup& popup = game.Screens().ShowPopup<SettingsPopup>();
    game.Step(30);
    EXPECT_FLOAT_EQ(popup.Animator()->CurrentStateLength(), 0.4f);
    popup.Close();
    game.Step(12);  // 0.2 s: half way
    EXPECT_NE(game.scene().Find("SettingsPopup"), nullptr);
    // 12 + 14 = 26 steps are about 0.43 s, just past the 24 steps that 0.4 s takes. Changing the
    // closing time means changing both step counts.
    game.Step(14);
    EXPECT_EQ(game.scene().Find("SettingsPopup"), nullptr);
}

}  // namespace

}  // namespace GORVEX_TEST_FILE
