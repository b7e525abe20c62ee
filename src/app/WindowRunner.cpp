#include "app/WindowRunner.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/DebugPanel.h"
#include "app/StartupTiming.h"
#include "app/WindowScript.h"
#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/graphics/RenderWorld.h"
#include "engine/audio/MixerAudioBackend.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/OptionsPanel.h"
#include "engine/render/Screen.h"
#include "engine/ui/SpriteAtlas.h"
#include "engine/ui/UiTestDriver.h"
#include "engine/ui/UiSystem.h"
#include "ui/debug/SROptions.h"

namespace Gorvex::App {
namespace {

constexpr const char* kTitle = "Gorvex";
constexpr double kMaxStep = 0.1;  // a stall (a dragged window, a debugger) must not jump the game ahead
constexpr float kDefaultDpi = 96;

// The SDL video subsystem, a window and its GL context, released in reverse.
struct GlWindow {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool es = false;
    bool videoStarted = false;

    GlWindow() = default;
    GlWindow(const GlWindow&) = delete;
    GlWindow& operator=(const GlWindow&) = delete;
    ~GlWindow() { Close(); }

    void Close() {
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        if (videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        context = nullptr;
        window = nullptr;
        videoStarted = false;
    }
};

// GL 3.3 core where the driver offers it, else OpenGL ES 3.0 (phones, some embedded GPUs).
bool CreateWindowAndContext(GlWindow& out, int width, int height, Uint32 flags, std::string& error) {
    struct Profile {
        int mask, major, minor;
        bool es;
        const char* name;
    };
    const Profile profiles[] = {{SDL_GL_CONTEXT_PROFILE_CORE, 3, 3, false, "OpenGL 3.3 core"},
                                {SDL_GL_CONTEXT_PROFILE_ES, 3, 0, true, "OpenGL ES 3.0"}};
    for (const Profile& p : profiles) {
        SDL_GL_ResetAttributes();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, p.mask);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, p.major);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, p.minor);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);  // the renderer draws into its own targets
        SDL_Window* window = SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                              SDL_WINDOW_OPENGL | flags);
        if (!window) {
            error += std::string(p.name) + ": " + SDL_GetError() + "; ";
            continue;
        }
        SDL_GLContext context = SDL_GL_CreateContext(window);
        if (!context) {
            error += std::string(p.name) + ": " + SDL_GetError() + "; ";
            SDL_DestroyWindow(window);
            continue;
        }
        out.window = window;
        out.context = context;
        out.es = p.es;
        return true;
    }
    return false;
}

bool TryOpen(GlWindow& out, int width, int height, Uint32 flags, std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error += std::string("video: ") + SDL_GetError() + "; ";
        return false;
    }
    out.videoStarted = true;
    if (CreateWindowAndContext(out, width, height, flags, error)) return true;
    out.Close();
    return false;
}

bool IsInvisibleDriver(const char* driver) {
    return driver && (std::string(driver) == "offscreen" || std::string(driver) == "dummy");
}

// A window to play in. SDL falls back to an invisible driver by itself when
// there is no display; a game nobody can see is refused unless that driver was
// asked for (SDL_VIDEODRIVER=offscreen, to try play mode on a headless machine).
bool OpenPlayWindow(GlWindow& out, int width, int height, Uint32 flags) {
    std::string error;
    if (!TryOpen(out, width, height, flags, error)) {
        Engine::Log::Error("Cannot open a window with a GL context: " + error);
        return false;
    }
    const char* used = SDL_GetCurrentVideoDriver();
    if (IsInvisibleDriver(used) && !IsInvisibleDriver(SDL_getenv("SDL_VIDEODRIVER"))) {
        Engine::Log::Error(std::string("No display to open the game window on (SDL offers only its ") + used +
                           " driver); set DISPLAY, or use --headless or --screenshot");
        out.Close();
        return false;
    }
    return true;
}

