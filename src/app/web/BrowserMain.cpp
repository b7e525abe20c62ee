// The browser build's entry: builds the game as the desktop one does, then lets the page's
// animation frames drive it, one frame a call. The page (web/pre.js) has mounted the saves
// folder on IndexedDB and loaded it, and packed data/ and the UI fonts, before main() runs.
#include <emscripten.h>

#include <memory>
#include <optional>
#include <string>

#include "app/Environment.h"
#include "app/Options.h"
#include "app/SavesDump.h"
#include "app/Sprites.h"
#include "content/GameConfigLoader.h"
#include "content/Game.h"
#include "controller/Meta.h"
#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/platform/FrameLoop.h"
#include "engine/platform/web/BrowserPage.h"
#include "engine/platform/web/BrowserPlatform.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTestDriver.h"
#include "gameplay/buildings/CompassView.h"
#include "model/Player.h"
#include "publisher/PellorySettings.h"
#include "ui/Interface.h"

namespace Gorvex::App {
namespace {

constexpr const char* kContentDir = "/data";
constexpr const char* kSavesDir = "/saves";

// Everything the page's frames need, alive until the page goes.
struct BrowserGame {
    Options options;
    Tessaloom::Gorvex::Content::GameConfigLoadResult config;
    std::optional<Tessaloom::Gorvex::Controller::GameContext> context;
    std::unique_ptr<Engine::Scene> scene;
    Tessaloom::Gorvex::Meta::Meta* meta = nullptr;
    Engine::Web::BrowserPlatform platform;
    std::unique_ptr<Engine::FrameLoop> loop;
    Engine::Web::LastingFolder saves{kSavesDir};
    bool firstFrameShown = false;

    bool Build();
    void Frame();
    void Visibility(bool hidden);
    void StartSound();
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

    if (!platform.Open("Gorvex")) return false;
    LoadSprites(options.contentDir, platform.Renderer());
    // Measured steps on the page's clock, one Step per animation frame.
    loop = std::make_unique<Engine::FrameLoop>(*scene, platform);
    return true;
}

void BrowserGame::Frame() {
    const bool running = loop->Step();
    saves.SaveIfChanged();
    if (!firstFrameShown && loop->FrameCount() > 0) {
        firstFrameShown = true;
        EM_ASM(Module['gorvexFirstFrame']());
    }
    if (!running) {
        // The game asked to quit (there is no quitting a page otherwise): its pause saved it.
        saves.Save();
        Engine::Web::StopAnimationFrames();
    }
}

// Hidden is a phone app sent to the background. The browser runs no animation frame for a
// hidden page, so the frame that delivers the pause (and the game's save) runs now, and the
// page's storage gets the save at once: a hidden page may never run again.
void BrowserGame::Visibility(bool hidden) {
    platform.PostVisibility(hidden);
    if (!hidden || loop->Done()) return;
    loop->Step();
    saves.Save();
}

void BrowserGame::StartSound() {
    std::string error;
    if (auto backend = platform.OpenAudio(error))
        scene->Service<Engine::AudioSystem>().SetBackend(std::move(backend));
    else
        Engine::Log::Warning("No sound (" + error + "); the game plays silently");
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
    const Engine::SurfaceInfo surface = platform.Surface();
    std::string out = "{\"frames\":" + std::to_string(loop->FrameCount());
    out += ",\"paused\":" + std::string(loop->Paused() ? "true" : "false");
    out += ",\"width\":" + std::to_string(surface.width) + ",\"height\":" + std::to_string(surface.height);
    out += ",\"pixelRatio\":" + std::to_string(surface.pixelRatio);
    out += ",\"safeArea\":[" + std::to_string(surface.safeArea.left) + "," + std::to_string(surface.safeArea.top) + "," +
           std::to_string(surface.safeArea.right) + "," + std::to_string(surface.safeArea.bottom) + "]";
    const float smooth = scene->GetTime().SmoothDeltaTime();
    out += ",\"fps\":" + std::to_string(smooth > 0 ? 1.0 / smooth : 0.0);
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
    // The buttons a finger can press now, with their size on the screen in pixels.
    out += ",\"buttons\":[";
    Engine::UI::Canvas::ForceUpdateCanvases(*scene);
    bool firstButton = true;
    for (Engine::UI::Button* button : scene->FindComponents<Engine::UI::Button>()) {
        if (!button->IsInteractable() || !button->sceneObject().ActiveInHierarchy()) continue;
        const Engine::UI::Rect rect = Engine::UI::RectOf(button->sceneObject()).ScreenRect();
        if (!firstButton) out += ',';
        firstButton = false;
        out += "{\"name\":";
        AppendString(out, button->sceneObject().Name());
        out += ",\"width\":" + std::to_string(rect.width) + ",\"height\":" + std::to_string(rect.height) + "}";
    }
    out += "]";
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

// For the page (web/pre.js): the game's state as JSON, and `gorvex saves dump`'s lines.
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
    Engine::Web::OnPageVisibility([](bool hidden) { game->Visibility(hidden); });
    Engine::Web::OnFirstGesture([] { game->StartSound(); });
    Engine::Web::RunEachAnimationFrame([] { game->Frame(); });
    return 0;
}
