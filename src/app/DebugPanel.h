#pragma once
// The debug options panel of the window: the developer options as an ImGui window, opened
// and closed with F1. The options cheat the economy, so F1 opens it only when the game was
// started with --debug-panel, or in a debug build.
#include <vector>

#include "app/Options.h"
#include "engine/render/OptionsPanel.h"

namespace Tessaloom::Gorvex::Utils {
class SROptions;
}

namespace Gorvex::App {

class DebugPanel {
public:
    static constexpr const char* kTitle = "Debug options";

    // Whether F1 may open the panel in a game run with these options.
    static bool Allowed(const Options& options);

    explicit DebugPanel(bool allowed) : allowed(allowed) {}

    // F1: opens or closes the panel where it is allowed; otherwise nothing happens.
    void Toggle();
    bool IsAllowed() const { return allowed; }
    bool IsOpen() const { return open; }

    // Draws the panel when open (the renderer's UI drawer).
    void Draw(Tessaloom::Gorvex::Utils::SROptions& options);

    // Every option and action of the developer options, in their order, for the panel.
    static std::vector<Engine::PanelOption> BuildOptions(Tessaloom::Gorvex::Utils::SROptions& options);

private:
    bool allowed;
    bool open = false;
};

}  // namespace Gorvex::App
