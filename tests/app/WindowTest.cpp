// The game window as a player meets it: the HUD's scale on phone-sized and large
// windows, the window's events, the stick drawn at the finger, and whole scripted
// launches of the real binary (quitting saves, the sound switch is kept, the
// tutorial speaks at once).
// The test target has no SDL include path of its own; the events are plain structs.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>

#include "app/Environment.h"
#include "app/WindowScript.h"
#include "content/GameConfigLoader.h"
#include "content/Game.h"
#include "engine/platform/FrameLoop.h"
#include "engine/platform/NullPlatform.h"
#include "engine/platform/sdl/SdlEvents.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "gameplay/characters/Joystick.h"
#include "publisher/PellorySettings.h"
#include "support/GameFixtures.h"
#include "support/Process.h"
#include "tutorial/FinishedTutorial.h"
#include "ui/Interface.h"

namespace GORVEX_TEST_FILE {

namespace {

using namespace Tessaloom::Gorvex;
using TestSupport::RunGorvex;
using TestSupport::TempDir;

// --- the game built in process, as the binary builds it -------------------------------

class BuiltGame {
public:
    explicit BuiltGame(const std::string& dataDir) {
        auto loaded = Content::LoadGameConfig(GORVEX_SOURCE_DATA_DIR);
        EXPECT_TRUE(loaded.Ok());
        std::string error;
        auto layout = UI::InterfaceLayout::Load(std::string(GORVEX_SOURCE_DATA_DIR) + "/ui/interface.json", error);
        EXPECT_TRUE(error.empty()) << error;
        game.emplace(dataDir, loaded.assets);
        game->SetInterfaceLayout(std::move(layout));
        Gorvex::App::BuildEnvironment(world.scene);
        previousResourcesRoot = Pellory::Internal::PellorySettings::ResourcesRoot();
        Pellory::Internal::PellorySettings::SetResourcesRoot(GORVEX_SOURCE_DATA_DIR);
        Controller::BuildGame(world.scene, *game);
    }
    ~BuiltGame() {
        world.scene.Clear();
        // A process-wide setting: the tests after this one start without it, as they did before.
        Pellory::Internal::PellorySettings::SetResourcesRoot(previousResourcesRoot);
    }

    Engine::Scene& Scene() { return world.scene; }
    void Frames(int count) { world.Frames(count); }

    void SetScreen(int width, int height, float dpi) {
        Engine::Input& input = world.scene.GetInput();
        input.screenWidth = width;
        input.screenHeight = height;
        input.dpi = dpi;
        Engine::UI::Canvas::ForceUpdateCanvases(world.scene);
    }

    Engine::UI::Canvas& RootCanvas() {
        Engine::SceneObject* root = world.scene.Find("Canvas");
        EXPECT_NE(root, nullptr);
        return *root->GetComponent<Engine::UI::Canvas>();
    }

private:
    std::optional<Controller::GameContext> game;  // outlives the scene: the game saves as it ends
    TestSupport::ClockedScene world;
    std::string previousResourcesRoot;
};

struct WindowSize {
    const char* name;
    int width, height;
    float dpi;
    float scale;  // pixels per canvas unit
};

// Phones in both orientations, a wide phone, desktop monitors and a 4K screen at 160 dpi.
const WindowSize kSizes[] = {
    {"desktop 1280x720", 1280, 720, 96, 1.0f},
    {"phone portrait 720x1280", 720, 1280, 320, 1.2f},   // dense: the fingertip floor lifts the fit (1.0)
    {"phone landscape 1280x720", 1280, 720, 320, 1.2f},
    {"wide phone 2400x1080", 2400, 1080, 400, 1.5f},
    {"wide phone portrait 1080x2400", 1080, 2400, 400, 1.5f},
    {"full HD 1920x1080", 1920, 1080, 96, 1.5f},
    {"large 2560x1440", 2560, 1440, 96, 2.0f},
    {"4K 3840x2160", 3840, 2160, 160, 3.0f},
    {"tiny window 640x360", 640, 360, 96, 0.5f},
};

class WindowHud : public ::testing::Test {
protected:
    void SetUp() override {
        // The full HUD: past the tutorial that hides parts of it.
        TutorialTest::WriteFinishedTutorial(data.Path());
        game = std::make_unique<BuiltGame>(data.Path());
        game->SetScreen(1280, 720, 96);
        game->Frames(90);  // the HUD's buttons come in after a short delay
    }
    void TearDown() override { game.reset(); }