// A hidden window for screenshots; a machine without a display renders
// through SDL's offscreen (EGL) driver.
bool OpenHiddenWindow(GlWindow& out, int width, int height) {
    const Uint32 flags = SDL_WINDOW_HIDDEN;
    // Without any display, go offscreen at once rather than let SDL probe (and
    // Wayland complain on standard error).
    if (!SDL_getenv("DISPLAY") && !SDL_getenv("WAYLAND_DISPLAY") && !SDL_getenv("SDL_VIDEODRIVER"))
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    std::string error;
    if (TryOpen(out, width, height, flags, error)) return true;
    if (IsInvisibleDriver(SDL_GetHint(SDL_HINT_VIDEODRIVER))) {
        Engine::Log::Error("Cannot open a window with a GL context: " + error);
        return false;
    }
    Engine::Log::Warning("No usable display (" + error + "); rendering with SDL's offscreen driver");
    // Override: a plain hint loses to an SDL_VIDEODRIVER already in the environment.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    std::string offscreenError;
    if (TryOpen(out, width, height, flags, offscreenError)) return true;
    Engine::Log::Error("Cannot open a window with a GL context: " + error + "offscreen: " + offscreenError);
    return false;
}

// The left mouse button as touch 0 and each finger on a touch screen as the
// next free touch id. Phases follow the phone's: Began on the frame of the press
// (even if it was let go within the same frame), Moved or Stationary while held,
// Ended on the frame after the release.
class Pointer {
public:
    // Window coordinates (top-left origin); fingers come normalised to the window.
    void OnEvent(const SDL_Event& e, int windowWidth, int windowHeight) {
        switch (e.type) {
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID) break;  // the finger's own events carry it
                Mouse().position = {static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)};
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (e.button.button != SDL_BUTTON_LEFT || e.button.which == SDL_TOUCH_MOUSEID) break;
                Mouse().position = {static_cast<float>(e.button.x), static_cast<float>(e.button.y)};
                if (e.type == SDL_MOUSEBUTTONDOWN) Mouse().Press();
                else Mouse().Release();
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                Contact* contact = Finger(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
                if (!contact) break;
                contact->position = {e.tfinger.x * static_cast<float>(windowWidth),
                                     e.tfinger.y * static_cast<float>(windowHeight)};
                if (e.type == SDL_FINGERDOWN) contact->Press();
                else if (e.type == SDL_FINGERUP) contact->Release();
                break;
            }
            default: break;
        }
    }

    // windowToPixels maps window coordinates (top-left origin) to pixels.
    void Fill(Engine::Input& input, Engine::Vector2 windowToPixels, int pixelHeight) {
        input.touches.clear();
        for (auto it = contacts.begin(); it != contacts.end();) {
            Contact& c = it->second;
            const Engine::Vector2 at{c.position.x * windowToPixels.x,
                                     static_cast<float>(pixelHeight) - c.position.y * windowToPixels.y};
            if (auto phase = c.NextPhase(at)) input.touches.push_back({it->first, *phase, at});
            // A finger is forgotten once its touch has ended; the mouse stays, for its position.
            if (it->first != kMouseId && !c.down && !c.inProgress && !c.pressed) it = contacts.erase(it);
            else ++it;
        }
    }

private:
    static constexpr int kMouseId = 0;

    struct Contact {
        Engine::Vector2 position{0, 0};
        Engine::Vector2 last{0, 0};
        bool down = false, pressed = false, released = false, inProgress = false;
        SDL_FingerID finger = 0;

        void Press() { down = pressed = true; }
        void Release() {
            down = false;
            released = true;
        }
        std::optional<Engine::TouchPhase> NextPhase(Engine::Vector2 at) {
            Engine::TouchPhase phase;
            if (pressed) {
                phase = Engine::TouchPhase::Began;
                pressed = false;
                if (down) released = false;  // pressed again before the frame: still one touch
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

    Contact& Mouse() { return contacts[kMouseId]; }

    // The contact of the finger; a new one only when it goes down.
    Contact* Finger(SDL_FingerID finger, bool begins) {
        for (auto& [id, c] : contacts)
            if (id != kMouseId && c.finger == finger) return &c;
        if (!begins) return nullptr;
        int id = kMouseId + 1;
        while (contacts.count(id)) ++id;
        Contact& c = contacts[id];
        c.finger = finger;
        return &c;
    }

    std::map<int, Contact> contacts;
};

// WASD or the arrows, by key position so other keyboard layouts work too.
Engine::Vector2 KeyAxes() {
    const Uint8* keys = SDL_GetKeyboardState(nullptr);
    auto held = [&](SDL_Scancode a, SDL_Scancode b) { return keys[a] || keys[b] ? 1.0f : 0.0f; };
    Engine::Vector2 axes{held(SDL_SCANCODE_D, SDL_SCANCODE_RIGHT) - held(SDL_SCANCODE_A, SDL_SCANCODE_LEFT),
                         held(SDL_SCANCODE_W, SDL_SCANCODE_UP) - held(SDL_SCANCODE_S, SDL_SCANCODE_DOWN)};
    float length = glm::length(axes);
    return length > 1 ? axes / length : axes;  // a diagonal is no faster than a joystick at full tilt
}

float DisplayDpi(SDL_Window* window) {
    float dpi = 0;
    if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(window), &dpi, nullptr, nullptr) == 0 && dpi > 0) return dpi;
    return kDefaultDpi;
}

