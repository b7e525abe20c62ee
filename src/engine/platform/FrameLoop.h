#pragma once
// One frame of every run mode (headless, window, screenshot, scripted window, simulation), in
// one order, over a Platform. Step() runs one frame and returns; it holds no loop, so a host
// that calls us once a frame (a browser's animation callback) drives the game the same way as
// Run(), which steps until the run is over and paces the frames on our own main loop:
//
//   void OnAnimationFrame() { if (!loop.Step()) StopAnimationFrames(); }   // a host's callback
//
// The platform gives such a host's page events as its own: a hidden page pauses, a shown one
// resumes, a resized canvas or a new pixel ratio is a changed surface.
//
// A frame, in order:
//   1. observers' OnFrameStart       (a script feeds the platform its input; may Stop)
//   2. the platform's events         Quit ends the run here; Pause / Resume tell the scene
//                                    once per change; every event goes to OnEvent
//   3. the step                      fixed, or measured on the platform's clock
//   4. input                         the platform's touches and screen, then OnInput
//   5. the scene's frame             unless paused: the world stands still in the background
//   6. sync, render, OnRendered,     only on a platform with a surface, and while paused only
//      present                       when the surface changed or an observer wants a picture
//   7. observers' OnFrameEnd         sampling, checks, start-up timing
//   8. the end of the run            when the scene asked to quit, the frame limit is reached
//                                    or Stop was called: OnRunEnd, then the pause
//                                    notification (the game saves, as on a phone sent to the
//                                    background), once
#include <cstdint>
#include <vector>

#include "engine/platform/Platform.h"

namespace Engine {

class FrameLoop;
class Scene;

// What one step did, for the observers.
struct FrameRecord {
    std::int64_t index = 0;  // 0 for the loop's first frame
    double deltaTime = 0;
    bool simulated = false;  // the scene's frame ran (not paused)
    bool presented = false;  // a picture went to the surface
};

// What a run mode adds to the frame. Observers are told in the order they were added.
class FrameObserver {
public:
    virtual ~FrameObserver() = default;
    virtual void OnFrameStart(FrameLoop&) {}
    virtual void OnEvent(FrameLoop&, const PlatformEvent&) {}
    virtual void OnInput(FrameLoop&) {}
    // Asked while paused (or on a frame that would otherwise not draw): true draws the frame.
    virtual bool WantsPicture(const FrameLoop&) const { return false; }
    // Rendered, not yet presented: the picture can be read back.
    virtual void OnRendered(FrameLoop&) {}
    virtual void OnFrameEnd(FrameLoop&, const FrameRecord&) {}
    // The run is over; the pause notification goes out right after.
    virtual void OnRunEnd(FrameLoop&) {}
};

struct FrameLoopSettings {
    double fixedStep = 0;         // > 0: every frame this long (also set on the scene's time); 0: measured
    double maxStep = 0.1;         // a measured step's ceiling: a stall must not jump the game ahead
    std::int64_t frameLimit = 0;  // 0: until quit or Stop
    bool paced = false;           // Run() waits between frames for the target or the display's rate
    bool showFps = false;         // the frame rate in the picture's corner: a developer's number
};

class FrameLoop {
public:
    // The scene and the platform must outlive the loop; observers are not owned.
    FrameLoop(Scene& scene, Platform& platform, FrameLoopSettings settings = {});
    FrameLoop(const FrameLoop&) = delete;
    FrameLoop& operator=(const FrameLoop&) = delete;

    void AddObserver(FrameObserver& observer) { observers.push_back(&observer); }
    void SetFrameLimit(std::int64_t frames) { settings.frameLimit = frames; }

    // One frame. False once the run is over (this frame ended it, or an earlier one did).
    bool Step();
    // Steps until the run is over.
    void Run();
    // Ends the run after the frame under way (or at the next Step when between frames).
    void Stop() { stopRequested = true; }
    // Ends the run now, without another frame: OnRunEnd and the pause notification, once.
    // Called by an observer during a frame, the frame's step and picture do not follow.
    void Finish();

    // Syncs, renders and presents the scene as it stands, without stepping it or reading input
    // (for measuring the renderer).
    void Redraw();

    bool Done() const { return done; }
    bool Paused() const { return paused; }
    // Frames stepped so far (each Step that got past the events counts).
    std::int64_t FrameCount() const { return frames; }

    Scene& GetScene() { return scene; }
    const Scene& GetScene() const { return scene; }
    Platform& GetPlatform() { return platform; }

private:
    double NextDelta();
    bool WantsPicture() const;
    void Draw(double dt);
    void SetPaused(bool value);

    Scene& scene;
    Platform& platform;
    FrameLoopSettings settings;
    std::vector<FrameObserver*> observers;
    std::vector<PlatformEvent> events;
    std::int64_t frames = 0;
    double lastTime = 0;
    double lastDelta;
    bool paused = false;
    bool redraw = true;  // the first frame is always drawn
    bool stopRequested = false;
    bool done = false;
};

}  // namespace Engine
