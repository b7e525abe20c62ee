// The browser build's entry: builds the game as the desktop one does, then lets the page's
// animation frames drive it, one frame a call. The page (web/shell.js) has mounted the saves
// folder on IndexedDB and loaded it, and packed data/ and the UI fonts, before main() runs.
#include <SDL.h>
#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "app/Environment.h"
#include "app/Options.h"
#include "app/SavesDump.h"
#include "content/GameConfigLoader.h"
#include "controller/Game.h"
#include "controller/Meta.h"
#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/graphics/RenderWorld.h"
#include "engine/platform/web/BrowserPage.h"
#include "engine/platform/web/VoiceMixer.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Screen.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/ui/SpriteAtlas.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiTestDriver.h"
#include "gameplay/buildings/CompassView.h"
#include "model/Player.h"
#include "publisher/PellorySettings.h"
#include "ui/Interface.h"

namespace Gorvex::App {
namespace {

constexpr const char* kContentDir = "/data";
constexpr const char* kSavesDir = "/saves";
constexpr double kMaxStep = 0.1;  // a stall must not jump the game ahead

// The mouse's left button as touch 0 and each finger as the next free id, with the phases
// a phone gives: Began on the frame of the press, Moved or Stationary while held, Ended on
// the frame after the release.
class Pointer {
public:
    // x, y: the contact in drawing-buffer pixels, top-left origin.
    void Down(SDL_FingerID finger, Engine::Vector2 at) {
        Contact& c = finger == kMouse ? contacts[0] : NewFinger(finger);
        c.position = at;
        c.down = c.pressed = true;
    }
    void Move(SDL_FingerID finger, Engine::Vector2 at) {
        if (Contact* c = Find(finger)) c->position = at;
    }
    void Up(SDL_FingerID finger, Engine::Vector2 at) {
        if (Contact* c = Find(finger)) {
            c->position = at;
            c->down = false;
            c->released = true;
        }
    }

    void Fill(Engine::Input& input, int height) {
        input.touches.clear();
        for (auto it = contacts.begin(); it != contacts.end();) {
            Contact& c = it->second;
            const Engine::Vector2 at{c.position.x, static_cast<float>(height) - c.position.y};
            if (auto phase = c.NextPhase(at)) input.touches.push_back({it->first, *phase, at});
            if (it->first != 0 && !c.down && !c.inProgress && !c.pressed) it = contacts.erase(it);
            else ++it;
        }
    }

    static constexpr SDL_FingerID kMouse = -1;

private:
    struct Contact {
        Engine::Vector2 position{0, 0}, last{0, 0};
        SDL_FingerID finger = kMouse;
        bool down = false, pressed = false, released = false, inProgress = false;

        std::optional<Engine::TouchPhase> NextPhase(Engine::Vector2 at) {
            Engine::TouchPhase phase;
            if (pressed) {
                phase = Engine::TouchPhase::Began;
                pressed = false;
                if (down) released = false;
                inProgress = true;
            } else if (inProgress && (released || !down)) {
                phase = Engine::TouchPhase::Ended;
                released = false;
                inProgress = false;
            } else if (inProgress) {
                phase = at == last ? Engine::TouchPhase::Stationary : Engine::TouchPhase::Moved;
            } else {
                return std::nullopt;
            }
            last = at;
            return phase;
        }
    };

    Contact* Find(SDL_FingerID finger) {
        if (finger == kMouse) return &contacts[0];
        for (auto& [id, c] : contacts)
            if (id != 0 && c.finger == finger) return &c;
        return nullptr;
    }
    Contact& NewFinger(SDL_FingerID finger) {
        if (Contact* c = Find(finger)) return *c;
        int id = 1;
        while (contacts.count(id)) ++id;
        Contact& c = contacts[id];
        c.finger = finger;
        return c;
    }

    std::map<int, Contact> contacts;
};

Engine::Vector2 KeyAxes() {
    const Uint8* keys = SDL_GetKeyboardState(nullptr);
    auto held = [&](SDL_Scancode a, SDL_Scancode b) { return keys[a] || keys[b] ? 1.0f : 0.0f; };
    Engine::Vector2 axes{held(SDL_SCANCODE_D, SDL_SCANCODE_RIGHT) - held(SDL_SCANCODE_A, SDL_SCANCODE_LEFT),
                         held(SDL_SCANCODE_W, SDL_SCANCODE_UP) - held(SDL_SCANCODE_S, SDL_SCANCODE_DOWN)};
    const float length = glm::length(axes);
    return length > 1 ? axes / length : axes;
}

// Everything the page's frames need, alive until the page goes.
struct BrowserGame {
    Options options;
    Tessaloom::Gorvex::Content::GameConfigLoadResult config;
    std::optional<Tessaloom::Gorvex::Controller::GameContext> context;
    std::unique_ptr<Engine::Scene> scene;
    Tessaloom::Gorvex::Meta::Meta* meta = nullptr;
    SDL_Window* window = nullptr;
    SDL_GLContext gl = nullptr;
    Engine::GlRenderer renderer;
    Engine::Web::LastingFolder saves{kSavesDir};
    Engine::Web::PageView view;
    Pointer pointer;
    double last = 0;
    std::int64_t frames = 0;
    bool paused = false;
    bool firstFrameShown = false;

