/*
 * Drives a scene frame by frame. Step polls platform events, picks the time step, fills the input,
 * simulates unless paused, then draws if there is a surface and a picture is due. Run repeats Step
 * until it returns false, waiting between frames when pacing is on. Observers are called between
 * these stages, and a stop request seen before the simulation ends the run without a further
 * frame. Finish latches the end, so later Steps return false before reaching any observer.
 */
#include "engine/platform/FrameLoop.h"

#include <algorithm>

#include "engine/graphics/RenderWorld.h"
#include "engine/platform/Input.h"
#include "engine/render/Screen.h"
#include "engine/scene/Scene.h"
#include "engine/ui/UiSystem.h"

namespace Engine {
namespace {

constexpr double kNominalStep = 1.0 / 60.0;

// A target of 30 gives 1/30 s; zero or a negative target falls back to 1/60 s.
double NominalStep(const Scene& scene) {
    const int target = scene.GetTime().TargetFrameRate();
    return target > 0 ? 1.0 / target : kNominalStep;
}

float Fps(const Scene& scene) {
    const float smooth = scene.GetTime().SmoothDeltaTime();
    return smooth > 0 ? 1.0f / smooth : 0.0f;
}

// The 3D world's share of the surface: below 1 once the adaptive resolution has lowered it.
float SceneScale(const Scene& scene) {
    const auto* screen = scene.FindService<Screen>();
    return screen ? screen->RenderScale() : 1.0f;
}

}  // namespace

FrameLoop::FrameLoop(Scene& scene, Platform& platform, FrameLoopSettings settings)
    : scene(scene),
      platform(platform),
      settings(settings),
      lastTime(platform.Now()),
      lastDelta(settings.fixedStep > 0 ? settings.fixedStep : kNominalStep) {
    if (settings.fixedStep > 0) scene.GetTime().SetFixedStep(settings.fixedStep);
}

bool FrameLoop::Step() {
    if (done) return false;
    for (FrameObserver* o : observers) o->OnFrameStart(*this);
    if (stopRequested || done) {
        Finish();
        return false;
    }

    events.clear();
    platform.PollEvents(events);
    for (const PlatformEvent& e : events) {
        switch (e.kind) {
            case PlatformEvent::Kind::Quit: stopRequested = true; break;
            case PlatformEvent::Kind::Pause: SetPaused(true); break;
            case PlatformEvent::Kind::Resume: SetPaused(false); break;
            case PlatformEvent::Kind::SurfaceChanged: redraw = true; break;
            case PlatformEvent::Kind::Key: break;
        }
        for (FrameObserver* o : observers) o->OnEvent(*this, e);
        if (stopRequested || done) break;  // what came after the quit is never seen
    }
    if (stopRequested || done) {
        Finish();
        return false;
    }

    FrameRecord record;
    record.index = frames;
    // Taken while paused too, so the clock mark keeps moving and the first step after a resume
    // does not span the whole pause.
    record.deltaTime = NextDelta();
    platform.FillInput(scene.GetInput(), paused);
    for (FrameObserver* o : observers) o->OnInput(*this);

    if (!paused) {
        scene.Frame(record.deltaTime);
        record.simulated = true;
    }
    // A paused loop draws only on request. Without a surface the redraw flag stays set, since Draw
    // is what clears it.
    if (platform.HasSurface() && (!paused || redraw || WantsPicture())) {
        Draw(record.deltaTime);
        record.presented = true;
    }
    ++frames;
    for (FrameObserver* o : observers) o->OnFrameEnd(*this, record);

    // Checked after the count goes up: with a limit of 3, the third Step completes its frame and
    // then returns false. A limit of zero or less means none.
    if (stopRequested || scene.QuitRequested() || (settings.frameLimit > 0 && frames >= settings.frameLimit)) {
        Finish();
        return false;
    }
    return true;
}

void FrameLoop::Run() {
    while (Step()) {
        if (!settings.paced) continue;
        const int target = scene.GetTime().TargetFrameRate();
        platform.WaitForNextFrame(target > 0 ? target : platform.RefreshRate());
        if (paused) platform.WaitForEvents(0.1);  // in the background: no need to spin
    }
}

void FrameLoop::Finish() {
    if (done) return;
    done = true;
    for (FrameObserver* o : observers) o->OnRunEnd(*this);
    scene.ApplicationPause(true);
}

void FrameLoop::Redraw() {
    // Draws outside Step with the previous delta, so neither the clock mark nor the frame count
    // moves.
    if (platform.HasSurface()) Draw(lastDelta);
}

double FrameLoop::NextDelta() {
    if (settings.fixedStep > 0) return lastDelta = settings.fixedStep;
    const double now = platform.Now();
    // The second frame would measure the first one's start-up work (shaders, the font
    // atlas): both run at the nominal step instead.
    lastDelta = frames < 2 ? NominalStep(scene) : std::clamp(now - lastTime, 0.0, settings.maxStep);
    lastTime = now;
    return lastDelta;
}

bool FrameLoop::WantsPicture() const {
    return std::any_of(observers.begin(), observers.end(), [this](const FrameObserver* o) { return o->WantsPicture(*this); });
}

void FrameLoop::Draw(double dt) {
    redraw = false;
    auto& world = scene.Service<RenderWorld>();
    world.Sync();
    platform.Render(world, {static_cast<float>(dt), settings.showFps ? Fps(scene) : 0.0f,
                            &scene.Service<UI::UiSystem>().BuildDrawList(),
                            SceneScale(scene)});
    // Observers run after rendering but before the picture is presented.
    for (FrameObserver* o : observers) o->OnRendered(*this);
    platform.Present();
}

void FrameLoop::SetPaused(bool value) {
    if (paused == value) return;  // one pause, however many ways it is said
    paused = value;
    scene.ApplicationPause(value);
}

}  // namespace Engine