int RefreshRate(SDL_Window* window) {
    SDL_DisplayMode mode;
    if (SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(window), &mode) == 0 && mode.refresh_rate > 0)
        return mode.refresh_rate;
    return 60;
}

// Sleeps to the next frame's start. Without a target frame rate it caps at the
// display's rate, so a driver without vsync (Xvfb) does not spin a core.
class FramePacer {
public:
    FramePacer() : frequency(static_cast<double>(SDL_GetPerformanceFrequency())), deadline(Now()) {}

    double Now() const { return static_cast<double>(SDL_GetPerformanceCounter()) / frequency; }

    void Wait(int framesPerSecond) {
        const double period = 1.0 / std::max(framesPerSecond, 1);
        deadline += period;
        double now = Now();
        if (deadline < now - period) deadline = now;  // far behind: do not rush to catch up
        double remaining = deadline - now;
        if (remaining > 0.0005) SDL_Delay(static_cast<Uint32>(remaining * 1000.0));
    }

private:
    double frequency;
    double deadline;
};

// The sound device while the window is open; without one the scene keeps its
// silent backend, which still keeps clip timing.
class DeviceAudio {
public:
    explicit DeviceAudio(Engine::Scene& scene) : audio(scene.Service<Engine::AudioSystem>()) {
        std::string error;
        if (auto backend = Engine::MixerAudioBackend::Open(error)) audio.SetBackend(std::move(backend));
        else Engine::Log::Warning("No sound device (" + error + "); the game plays silently");
    }
    ~DeviceAudio() { audio.SetBackend(nullptr); }
    DeviceAudio(const DeviceAudio&) = delete;
    DeviceAudio& operator=(const DeviceAudio&) = delete;

private:
    Engine::AudioSystem& audio;
};

float Fps(const Engine::Scene& scene) {
    float smooth = scene.GetTime().SmoothDeltaTime();
    return smooth > 0 ? 1.0f / smooth : 0.0f;
}

int Dimension(int value, int fallback) { return value > 0 ? value : fallback; }

// The UI's sprites from the content folder; without them the UI still runs,
// its images drawn as plain rectangles.
void LoadSprites(const Options& options, Engine::GlRenderer& renderer) {
    std::string error;
    auto atlas = Engine::UI::SpriteAtlas::Load(options.contentDir + "/ui/sprites.json", error);
    if (!atlas) {
        Engine::Log::Error("UI sprites not loaded: " + error);
        return;
    }
    renderer.SetSpriteAtlas(std::move(atlas));
}

// What the scene's UI shows this frame, laid out for the frame's size.
const Engine::UI::DrawList& UiDrawList(Engine::Scene& scene) {
    return scene.Service<Engine::UI::UiSystem>().BuildDrawList();
}

// The 3D world's share of the window: below 1 once the adaptive resolution has lowered it.
float SceneScale(const Engine::Scene& scene) {
    const auto* screen = scene.FindService<Engine::Screen>();
    return screen ? screen->RenderScale() : 1.0f;
}

}  // namespace

void ApplyWindowEvent(const SDL_Event& e, Engine::Scene& scene, WindowControl& control) {
    auto pause = [&](bool paused) {
        if (control.paused == paused) return;
        control.paused = paused;
        scene.ApplicationPause(paused);
    };
    switch (e.type) {
        case SDL_QUIT: control.quit = true; break;
        case SDL_KEYDOWN:
            if (e.key.repeat) break;
            if (e.key.keysym.sym == SDLK_ESCAPE) control.quit = true;
            if (e.key.keysym.sym == SDLK_F1) control.toggleDebugPanel = !control.toggleDebugPanel;
            if (e.key.keysym.sym == SDLK_F11) control.toggleFullscreen = !control.toggleFullscreen;
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) control.quit = true;
            else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) pause(true);
            else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) pause(false);
            break;
        // Phones send the game to the background without closing it.
        case SDL_APP_WILLENTERBACKGROUND: pause(true); break;
        case SDL_APP_DIDENTERFOREGROUND: pause(false); break;
        default: break;
    }
}