    TempDir data;
    std::unique_ptr<BuiltGame> game;
};

TEST_F(WindowHud, CanvasScalesWithTheWindowsShorterSideAndDensity) {
    for (const WindowSize& size : kSizes) {
        SCOPED_TRACE(size.name);
        game->SetScreen(size.width, size.height, size.dpi);
        Engine::UI::Canvas& canvas = game->RootCanvas();
        EXPECT_NEAR(canvas.ScaleFactor(), size.scale, 1e-4f);
        const Engine::Vector2 units = canvas.Size();
        EXPECT_NEAR(units.x * size.scale, static_cast<float>(size.width), 0.5f) << "the canvas covers the window";
        EXPECT_NEAR(units.y * size.scale, static_cast<float>(size.height), 0.5f);
    }
}

TEST_F(WindowHud, EveryHudButtonIsAFingertipWideAndOnScreenAtEverySize) {
    Engine::SceneObject* canvas = game->Scene().Find("Canvas");
    ASSERT_NE(canvas, nullptr);
    // The HUD: the screens, with no popup open.
    Engine::Transform* screens = canvas->transform().Find("Screens");
    ASSERT_NE(screens, nullptr);
    Engine::SceneObject* root = &screens->sceneObject();
    for (const WindowSize& size : kSizes) {
        SCOPED_TRACE(size.name);
        game->SetScreen(size.width, size.height, size.dpi);
        game->Frames(2);
        const float pixelsPerDp = size.dpi / 160.0f;
        int buttons = 0;
        for (Engine::UI::Button* button : root->GetComponentsInChildren<Engine::UI::Button>()) {
            Engine::SceneObject& object = button->sceneObject();
            const Engine::UI::Rect rect = Engine::UI::RectOf(object).ScreenRect();
            ++buttons;
            SCOPED_TRACE(object.Name());
            EXPECT_GE(std::min(rect.width, rect.height) / pixelsPerDp, 44.0f) << "a fingertip is about 44 dp across";
            if (size.width >= 1280 || size.height >= 1280) {
                EXPECT_GE(rect.x, -0.5f);
                EXPECT_GE(rect.y, -0.5f);
                EXPECT_LE(rect.x + rect.width, static_cast<float>(size.width) + 0.5f) << "the button is on screen";
                EXPECT_LE(rect.y + rect.height, static_cast<float>(size.height) + 0.5f);
            }
        }
        EXPECT_GE(buttons, 6) << "settings, shop and the four plus buttons at least";

        // The HUD's panels and round buttons keep clear of each other.
        const char* parts[] = {"GameScreen/Stock", "GameScreen/Backpack", "GameScreen/SettingsButtonRoot",
                               "GameScreen/ShopButtonRoot"};
        std::vector<Engine::UI::Rect> rects;
        for (const char* part : parts) {
            Engine::Transform* found = screens->Find(part);
            ASSERT_NE(found, nullptr) << part;
            rects.push_back(Engine::UI::RectOf(found->sceneObject()).ScreenRect());
        }
        for (std::size_t i = 0; i < rects.size(); ++i)
            for (std::size_t j = i + 1; j < rects.size(); ++j) {
                const Engine::UI::Rect& a = rects[i];
                const Engine::UI::Rect& b = rects[j];
                const bool apart = a.x + a.width <= b.x + 0.5f || b.x + b.width <= a.x + 0.5f ||
                                   a.y + a.height <= b.y + 0.5f || b.y + b.height <= a.y + 0.5f;
                EXPECT_TRUE(apart) << parts[i] << " overlaps " << parts[j];
            }
    }
}

// --- window events ----------------------------------------------------------------------

class PauseRecorder final : public Engine::Component {
public:
    void OnApplicationPause(bool paused) override { calls.push_back(paused); }
    std::vector<bool> calls;
};

SDL_Event WindowEvent(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    return e;
}

SDL_Event KeyDown(SDL_Keycode key, bool repeat = false) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

// The window's events as the window delivers them to the frame loop: translated, then handed
// over at the next frame.
class WindowEvents : public ::testing::Test {
protected:
    struct Run {
        TestSupport::ClockedScene world;
        PauseRecorder& recorder = world.scene.CreateObject("Recorder").AddComponent<PauseRecorder>();
        Engine::NullPlatform platform;
        Engine::FrameLoop loop{world.scene, platform, {1.0 / 60.0}};