    bool Build();
    void Frame();
    void Pause(bool hidden);
    std::string Probe();
};

bool BrowserGame::Build() {
    using namespace Tessaloom::Gorvex;
    options.contentDir = kContentDir;
    options.dataDir = kSavesDir;
    config = Content::LoadGameConfig(options.contentDir);
    if (!config.Ok()) {
        for (const std::string& problem : config.problems) Engine::Log::Error(problem);
        return false;
    }
    std::string layoutError;
    UI::InterfaceLayout layout = UI::InterfaceLayout::Load(options.contentDir + "/ui/interface.json", layoutError);
    if (!layoutError.empty()) {
        Engine::Log::Error(layoutError);
        return false;
    }
    try {
        context.emplace(options.dataDir, config.assets);
    } catch (const Engine::StorageException& e) {
        Engine::Log::Error(e.what());
        return false;
    }
    context->SetInterfaceLayout(std::move(layout));
    Pellory::Internal::PellorySettings::SetResourcesRoot(options.contentDir);
    scene = std::make_unique<Engine::Scene>(options.seed);
    BuildEnvironment(*scene);
    meta = &Controller::BuildGame(*scene, *context);

    // A touch screen's fingers arrive as touch events; SDL's mouse copies of them would press twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Engine::Log::Error(std::string("Cannot start the page's video: ") + SDL_GetError());
        return false;
    }
    // OpenGL ES 3.0 is WebGL 2.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);  // the renderer draws into its own targets
    view = Engine::Web::FitCanvas();
    window = SDL_CreateWindow("Gorvex", 0, 0, view.width, view.height, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    if (window) gl = SDL_GL_CreateContext(window);
    if (!window || !gl) {
        Engine::Log::Error(std::string("Cannot open WebGL 2 on the page: ") + SDL_GetError());
        return false;
    }
    view = Engine::Web::FitCanvas();  // SDL sized the canvas to the window it made
    Engine::RendererSettings settings;
    settings.es = true;
    settings.fontSize *= std::clamp(view.Dpi() / 96.0f, 1.0f, 3.0f);
    if (!renderer.Initialize(window, gl, settings)) return false;
    std::string error;
    if (auto atlas = Engine::UI::SpriteAtlas::Load(options.contentDir + "/ui/sprites.json", error))
        renderer.SetSpriteAtlas(std::move(atlas));
    else
        Engine::Log::Error("UI sprites not loaded: " + error);
    last = emscripten_get_now() / 1000.0;
    return true;
}

void BrowserGame::Frame() {
    view = Engine::Web::FitCanvas();
    int windowWidth = 1, windowHeight = 1;
    SDL_GetWindowSize(window, &windowWidth, &windowHeight);
    const Engine::Vector2 windowToPixels{static_cast<float>(view.width) / static_cast<float>(std::max(windowWidth, 1)),
                                         static_cast<float>(view.height) / static_cast<float>(std::max(windowHeight, 1))};
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        renderer.ProcessEvent(e);
        const auto finger = [&] {
            return Engine::Vector2{e.tfinger.x * static_cast<float>(view.width), e.tfinger.y * static_cast<float>(view.height)};
        };
        const auto mouse = [&](int x, int y) {
            return Engine::Vector2{static_cast<float>(x) * windowToPixels.x, static_cast<float>(y) * windowToPixels.y};
        };
        switch (e.type) {
            case SDL_FINGERDOWN: pointer.Down(e.tfinger.fingerId, finger()); break;
            case SDL_FINGERMOTION: pointer.Move(e.tfinger.fingerId, finger()); break;
            case SDL_FINGERUP: pointer.Up(e.tfinger.fingerId, finger()); break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
                    pointer.Down(Pointer::kMouse, mouse(e.button.x, e.button.y));
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which != SDL_TOUCH_MOUSEID) pointer.Move(Pointer::kMouse, mouse(e.motion.x, e.motion.y));
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
                    pointer.Up(Pointer::kMouse, mouse(e.button.x, e.button.y));
                break;
            default: break;
        }
    }
    const double now = emscripten_get_now() / 1000.0;
    const int target = scene->GetTime().TargetFrameRate();
    const double dt = frames < 2 ? 1.0 / (target > 0 ? target : 60) : std::clamp(now - last, 0.0, kMaxStep);
    last = now;