namespace {

// Feeds a scripted run's steps to the window as SDL events, so they take the
// path a player's input takes.
class ScriptPlayer {
public:
    ScriptPlayer(std::vector<ScriptStep> steps, Engine::Scene& scene, SDL_Window* window)
        : steps(std::move(steps)), scene(scene), window(window) {}

    bool Finished() const { return next >= steps.size() && waiting == 0 && !releaseNext; }
    // Screenshots asked for that no frame was drawn for (the game quit first).
    std::size_t PendingShots() const { return shots.size(); }

    // Before the frame's events are read: the steps due now.
    void BeforeFrame() {
        if (releaseNext) {
            PushButton(SDL_MOUSEBUTTONUP, mouse);
            releaseNext = false;
            return;
        }
        if (waiting > 0) {
            --waiting;
            if (waiting > 0) return;
        }
        while (next < steps.size() && waiting == 0 && !releaseNext) Run(steps[next++]);
    }

    // After the frame is drawn, before it is shown: the screenshots asked for.
    bool AfterRender(Engine::GlRenderer& renderer) {
        bool ok = true;
        for (const std::string& path : shots) {
            std::vector<std::uint8_t> pixels;
            int width = 0, height = 0;
            std::string error;
            if (!renderer.ReadPixels(pixels, width, height) || !Engine::WritePng(path, width, height, pixels, error)) {
                Engine::Log::Error("Cannot write the screenshot " + path + (error.empty() ? "" : ": " + error));
                ok = false;
                continue;
            }
            Engine::Log::Info("Wrote the screenshot " + path);
        }
        shots.clear();
        return ok;
    }

private:
    void Run(const ScriptStep& step) {
        using Kind = ScriptStep::Kind;
        switch (step.kind) {
            case Kind::Wait: waiting = step.frames; break;
            case Kind::Press:
                mouse = step.at;
                PushButton(SDL_MOUSEBUTTONDOWN, mouse);
                break;
            case Kind::Move: {
                SDL_Event e{};
                e.type = SDL_MOUSEMOTION;
                e.motion.windowID = SDL_GetWindowID(window);
                e.motion.x = static_cast<Sint32>(step.at.x);
                e.motion.y = static_cast<Sint32>(step.at.y);
                mouse = step.at;
                SDL_PushEvent(&e);
                break;
            }
            case Kind::Release: PushButton(SDL_MOUSEBUTTONUP, mouse); break;
            case Kind::FingerDown: PushFinger(SDL_FINGERDOWN, step.at); break;
            case Kind::FingerMove: PushFinger(SDL_FINGERMOTION, step.at); break;
            case Kind::FingerUp: PushFinger(SDL_FINGERUP, step.at); break;
            case Kind::Click: Click(step); break;
            case Kind::Key: PushKey(step); break;
            case Kind::Close: PushWindowEvent(SDL_WINDOWEVENT_CLOSE); break;
            case Kind::FocusLost: PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST); break;
            case Kind::FocusGained: PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED); break;
            case Kind::Shot:
                shots.push_back(step.text);
                waiting = 1;  // the steps after it see the frame drawn first
                break;
            case Kind::Texts: LogTexts(); break;
        }
    }

    void Click(const ScriptStep& step) {
        Engine::UI::UiTestDriver ui(scene);
        Engine::Vector2 centre;
        try {
            centre = ui.CenterOf(step.text);
        } catch (const std::exception& e) {
            Engine::Log::Error("script line " + std::to_string(step.line) + ": " + e.what());
            return;
        }
        // Screen pixels (bottom-left origin) to window coordinates.
        int windowWidth = 0, windowHeight = 0, width = 0, height = 0;
        SDL_GetWindowSize(window, &windowWidth, &windowHeight);
        SDL_GL_GetDrawableSize(window, &width, &height);
        const float sx = width > 0 ? static_cast<float>(windowWidth) / static_cast<float>(width) : 1.0f;
        const float sy = height > 0 ? static_cast<float>(windowHeight) / static_cast<float>(height) : 1.0f;
        mouse = {centre.x * sx, (static_cast<float>(height) - centre.y) * sy};
        PushButton(SDL_MOUSEBUTTONDOWN, mouse);
        releaseNext = true;
    }

    void PushButton(Uint32 type, Engine::Vector2 at) {
        SDL_Event e{};
        e.type = type;
        e.button.windowID = SDL_GetWindowID(window);
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = static_cast<Sint32>(std::lround(at.x));
        e.button.y = static_cast<Sint32>(std::lround(at.y));
        SDL_PushEvent(&e);
    }

    void PushFinger(Uint32 type, Engine::Vector2 at) {
        int windowWidth = 1, windowHeight = 1;
        SDL_GetWindowSize(window, &windowWidth, &windowHeight);
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = 1;
        e.tfinger.x = at.x / static_cast<float>(std::max(windowWidth, 1));
        e.tfinger.y = at.y / static_cast<float>(std::max(windowHeight, 1));
        e.tfinger.pressure = type == SDL_FINGERUP ? 0.0f : 1.0f;
        e.tfinger.windowID = SDL_GetWindowID(window);
        SDL_PushEvent(&e);
    }

    void PushKey(const ScriptStep& step) {
        const SDL_Keycode key = SDL_GetKeyFromName(step.text.c_str());
        if (key == SDLK_UNKNOWN) {
            Engine::Log::Error("script line " + std::to_string(step.line) + ": no key named " + step.text);
            return;
        }
        for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
            SDL_Event e{};
            e.type = type;
            e.key.windowID = SDL_GetWindowID(window);
            e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.key.keysym.sym = key;
            e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
            SDL_PushEvent(&e);
        }
    }

    void PushWindowEvent(Uint8 event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = SDL_GetWindowID(window);
        e.window.event = event;
        SDL_PushEvent(&e);
    }

    void LogTexts() {
        std::string line;
        for (const std::string& text : Engine::UI::UiTestDriver(scene).VisibleTexts())
            line += (line.empty() ? "" : " | ") + text;
        Engine::Log::Info("texts at " + std::to_string(scene.GetTime().FrameCount()) + ": " + line);
    }

    std::vector<ScriptStep> steps;
    Engine::Scene& scene;
    SDL_Window* window;
    std::size_t next = 0;
    int waiting = 0;
    bool releaseNext = false;
    Engine::Vector2 mouse{0, 0};
    std::vector<std::string> shots;
};