        // One frame with these events; false once the run is over.
        bool Frame(std::initializer_list<SDL_Event> events) {
            for (const SDL_Event& e : events)
                if (auto event = Engine::Sdl::TranslateEvent(e)) platform.Post(*event);
            return loop.Step();
        }
    };
    Run run;
};

TEST_F(WindowEvents, LosingTheFocusPausesOnceAndGettingItBackResumes) {
    ASSERT_TRUE(run.Frame({WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST)}));
    EXPECT_TRUE(run.loop.Paused());
    SDL_Event background{};
    background.type = SDL_APP_WILLENTERBACKGROUND;
    const double before = run.world.scene.GetTime().TimeSinceStart();
    ASSERT_TRUE(run.Frame({WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST), background}));
    EXPECT_EQ(run.recorder.calls, std::vector<bool>{true}) << "one pause, however many ways it is said";
    EXPECT_EQ(run.world.scene.GetTime().TimeSinceStart(), before) << "the game stands still in the background";

    ASSERT_TRUE(run.Frame({WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED)}));
    EXPECT_FALSE(run.loop.Paused());
    EXPECT_EQ(run.recorder.calls, (std::vector<bool>{true, false}));
    EXPECT_FALSE(run.loop.Done());
}

TEST_F(WindowEvents, EscapeAndTheCloseButtonQuitAndF11IsReportedOncePerPress) {
    struct Case {
        const char* name;
        SDL_Event event;
        bool quits;
    };
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    const Case cases[] = {{"Escape", KeyDown(SDLK_ESCAPE), true},
                          {"close button", WindowEvent(SDL_WINDOWEVENT_CLOSE), true},
                          {"last window closed", quit, true},
                          {"held Escape's repeat", KeyDown(SDLK_ESCAPE, true), false},
                          {"a movement key", KeyDown(SDLK_w), false},
                          {"resize", WindowEvent(SDL_WINDOWEVENT_RESIZED), false}};
    for (const Case& c : cases) {
        Run fresh;
        EXPECT_EQ(fresh.Frame({c.event}), !c.quits) << c.name;
        EXPECT_EQ(fresh.loop.Done(), c.quits) << c.name;
        EXPECT_FALSE(fresh.loop.Paused()) << c.name;
        // Quitting saves: the end of the run's pause notification, and only that.
        EXPECT_EQ(fresh.recorder.calls, c.quits ? std::vector<bool>{true} : std::vector<bool>{}) << c.name;
    }
    const auto f11 = Engine::Sdl::TranslateEvent(KeyDown(SDLK_F11));
    ASSERT_TRUE(f11);
    EXPECT_EQ(*f11, (Engine::PlatformEvent{Engine::PlatformEvent::Kind::Key, "F11"})) << "the window switches full screen on it";
    EXPECT_FALSE(Engine::Sdl::TranslateEvent(KeyDown(SDLK_F11, true))) << "a held key toggles once";
    EXPECT_TRUE(run.recorder.calls.empty());
}

// --- the stick drawn at the finger ------------------------------------------------------

