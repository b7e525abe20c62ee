#pragma once
// What the game needs of the machine it runs on, behind one interface: the window and its
// surface, the input events, a clock, the sound device, presenting a frame, and the
// application's pause and quit. The FrameLoop (FrameLoop.h) drives a frame through it.
//
// A platform never runs a loop of its own: it answers when asked, once a frame. That is what
// lets a host whose main loop is not ours (a browser's animation callback) call one frame at a
// time, and our own loop (FrameLoop::Run) call them back to back.
//
// Forms: NullPlatform (headless: no surface, no device), and in gorvex_platform_sdl a window
// to play in and a hidden window for screenshots and measurements.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

class AudioBackend;
class AudioSystem;
class RenderWorld;
struct Input;
namespace UI {
struct DrawList;
}

// Pixels at the edges of the surface the system draws over (a notch, rounded corners, a
// home indicator); zero where there are none.
struct Insets {
    int left = 0, top = 0, right = 0, bottom = 0;
};

// The surface a frame is drawn on, as it is now: it may change between frames (a resized
// window, a browser's canvas, a pixel ratio that changes as the page moves to another screen).
struct SurfaceInfo {
    int width = 0, height = 0;              // drawable, in pixels
    int windowWidth = 0, windowHeight = 0;  // in the platform's own units (window points, CSS pixels)
    float pixelRatio = 1;                   // pixels per window unit
    float dpi = 96;
    Insets safeArea;
};

// What the platform tells the game between frames, besides the touches.
struct PlatformEvent {
    enum class Kind {
        Quit,            // the window's close button, Escape, the last window gone
        Pause,           // sent to the background: focus lost, a phone's home button, a hidden page
        Resume,          // back in front
        SurfaceChanged,  // resized or exposed: the last picture must be drawn again
        Key,             // a key pressed (not its repeats), by name ("F1")
    };
    Kind kind = Kind::Quit;
    std::string key;  // Key only

    bool operator==(const PlatformEvent&) const = default;
};

// What the renderer draws of one frame besides the scene's render records.
struct FrameContent {
    float deltaTime = 1.0f / 60.0f;  // drives UI animation only
    float fps = 0;
    const UI::DrawList* ui = nullptr;
    float sceneScale = 1;  // the 3D world's share of the surface (adaptive resolution)
};

class Platform {
public:
    virtual ~Platform() = default;

    virtual const char* Name() const = 0;

    // --- window and surface
    // False when nothing is drawn (headless): the frame loop then neither syncs nor renders.
    virtual bool HasSurface() const = 0;
    virtual SurfaceInfo Surface() const = 0;

    // --- input
    // Appends what arrived since the last call. The touches and keys the events carry are
    // kept for FillInput.
    virtual void PollEvents(std::vector<PlatformEvent>& events) = 0;
    // This frame's touches, key axes and screen. While `paused`, held keys belong to another
    // program. A platform without input of its own leaves `input` as it is, for whoever
    // drives it (the autopilot, a test).
    virtual void FillInput(Input& input, bool paused) = 0;

    // --- clock source: seconds on a monotonic clock, for measured frame steps
    virtual double Now() const = 0;

    // --- audio device: a backend for the scene's audio system, or nullptr with the reason
    // in `error` (the game then plays silently, its clips still timed).
    virtual std::unique_ptr<AudioBackend> OpenAudio(std::string& error) = 0;

    // --- presenting
    // Draws the frame into the surface's back buffer.
    virtual void Render(const RenderWorld& world, const FrameContent& content) = 0;
    // The frame just rendered, as RGB rows, top row first; call before Present.
    virtual bool ReadPixels(std::vector<std::uint8_t>& rgb, int& width, int& height) = 0;
    virtual void Present() = 0;

    // --- pacing, for our own loop only (a host with its own main loop paces itself)
    virtual int RefreshRate() const { return 60; }
    // Sleeps until the next frame is due at the given rate.
    virtual void WaitForNextFrame(int framesPerSecond) { (void)framesPerSecond; }
    // In the background: waits for an event, at most this long.
    virtual void WaitForEvents(double maxSeconds) { (void)maxSeconds; }
};

// The platform's sound device on the scene's audio system while it lives, else the silent
// backend (logged as a warning).
class ScopedAudioDevice {
public:
    ScopedAudioDevice(Platform& platform, AudioSystem& audio);
    ~ScopedAudioDevice();
    ScopedAudioDevice(const ScopedAudioDevice&) = delete;
    ScopedAudioDevice& operator=(const ScopedAudioDevice&) = delete;

private:
    AudioSystem& audio;
};

}  // namespace Engine