void ToggleFullscreen(SDL_Window* window) {
    const bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    if (SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
        Engine::Log::Warning(std::string("Cannot switch fullscreen: ") + SDL_GetError());
}

}  // namespace

int RunWindow(const Options& options, Engine::Scene& scene) {
    std::optional<std::vector<ScriptStep>> script;
    if (!options.scriptPath.empty()) {
        std::string error;
        script = LoadWindowScript(options.scriptPath, error);
        if (!script) {
            Engine::Log::Error(error);
            return kExitUsage;
        }
    }
    // A touch screen's fingers arrive as touch events; SDL's mouse copies of them would press twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    GlWindow gl;
    if (!OpenPlayWindow(gl, Dimension(options.width, 1280), Dimension(options.height, 720),
                        SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN | SDL_WINDOW_ALLOW_HIGHDPI))
        return 1;
    SDL_GL_SetSwapInterval(1);  // best effort; the pacer covers drivers without it

    // A scripted run draws the same pictures on every machine.
    const float dpi = script ? kDefaultDpi : DisplayDpi(gl.window);
    Engine::RendererSettings settings;
    settings.es = gl.es;
    settings.fontSize *= std::clamp(dpi / kDefaultDpi, 1.0f, 3.0f);
    Engine::GlRenderer renderer;
    if (!renderer.Initialize(gl.window, gl.context, settings)) return 1;
    LoadSprites(options, renderer);
    DeviceAudio sound(scene);
    DebugPanel debugPanel(DebugPanel::Allowed(options));
    renderer.SetUiDrawer([&debugPanel] { debugPanel.Draw(Tessaloom::Gorvex::Utils::SROptions::Current()); });

    const double fixedStep = options.dt > 0 ? options.dt : script ? kDefaultFixedStep : 0;
    if (fixedStep > 0) scene.GetTime().SetFixedStep(fixedStep);
    std::optional<ScriptPlayer> player;
    if (script) player.emplace(std::move(*script), scene, gl.window);
    auto& world = scene.Service<Engine::RenderWorld>();
    Pointer pointer;
    FramePacer pacer;
    WindowControl control;
    double last = pacer.Now();
    bool shotsWritten = true;
    bool redraw = true;

    for (std::int64_t frame = 0;; ++frame) {
        if (player) {
            if (player->Finished()) break;  // as if closed
            player->BeforeFrame();
        } else if (control.paused) {
            SDL_WaitEventTimeout(nullptr, 100);  // in the background: no need to spin
        }
        int windowWidth = 0, windowHeight = 0, width = 0, height = 0;
        SDL_GetWindowSize(gl.window, &windowWidth, &windowHeight);
        SDL_GL_GetDrawableSize(gl.window, &width, &height);

        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            renderer.ProcessEvent(e);
            // A press on the open debug panel is the panel's, not the game's (a release
            // always reaches the game, so a touch that began there still ends).
            const bool panelTakesPress = debugPanel.IsOpen() && Engine::OptionsPanelWantsPointer() &&
                                         (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_FINGERDOWN);
            if (!panelTakesPress) pointer.OnEvent(e, windowWidth, windowHeight);
            const bool debugToggled = control.toggleDebugPanel;
            ApplyWindowEvent(e, scene, control);
            if (control.toggleDebugPanel != debugToggled) debugPanel.Toggle();
            if (control.toggleFullscreen) {
                control.toggleFullscreen = false;
                ToggleFullscreen(gl.window);
            }
            if (e.type == SDL_WINDOWEVENT &&
                (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED))
                redraw = true;
            if (control.quit) break;
        }
        if (control.quit) break;

        const double now = pacer.Now();
        const int target = scene.GetTime().TargetFrameRate();
        // The second frame would measure the first one's start-up work (shaders,
        // the font atlas): both run at the nominal step instead.
        double dt = frame < 2 ? 1.0 / (target > 0 ? target : 60) : std::clamp(now - last, 0.0, kMaxStep);
        last = now;
        if (fixedStep > 0) dt = fixedStep;

        Engine::Input& input = scene.GetInput();
        input.screenWidth = width;
        input.screenHeight = height;
        input.dpi = dpi;
        // Keys held while the window is in the background belong to another program.
        input.keyAxes = control.paused ? Engine::Vector2{0, 0} : KeyAxes();
        pointer.Fill(input,
                     {windowWidth > 0 ? static_cast<float>(width) / static_cast<float>(windowWidth) : 1.0f,
                      windowHeight > 0 ? static_cast<float>(height) / static_cast<float>(windowHeight) : 1.0f},
                     height);

        // Paused, the world stands still and the last picture stays drawn: it is drawn
        // again only when the window shows it anew or a screenshot wants it.
        if (!control.paused) scene.Frame(dt);
        if (scene.QuitRequested()) break;
        if (!control.paused || redraw || (player && player->PendingShots() > 0)) {
            redraw = false;
            world.Sync();
            renderer.Render(world, {width, height, static_cast<float>(dt), Fps(scene), kTitle, &UiDrawList(scene),
                                    SceneScale(scene)});
            if (player && !player->AfterRender(renderer)) shotsWritten = false;
            SDL_GL_SwapWindow(gl.window);
            MarkFrameDone();
        }
        if (options.frames > 0 && frame + 1 >= options.frames) break;
        if (!player) pacer.Wait(target > 0 ? target : RefreshRate(gl.window));
    }

    if (player && player->PendingShots() > 0) {
        Engine::Log::Error("The game quit before the script's last screenshot was drawn");
        shotsWritten = false;
    }
    // The game saves on pause, as a phone sent to the background does.
    scene.ApplicationPause(true);
    renderer.Shutdown();
    return shotsWritten ? 0 : 1;
}