TEST(WindowJoystick, IsDrawnWhereTheFingerIsOnlyWhilePressed) {
    using Gameplay::Characters::Joystick;
    TestSupport::ClockedScene world;
    Engine::Input& input = world.scene.GetInput();
    input.screenWidth = 1280;
    input.screenHeight = 720;
    input.dpi = 96;
    Joystick& stick = world.scene.CreateObject("Joystick").AddComponent<Joystick>();
    world.Frames(1);
    ASSERT_NE(stick.ViewObject(), nullptr);
    EXPECT_FALSE(stick.ViewObject()->ActiveSelf()) << "nothing is drawn before a touch";

    auto centreOf = [&](const char* part) {
        Engine::UI::Canvas::ForceUpdateCanvases(world.scene);
        Engine::Transform* found = stick.ViewObject()->transform().Find(part);
        EXPECT_NE(found, nullptr) << part;
        return Engine::UI::RectOf(found->sceneObject()).ScreenRect().Center();
    };

    input.touches = {{0, Engine::TouchPhase::Began, {300, 200}}};
    world.Frames(1);
    ASSERT_TRUE(stick.ViewObject()->ActiveInHierarchy());
    EXPECT_NEAR(centreOf("Base").x, 300, 0.5f);
    EXPECT_NEAR(centreOf("Base").y, 200, 0.5f);
    EXPECT_NEAR(centreOf("Knob").x, 300, 0.5f);

    // A small drag moves the knob to the finger; the base stays.
    const float reach = stick.MaxD();
    input.touches = {{0, Engine::TouchPhase::Moved, {300 + reach * 0.5f, 200}}};
    world.Frames(1);
    EXPECT_NEAR(centreOf("Knob").x, 300 + reach * 0.5f, 0.5f);
    EXPECT_NEAR(centreOf("Base").x, 300, 0.5f);

    // Far beyond the ring the base follows and the knob sits on its edge, under the finger.
    input.touches = {{0, Engine::TouchPhase::Moved, {300, 200 + reach * 3}}};
    world.Frames(1);
    EXPECT_NEAR(centreOf("Knob").y, 200 + reach * 3, 0.5f);
    EXPECT_NEAR(centreOf("Base").y - centreOf("Knob").y, -reach, 0.5f);

    input.touches = {{0, Engine::TouchPhase::Ended, {300, 200 + reach * 3}}};
    world.Frames(1);
    input.touches.clear();
    world.Frames(1);
    EXPECT_FALSE(stick.ViewObject()->ActiveSelf()) << "lifting the finger hides the stick";

    // The keys move the avatar without a stick on screen.
    input.keyAxes = {1, 0};
    world.Frames(2);
    EXPECT_TRUE(stick.IsPressed());
    EXPECT_FALSE(stick.ViewObject()->ActiveSelf());
}

// --- the script's text ------------------------------------------------------------------

TEST(WindowScript, ReadsEveryStepAndNamesTheFaultyLine) {
    std::string error;
    auto steps = Gorvex::App::ParseWindowScript(
        "# warm up\n\nwait 30\npress 10 20\nmove 30 40\nrelease\nfinger down 5 6\nclick Canvas/Screens/A B\n"
        "key Escape\nfocus lost\nfocus gained\nshot /tmp/a b.png\ntexts\nclose\n",
        error);
    ASSERT_TRUE(steps) << error;
    using Kind = Gorvex::App::ScriptStep::Kind;
    ASSERT_EQ(steps->size(), 12u);
    EXPECT_EQ((*steps)[0].kind, Kind::Wait);
    EXPECT_EQ((*steps)[0].frames, 30);
    EXPECT_EQ((*steps)[0].line, 3);
    EXPECT_EQ((*steps)[2].at, Engine::Vector2(30, 40));
    EXPECT_EQ((*steps)[4].kind, Kind::FingerDown);
    EXPECT_EQ((*steps)[5].text, "Canvas/Screens/A B");
    EXPECT_EQ((*steps)[7].kind, Kind::FocusLost);
    EXPECT_EQ((*steps)[9].text, "/tmp/a b.png");
    EXPECT_EQ((*steps)[11].kind, Kind::Close);

    for (const char* bad : {"wait\n", "wait -3\n", "press 10\n", "press 1 2 3\n", "finger sideways 1 2\n", "click\n",
                            "focus maybe\n", "jump 3\n", "move -1 5\n"}) {
        error.clear();
        EXPECT_FALSE(Gorvex::App::ParseWindowScript(std::string("wait 1\n") + bad, error)) << bad;
        EXPECT_NE(error.find("line 2"), std::string::npos) << bad << ": " << error;
    }
}