    Engine::Input& input = scene->GetInput();
    input.screenWidth = view.width;
    input.screenHeight = view.height;
    input.dpi = view.Dpi();
    input.keyAxes = KeyAxes();
    pointer.Fill(input, view.height);
    scene->Frame(dt);
    auto& world = scene->Service<Engine::RenderWorld>();
    world.Sync();
    const auto* screen = scene->FindService<Engine::Screen>();
    const float smooth = scene->GetTime().SmoothDeltaTime();
    renderer.Render(world, {view.width, view.height, static_cast<float>(dt), smooth > 0 ? 1.0f / smooth : 0.0f, "Gorvex",
                            &scene->Service<Engine::UI::UiSystem>().BuildDrawList(),
                            screen ? screen->RenderScale() : 1.0f});
    ++frames;
    saves.SaveIfChanged();
    if (!firstFrameShown) {
        firstFrameShown = true;
        EM_ASM(Module['gorvexFirstFrame']());
    }
    if (scene->QuitRequested()) {
        scene->ApplicationPause(true);
        saves.Save();
        Engine::Web::StopAnimationFrames();
    }
}

// Hidden is a phone app sent to the background: the game saves, and the page's storage gets
// the save at once, since a hidden page may never run again.
void BrowserGame::Pause(bool hidden) {
    if (hidden == paused) return;
    paused = hidden;
    scene->ApplicationPause(hidden);
    if (hidden) saves.Save();
    last = emscripten_get_now() / 1000.0;  // the time away is no frame's step
}

void AppendString(std::string& out, const std::string& text) {
    out += '"';
    for (const char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        if (static_cast<unsigned char>(c) < 0x20) continue;
        out += c;
    }
    out += '"';
}

// What the page's tests and bug reports read off the running game.
std::string BrowserGame::Probe() {
    using namespace Tessaloom::Gorvex;
    std::string out = "{\"frames\":" + std::to_string(frames);
    out += ",\"paused\":" + std::string(paused ? "true" : "false");
    out += ",\"width\":" + std::to_string(view.width) + ",\"height\":" + std::to_string(view.height);
    out += ",\"pixelRatio\":" + std::to_string(view.pixelRatio);
    out += ",\"fps\":" + std::to_string(scene->GetTime().SmoothDeltaTime() > 0 ? 1.0 / scene->GetTime().SmoothDeltaTime() : 0.0);
    if (auto* player = meta ? dynamic_cast<Model::Player*>(meta->Player()) : nullptr)
        out += ",\"dollars\":" + std::to_string(player->Resources().Dollars);
    // The arrow on the ground the player is told to follow: a tutorial one, else the home one.
    // Its world direction is the screen's (x right, z up), as the camera looks.
    if (auto* compass = scene->FindComponent<Gameplay::ViewControllers::CompassView>()) {
        const Engine::SceneObject* shown = nullptr;
        for (const auto& arrow : compass->TutorialCompasses())
            if (arrow && arrow->ActiveInHierarchy()) {
                shown = arrow.Get();
                break;
            }
        if (!shown && compass->CompassHome().ActiveInHierarchy()) shown = &compass->CompassHome();
        if (shown) {
            const Engine::Vector3 f = shown->transform().Forward();
            out += ",\"arrow\":{\"x\":" + std::to_string(f.x) + ",\"z\":" + std::to_string(f.z) + "}";
        }
    }
    out += ",\"texts\":[";
    bool first = true;
    for (const std::string& text : Engine::UI::UiTestDriver(*scene).VisibleTexts()) {
        if (!first) out += ',';
        first = false;
        AppendString(out, text);
    }
    return out + "]}";
}

BrowserGame* game = nullptr;

}  // namespace
}  // namespace Gorvex::App

// For the page (web/shell.js): the game's state as JSON, and `gorvex saves dump`'s lines.
extern "C" {

EMSCRIPTEN_KEEPALIVE const char* gorvex_probe() {
    static std::string text;
    text = Gorvex::App::game ? Gorvex::App::game->Probe() : "{}";
    return text.c_str();
}

EMSCRIPTEN_KEEPALIVE int gorvex_saves_dump() {
    Gorvex::App::Options options;
    options.dataDir = Gorvex::App::kSavesDir;
    return Gorvex::App::RunSavesDump(options);
}
}

int main() {
    using namespace Gorvex::App;
    game = new BrowserGame();  // lives as long as the page
    if (!game->Build()) {
        EM_ASM(Module['gorvexFailed']());
        return 1;
    }
    Engine::Web::OnPageVisibility([](bool hidden) { game->Pause(hidden); });
    Engine::Web::OnFirstGesture([] {
        std::string error;
        if (auto backend = Engine::CallbackAudioBackend::Open(error))
            game->scene->Service<Engine::AudioSystem>().SetBackend(std::move(backend));
        else
            Engine::Log::Warning("No sound (" + error + "); the game plays silently");
    });
    Engine::Web::RunEachAnimationFrame([] { game->Frame(); });
    return 0;
}