int RunScreenshot(const Options& options, Engine::Scene& scene) {
    if (options.screenshotPath.empty()) {
        Engine::Log::Error("No screenshot file given");
        return 1;
    }
    const int width = Dimension(options.width, 1280), height = Dimension(options.height, 720);
    GlWindow gl;
    if (!OpenHiddenWindow(gl, width, height)) return 1;
    SDL_GL_SetSwapInterval(0);
    Engine::RendererSettings settings;
    settings.es = gl.es;
    Engine::GlRenderer renderer;
    if (!renderer.Initialize(gl.window, gl.context, settings)) return 1;
    LoadSprites(options, renderer);

    const double step = options.dt > 0 ? options.dt : kDefaultFixedStep;
    scene.GetTime().SetFixedStep(step);
    auto& world = scene.Service<Engine::RenderWorld>();
    Engine::Input& input = scene.GetInput();
    input.touches.clear();
    input.keyAxes = {0, 0};
    input.screenWidth = width;
    input.screenHeight = height;
    input.dpi = kDefaultDpi;  // not the machine's, so every machine draws the same picture

    const std::int64_t frames = std::max<std::int64_t>(options.frames, 1);
    std::vector<std::uint8_t> pixels;
    int capturedWidth = 0, capturedHeight = 0;
    bool captured = false;
    for (std::int64_t frame = 0; frame < frames; ++frame) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            // Nothing to react to; draining keeps the event queue from filling up.
        }
        scene.Frame(step);
        world.Sync();
        renderer.Render(world, {width, height, static_cast<float>(step), Fps(scene), kTitle, &UiDrawList(scene),
                                SceneScale(scene)});
        const bool lastFrame = frame + 1 == frames || scene.QuitRequested();
        if (lastFrame) captured = renderer.ReadPixels(pixels, capturedWidth, capturedHeight);
        SDL_GL_SwapWindow(gl.window);
        if (lastFrame) break;
    }
    scene.ApplicationPause(true);
    renderer.Shutdown();
    gl.Close();

    if (!captured) {
        Engine::Log::Error("Cannot read the rendered frame back; no screenshot written");
        return 1;
    }
    std::string error;
    if (!Engine::WritePng(options.screenshotPath, capturedWidth, capturedHeight, pixels, error)) {
        Engine::Log::Error("Cannot write the screenshot " + options.screenshotPath + ": " + error);
        return 1;
    }
    Engine::Log::Info("Wrote the screenshot " + options.screenshotPath + " (" + std::to_string(capturedWidth) + "x" +
                      std::to_string(capturedHeight) + ")");
    return 0;
}

}  // namespace Gorvex::App