// --- whole scripted launches of the binary ----------------------------------------------

// key -> stored text, read through `gorvex saves dump`.
std::map<std::string, std::string> Dump(const std::string& dataDir) {
    auto result = RunGorvex({"saves", "dump", "--data-dir", dataDir});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    std::map<std::string, std::string> entries;
    std::istringstream in(result.out);
    for (std::string line; std::getline(in, line);) {
        auto entry = nlohmann::json::parse(line);
        entries[entry["key"].get<std::string>()] = entry["value"].get<std::string>();
    }
    return entries;
}

// Window runs in the software renderer with no display needed; the previous value returns after.
// What these launches check does not depend on the window's size, and a quarter of the
// default window's pixels draws in less than half the time (the screenshot tests keep it).
class WindowLaunch : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* old = std::getenv("SDL_VIDEODRIVER")) previous = old;
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
    }
    void TearDown() override {
        if (previous) setenv("SDL_VIDEODRIVER", previous->c_str(), 1);
        else unsetenv("SDL_VIDEODRIVER");
    }

    TestSupport::ProcessResult Play(const std::string& script) { return Play(data, script); }
    TestSupport::ProcessResult Play(const TempDir& dir, const std::string& script) {
        const std::string path = scriptDir.File("script-" + std::to_string(++scripts) + ".txt");
        std::ofstream(path) << script;
        return RunGorvex({"--script", path, "--data-dir", dir.Path(), "--log-level", "info", "--width", "640", "--height",
                          "360"});
    }

    TempDir data;
    TempDir scriptDir;
    std::optional<std::string> previous;
    int scripts = 0;
};

TEST_F(WindowLaunch, EscapeAndTheCloseButtonSaveAndExitCleanly) {
    for (const char* quit : {"key Escape", "close"}) {
        SCOPED_TRACE(quit);
        TempDir dir;
        auto first = Play(dir, "wait 20\nkey Escape\n");
        ASSERT_EQ(first.exitCode, 0) << first.err;
        const auto before = Dump(dir.Path());
        ASSERT_TRUE(before.count("PlayerData")) << "the first launch saved on quitting";

        // Walk away from where the first launch stood (a drag from the window's middle), then quit the scripted way.
        auto second = Play(dir, std::string("wait 10\npress 320 180\nwait 2\nmove 390 180\nwait 90\nrelease\nwait 5\n") +
                                    quit + "\nwait 600\ntexts\n");
        ASSERT_EQ(second.exitCode, 0) << second.err;
        EXPECT_EQ((second.out + second.err).find("texts at"), std::string::npos) << "the game quit at once";
        const auto after = Dump(dir.Path());
        ASSERT_TRUE(after.count("CharacterStatus"));
        EXPECT_NE(after.at("CharacterStatus"), before.at("CharacterStatus")) << "the avatar's new place was saved";
    }
}

// Seconds of play the game kept in its saved clock.
double SavedPlayTime(const std::string& dataDir) {
    auto stored = Dump(dataDir);
    EXPECT_TRUE(stored.count("GameTime"));
    return stored.count("GameTime") ? nlohmann::json::parse(stored["GameTime"]).at("time").get<double>() : -1;
}

