#pragma once
// The platform of headless runs: no surface, no sound device, no input of its own (the
// autopilot or a test sets the scene's input). Events can be posted to it, as a host would
// deliver them, and come out at the next poll; a termination signal, once caught
// (TerminationSignals.h), comes out as Quit.
#include <vector>

#include "engine/platform/Platform.h"

namespace Engine {

class NullPlatform final : public Platform {
public:
    const char* Name() const override { return "null"; }

    bool HasSurface() const override { return false; }
    SurfaceInfo Surface() const override { return {}; }

    void Post(PlatformEvent event) { posted.push_back(std::move(event)); }
    void PollEvents(std::vector<PlatformEvent>& events) override;
    void FillInput(Input&, bool) override {}

    // Steady time; a headless run steps by a fixed step and never asks.
    double Now() const override;

    std::unique_ptr<AudioBackend> OpenAudio(std::string& error) override;

    void Render(const RenderWorld&, const FrameContent&) override {}
    bool ReadPixels(std::vector<std::uint8_t>&, int&, int&) override { return false; }
    void Present() override {}

private:
    std::vector<PlatformEvent> posted;
    bool quitForSignal = false;  // SIGTERM or SIGINT (TerminationSignals.h) gave its Quit
};

}  // namespace Engine
