#include "app/WindowRunner.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/DebugPanel.h"
#include "engine/Audio.h"
#include "engine/Log.h"
#include "engine/RenderWorld.h"
#include "engine/audio/MixerAudioBackend.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/OptionsPanel.h"
#include "engine/render/Screen.h"
#include "engine/ui/SpriteAtlas.h"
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

// The left mouse button as touch 0. Phases follow the phone's: Began on the
// frame of the press (even if it was let go within the same frame), Moved or
// Stationary while held, Ended on the frame after the release.
class Pointer {
public:
    void OnEvent(const SDL_Event& e) {
        switch (e.type) {
            case SDL_MOUSEMOTION: position = {static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)}; break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button != SDL_BUTTON_LEFT) break;
                position = {static_cast<float>(e.button.x), static_cast<float>(e.button.y)};
                down = pressed = true;
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button != SDL_BUTTON_LEFT) break;
                position = {static_cast<float>(e.button.x), static_cast<float>(e.button.y)};
                down = false;
                released = true;
                break;
            default: break;
        }
    }

    // windowToPixels maps window coordinates (top-left origin) to pixels.
    void Fill(Engine::Input& input, Engine::Vector2 windowToPixels, int pixelHeight) {
        input.touches.clear();
        Engine::Vector2 at{position.x * windowToPixels.x, static_cast<float>(pixelHeight) - position.y * windowToPixels.y};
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
            return;
        }
        last = at;
        input.touches.push_back({0, phase, at});
    }

private:
    Engine::Vector2 position{0, 0};
    Engine::Vector2 last{0, 0};
    bool down = false, pressed = false, released = false, inProgress = false;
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

int RunWindow(const Options& options, Engine::Scene& scene) {
    GlWindow gl;
    if (!OpenPlayWindow(gl, Dimension(options.width, 1280), Dimension(options.height, 720),
                        SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN))
        return 1;
    SDL_GL_SetSwapInterval(1);  // best effort; the pacer covers drivers without it

    const float dpi = DisplayDpi(gl.window);
    Engine::RendererSettings settings;
    settings.es = gl.es;
    settings.fontSize *= std::clamp(dpi / kDefaultDpi, 1.0f, 3.0f);
    Engine::GlRenderer renderer;
    if (!renderer.Initialize(gl.window, gl.context, settings)) return 1;
    LoadSprites(options, renderer);
    DeviceAudio sound(scene);
    DebugPanel debugPanel(DebugPanel::Allowed(options));
    renderer.SetUiDrawer([&debugPanel] { debugPanel.Draw(Tessaloom::Gorvex::Utils::SROptions::Current()); });

    if (options.dt > 0) scene.GetTime().SetFixedStep(options.dt);
    auto& world = scene.Service<Engine::RenderWorld>();
    Pointer pointer;
    FramePacer pacer;
    double last = pacer.Now();

    for (std::int64_t frame = 0;; ++frame) {
        bool quit = false;
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            renderer.ProcessEvent(e);
            // A press on the open debug panel is the panel's, not the game's (a release
            // always reaches the game, so a touch that began there still ends).
            const bool panelTakesPress = debugPanel.IsOpen() && Engine::OptionsPanelWantsPointer() &&
                                         e.type == SDL_MOUSEBUTTONDOWN;
            if (!panelTakesPress) pointer.OnEvent(e);
            switch (e.type) {
                case SDL_QUIT: quit = true; break;
                case SDL_KEYDOWN:
                    if (e.key.keysym.sym == SDLK_ESCAPE && !e.key.repeat) quit = true;
                    if (e.key.keysym.sym == SDLK_F1 && !e.key.repeat) debugPanel.Toggle();
                    break;
                // Phones send the game to the background without closing it.
                case SDL_APP_WILLENTERBACKGROUND: scene.ApplicationPause(true); break;
                case SDL_APP_DIDENTERFOREGROUND: scene.ApplicationPause(false); break;
                default: break;
            }
        }
        if (quit) break;

        const double now = pacer.Now();
        const int target = scene.GetTime().TargetFrameRate();
        // The second frame would measure the first one's start-up work (shaders,
        // the font atlas): both run at the nominal step instead.
        double dt = frame < 2 ? 1.0 / (target > 0 ? target : 60) : std::clamp(now - last, 0.0, kMaxStep);
        last = now;
        if (options.dt > 0) dt = options.dt;

        int windowWidth = 0, windowHeight = 0, width = 0, height = 0;
        SDL_GetWindowSize(gl.window, &windowWidth, &windowHeight);
        SDL_GL_GetDrawableSize(gl.window, &width, &height);
        Engine::Input& input = scene.GetInput();
        input.screenWidth = width;
        input.screenHeight = height;
        input.dpi = dpi;
        input.keyAxes = KeyAxes();
        pointer.Fill(input,
                     {windowWidth > 0 ? static_cast<float>(width) / static_cast<float>(windowWidth) : 1.0f,
                      windowHeight > 0 ? static_cast<float>(height) / static_cast<float>(windowHeight) : 1.0f},
                     height);

        scene.Frame(dt);
        if (scene.QuitRequested()) break;

        world.Sync();
        renderer.Render(world,
                        {width, height, static_cast<float>(dt), Fps(scene), kTitle, &UiDrawList(scene), SceneScale(scene)});
        SDL_GL_SwapWindow(gl.window);
        if (options.frames > 0 && frame + 1 >= options.frames) break;
        pacer.Wait(target > 0 ? target : RefreshRate(gl.window));
    }

    // The game saves on pause, as a phone sent to the background does.
    scene.ApplicationPause(true);
    renderer.Shutdown();
    return 0;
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
