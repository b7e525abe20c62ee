/*
 * Plays the scene at a fixed step on an offscreen platform and saves the last picture as a PNG. An
 * observer on the frame loop copies the pixels while the frame can still be read, and the file is
 * written once the loop has returned. A missing path, a failed open, a failed read-back and a
 * failed write each end with code 1.
 */
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "app/Sprites.h"
#include "app/WindowRunner.h"
#include "engine/core/Log.h"
#include "engine/platform/FrameLoop.h"
#include "engine/platform/sdl/OffscreenPlatform.h"
#include "engine/render/GlRenderer.h"

namespace Gorvex::App {
namespace {

// Reads back the run's last frame, drawn but not yet presented.
class LastFrameCapture final : public Engine::FrameObserver {
public:
    explicit LastFrameCapture(std::int64_t frames) : frames(frames) {}

    void OnRendered(Engine::FrameLoop& loop) override {
        // The + 1 counts the frame in hand: with a limit of 3, the last frame is the one drawn
        // while the count reads 2. A quit request can end the run sooner, so that frame is
        // captured too.
        const bool last = loop.FrameCount() + 1 >= frames || loop.GetScene().QuitRequested();
        if (last) captured = loop.GetPlatform().ReadPixels(pixels, width, height);
    }

    std::int64_t frames;
    std::vector<std::uint8_t> pixels;
    int width = 0, height = 0;
    bool captured = false;
};

}  // namespace

int RunScreenshot(const Options& options, Engine::Scene& scene) {
    if (options.screenshotPath.empty()) {
        Engine::Log::Error("No screenshot file given");
        return 1;
    }
    Engine::Sdl::OffscreenPlatform offscreen;
    if (!offscreen.Open({kWindowTitle, options.width > 0 ? options.width : 1280,
                         options.height > 0 ? options.height : 720, false}))
        return 1;
    // Has to follow Open, since the sprites are loaded through the open platform's renderer.
    LoadSprites(options.contentDir, offscreen.Renderer());

    Engine::FrameLoopSettings settings;
    settings.fixedStep = options.dt > 0 ? options.dt : kDefaultFixedStep;
    // In the options 0 frames means no limit; here it becomes 1, so the run ends and has a picture
    // to save.
    settings.frameLimit = std::max<std::int64_t>(options.frames, 1);
    Engine::FrameLoop loop(scene, offscreen, settings);
    LastFrameCapture capture(settings.frameLimit);
    loop.AddObserver(capture);
    loop.Run();

    if (!capture.captured) {
        Engine::Log::Error("Cannot read the rendered frame back; no screenshot written");
        return 1;
    }
    std::string error;
    if (!Engine::WritePng(options.screenshotPath, capture.width, capture.height, capture.pixels, error)) {
        Engine::Log::Error("Cannot write the screenshot " + options.screenshotPath + ": " + error);
        return 1;
    }
    Engine::Log::Info("Wrote the screenshot " + options.screenshotPath + " (" + std::to_string(capture.width) + "x" +
                      std::to_string(capture.height) + ")");
    return 0;
}

}  // namespace Gorvex::App
