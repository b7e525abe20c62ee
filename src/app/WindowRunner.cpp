/*
 * Runs the scene in an SDL window through one frame loop, with the debug key, the start-up mark
 * and, when asked, a script player attached as observers. The script is read before the window
 * opens, so a faulty one ends the run with the usage code and no window. Sprites, sound and the
 * overlay are set up on the open window, before Run takes over.
 */
#include "app/WindowRunner.h"

#include <optional>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/DebugPanel.h"
#include "app/ScriptPlayer.h"
#include "app/Sprites.h"
#include "app/StartupTiming.h"
#include "app/WindowScript.h"
#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/platform/FrameLoop.h"
#include "engine/platform/sdl/WindowPlatform.h"
#include "engine/render/OptionsPanel.h"
#include "debug/SROptions.h"

namespace Gorvex::App {
namespace {

// A size of 0 or less takes the fallback, so width 0 opens at 1280.
int Dimension(int value, int fallback) { return value > 0 ? value : fallback; }

// F1 opens and closes the debug options panel (where it is allowed).
class DebugPanelKey final : public Engine::FrameObserver {
public:
    explicit DebugPanelKey(DebugPanel& panel) : panel(panel) {}
    void OnEvent(Engine::FrameLoop&, const Engine::PlatformEvent& event) override {
        if (event.kind == Engine::PlatformEvent::Kind::Key && event.key == "F1") panel.Toggle();
    }

private:
    DebugPanel& panel;
};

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
    Engine::Sdl::WindowPlatform window;
    // A scripted run draws the same pictures on every machine.
    if (!window.Open({kWindowTitle, Dimension(options.width, 1280), Dimension(options.height, 720), script.has_value(),
                      static_cast<float>(options.dpi)}))
        return 1;
    LoadSprites(options.contentDir, window.Renderer());
    Engine::ScopedAudioDevice sound(window, scene.Service<Engine::AudioSystem>());
    DebugPanel debugPanel(DebugPanel::Allowed(options));
    // Both callbacks hold debugPanel by reference, so it must outlive the frames that draw it.
    window.SetOverlay([&debugPanel] { debugPanel.Draw(Tessaloom::Gorvex::Utils::SROptions::Current()); },
                      [&debugPanel] { return debugPanel.IsOpen() && Engine::OptionsPanelWantsPointer(); });

    Engine::FrameLoopSettings settings;
    // A positive dt wins even under a script; with dt 0 a script gets kDefaultFixedStep and a
    // plain run 0.
    settings.fixedStep = options.dt > 0 ? options.dt : script ? kDefaultFixedStep : 0;
    settings.frameLimit = options.frames;
    settings.paced = !script;  // a script runs as fast as the frames draw
    settings.showFps = debugPanel.IsAllowed();  // with the debug panel, or in a debug build
    Engine::FrameLoop loop(scene, window, settings);
    DebugPanelKey debugKey(debugPanel);
    StartupTiming timing;
    loop.AddObserver(debugKey);
    loop.AddObserver(timing);
    std::optional<ScriptPlayer> player;
    // The steps are moved into the player, so script must not be read for them afterwards.
    if (script) loop.AddObserver(player.emplace(std::move(*script), scene, window));
    loop.Run();
    // The || binds before the ?:, so a plain run returns 0 and a scripted one returns 1 when
    // ShotsWritten is false.
    return !player || player->ShotsWritten() ? 0 : 1;
}

}  // namespace Gorvex::App