TEST_F(WindowLaunch, TheGameStandsStillWhileTheWindowHasNoFocus) {
    TempDir away, back;
    // Half a second of play, then five seconds in the background.
    auto run = Play(away, "wait 30\nfocus lost\nwait 300\nclose\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NEAR(SavedPlayTime(away.Path()), 0.5, 0.1) << "no game time passes in the background";

    // Coming back continues: another second of play counts.
    auto resumed = Play(back, "wait 30\nfocus lost\nwait 100\nfocus gained\nwait 60\nclose\n");
    ASSERT_EQ(resumed.exitCode, 0) << resumed.err;
    EXPECT_NEAR(SavedPlayTime(back.Path()), 1.5, 0.1);
}

// The first message of the tutorial in the level's data.
std::string FirstTutorialMessage() {
    std::ifstream in(std::string(GORVEX_SOURCE_DATA_DIR) + "/level/level.json");
    auto level = nlohmann::json::parse(in);
    const auto& first = level.at("tutorial").at("messages").at(0);
    return first.contains("text") ? first["text"].get<std::string>() : first.at("parts").at(0).get<std::string>();
}

TEST_F(WindowLaunch, FromAnEmptyDataDirectoryTheTutorialSpeaksWithinASecond) {
    // 60 frames of 1/60 s: one second of the game after the window opened.
    auto run = Play("wait 59\ntexts\nclose\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string output = run.out + run.err;
    const std::size_t texts = output.find("texts at ");
    ASSERT_NE(texts, std::string::npos) << output;
    const std::string shown = output.substr(texts, output.find('\n', texts) - texts);
    // The message may still be coming in (its sentences one after another): what shows
    // is the start of it, and more than a word or two.
    const std::string message = FirstTutorialMessage();
    bool found = false;
    std::size_t from = shown.find(": ") + 2;
    while (from < shown.size()) {
        std::size_t end = shown.find(" | ", from);
        if (end == std::string::npos) end = shown.size();
        // A text's own line breaks are shown escaped in the log: its first line is compared.
        std::string text = shown.substr(from, end - from);
        text = text.substr(0, text.find("\\n"));
        if (text.size() >= std::min<std::size_t>(12, message.size()) && message.rfind(text, 0) == 0) found = true;
        from = end + 3;
    }
    EXPECT_TRUE(found) << "\"" << message << "\" not begun in: " << shown;
}

TEST_F(WindowLaunch, TheSoundSwitchIsKeptAcrossLaunches) {
    TutorialTest::WriteFinishedTutorial(data.Path());
    const std::string open = "wait 60\nclick Canvas/Screens/GameScreen/SettingsButtonRoot/SettingsButton\nwait 40\n";
    const std::string sw = "Canvas/Popups/SettingsPopup/Panel/SoundSwitch";
    auto first = Play(open + "click " + sw + "\nwait 5\ntexts\nkey Escape\n");
    ASSERT_EQ(first.exitCode, 0) << first.err;
    EXPECT_NE((first.out + first.err).find("Sound: OFF"), std::string::npos) << first.out << first.err;

    auto second = Play(open + "texts\nclose\n");
    ASSERT_EQ(second.exitCode, 0) << second.err;
    const std::string shown = second.out + second.err;
    EXPECT_NE(shown.find("Sound: OFF"), std::string::npos) << "the second launch still has the sound off: " << shown;
    EXPECT_EQ(shown.find("Sound: ON"), std::string::npos) << shown;

    // And back on, kept again.
    auto third = Play(open + "click " + sw + "\nwait 5\nclose\n");
    ASSERT_EQ(third.exitCode, 0) << third.err;
    auto fourth = Play(open + "texts\nclose\n");
    EXPECT_NE((fourth.out + fourth.err).find("Sound: ON"), std::string::npos) << fourth.out << fourth.err;
}

TEST_F(WindowLaunch, AFaultyScriptIsAUsageError) {
    auto run = Play("wait 1\nfly 3\n");
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("line 2"), std::string::npos) << run.err;
}

}  // namespace

}  // namespace GORVEX_TEST_FILE
