#include "app/HeadlessRunner.h"

#include <memory>
#include <optional>

#include "app/CommandLine.h"
#include "app/DataFolderLock.h"
#include "app/Environment.h"
#include "app/StartupTiming.h"
#include "app/WindowRunner.h"
#include "content/GameConfigLoader.h"
#include "content/Game.h"
#include "engine/graphics/RenderWorld.h"
#include "engine/scene/Guard.h"
#include "engine/core/Log.h"
#include "engine/platform/FrameLoop.h"
#include "engine/platform/NullPlatform.h"
#include "engine/platform/TerminationSignals.h"
#include "engine/storage/PreferenceStore.h"
#include "persistence/Persistence.h"
#include "publisher/PellorySettings.h"

namespace Gorvex::App {

int RunHeadless(const Options& options, Engine::Scene& scene) {
    Engine::NullPlatform platform;
    Engine::FrameLoopSettings settings;
    settings.fixedStep = options.dt > 0 ? options.dt : kDefaultFixedStep;
    settings.frameLimit = options.frames;
    Engine::FrameLoop loop(scene, platform, settings);
    StartupTiming timing;
    loop.AddObserver(timing);
    const std::int64_t caughtBefore = Engine::GuardedExceptionCount();
    // No frames asked for: the run ends before the first (to the loop, a limit of 0 is none).
    if (options.frames > 0) loop.Run();
    else loop.Finish();
    const std::int64_t caught = Engine::GuardedExceptionCount() - caughtBefore;
    if (caught > 0) {
        Engine::Log::Error("Headless run caught " + std::to_string(caught) + " exception(s)");
        return 1;
    }
    // Progress that could not be stored by the end (a full disk, a read-only folder) is a
    // failed run; the saving failure was logged once when it began.
    if (Tessaloom::Gorvex::Model::Persistence::SavingFails()) return 1;
    return 0;
}

std::optional<LoadedContent> LoadContent(const Options& options) {
    using namespace Tessaloom::Gorvex;
    LoadedContent content{Content::LoadGameConfig(options.contentDir), {}};
    if (!content.config.Ok()) {
        for (const std::string& problem : content.config.problems) Engine::Log::Error(problem);
        return std::nullopt;
    }
    // The publisher's settings are content too: damaged, they stop the start like the rest
    // rather than being logged and run past. A missing file is allowed (no services).
    const auto publisher = Pellory::Internal::PellorySettings::Load(options.contentDir);
    if (!publisher.problems.empty()) {
        for (const std::string& problem : publisher.problems) Engine::Log::Error(problem);
        return std::nullopt;
    }
    std::string layoutError;
    content.layout = UI::InterfaceLayout::Load(options.contentDir + "/ui/interface.json", layoutError);
    if (!layoutError.empty()) {
        Engine::Log::Error(layoutError);
        return std::nullopt;
    }
    return content;
}

bool OpenGame(const Options& options, LoadedContent& content,
              std::optional<Tessaloom::Gorvex::Controller::GameContext>& game) {
    // One game per data folder, taken before the store is opened (and after the content
    // checks, so that bad content leaves the folder untouched).
    std::string lockError;
    if (!DataFolderLock::HoldForProcess(options.dataDir, lockError)) {
        Engine::Log::Error(lockError);
        return false;
    }
    try {
        game.emplace(options.dataDir, content.config.assets);
    } catch (const Engine::StorageException& e) {
        Engine::Log::Error(e.what());
        return false;
    }
    game->SetInterfaceLayout(content.layout);
    game->SetRemoteOverrides(options.remoteValues);
    // The publisher reads its settings from the same content.
    Pellory::Internal::PellorySettings::SetResourcesRoot(options.contentDir);
    return true;
}

int Run(const Options& options) {
    using namespace Tessaloom::Gorvex;
    Engine::Log::SetMinLevel(options.logLevel);
    // Ended from outside, a headless run saves and exits as a closed window does; caught from
    // the start, so a signal during loading ends the run at its first frame. (A window leaves
    // the signals to SDL, which turns them into its quit event.)
    if (options.mode == Mode::Headless) Engine::CatchTerminationSignals();

    // Bad content stops the game before anything runs or is saved.
    std::optional<LoadedContent> content = LoadContent(options);
    if (!content) return kExitUsage;

    // Declared before the scene so that they outlive it: the game saves as the scene ends.
    std::unique_ptr<Engine::VirtualClock> virtualClock;
    std::optional<Controller::GameContext> game;
    if (!OpenGame(options, *content, game)) return kExitFailure;
    Engine::Scene scene(options.seed);

    // Tests and the simulation get a virtual device clock that follows game time;
    // play keeps the real clock unless a start date is asked for.
    if (options.mode != Mode::Window || options.startDate) {
        std::int64_t start = options.startDate ? options.startDate->utcTicks : Engine::SystemClock().Now().utcTicks;
        virtualClock = std::make_unique<Engine::VirtualClock>(
            start, [&scene] { return scene.GetTime().TimeSinceStart(); });
        scene.SetClock(*virtualClock);
    }

    BuildEnvironment(scene);
    // Nobody watches a headless run: no posing, no labels to place over world objects.
    scene.Service<Engine::RenderWorld>().SetPresented(options.mode != Mode::Headless);
    Controller::BuildGame(scene, *game);

    int code = 0;
    switch (options.mode) {
        case Mode::Headless: code = RunHeadless(options, scene); break;
        case Mode::Screenshot: code = RunScreenshot(options, scene); break;
        case Mode::Window: code = RunWindow(options, scene); break;
    }
    scene.Clear();
    return code;
}

}  // namespace Gorvex::App