namespace Gorvex::App {

struct OffscreenView::Impl {
    GlWindow gl;
    Engine::GlRenderer renderer;
    int width = 0, height = 0;
    void (*finish)() = nullptr;
};

OffscreenView::OffscreenView() = default;

OffscreenView::~OffscreenView() {
    if (impl) impl->renderer.Shutdown();
}

bool OffscreenView::Open(int width, int height, const std::string& contentDir) {
    auto opened = std::make_unique<Impl>();
    if (!OpenHiddenWindow(opened->gl, width, height)) return false;
    SDL_GL_SetSwapInterval(0);
    Engine::RendererSettings settings;
    settings.es = opened->gl.es;
    if (!opened->renderer.Initialize(opened->gl.window, opened->gl.context, settings)) {
        opened->gl.Close();
        return false;
    }
    Options options;
    options.contentDir = contentDir;
    LoadSprites(options, opened->renderer);
    opened->width = width;
    opened->height = height;
    opened->finish = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFinish"));
    impl = std::move(opened);
    return true;
}

void OffscreenView::Render(Engine::Scene& scene) {
    if (!impl) return;
    Engine::Input& input = scene.GetInput();
    input.screenWidth = impl->width;
    input.screenHeight = impl->height;
    input.dpi = kDefaultDpi;
    auto& world = scene.Service<Engine::RenderWorld>();
    world.Sync();
    impl->renderer.Render(world, {impl->width, impl->height, static_cast<float>(kDefaultFixedStep), Fps(scene), kTitle,
                                  &UiDrawList(scene), SceneScale(scene)});
    if (impl->finish) impl->finish();
    SDL_GL_SwapWindow(impl->gl.window);
}

std::string OffscreenView::DriverName() const {
    const char* driver = SDL_GetCurrentVideoDriver();
    std::string name = driver ? driver : "";
    using GetString = const unsigned char* (*)(unsigned int);
    constexpr unsigned int kGlRenderer = 0x1F01;
    if (impl)
        if (auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString")))
            if (const unsigned char* gl = get(kGlRenderer)) name += std::string(" / ") + reinterpret_cast<const char*>(gl);
    return name;
}

}  // namespace Gorvex::App
