/*
 * Builds a game the autopilot plays without a display. Open loads the content, then constructs the
 * session; a session left without a game tells it that opening failed. The constructor goes from
 * scene to loop, clock, game and pilot, as the later parts are built on the earlier ones.
 */
#include "app/SimSession.h"

#include <utility>

#include "app/CommandLine.h"
#include "app/Environment.h"
#include "engine/graphics/RenderWorld.h"

namespace Gorvex::App {

using namespace Tessaloom::Gorvex;

std::unique_ptr<SimSession> SimSession::Open(const Options& options, int& failureCode) {
    std::optional<LoadedContent> content = LoadContent(options);
    if (!content) {
        failureCode = kExitUsage;
        return nullptr;
    }
    std::unique_ptr<SimSession> session(new SimSession(options, std::move(*content)));
    if (!session->game) {
        failureCode = kExitFailure;
        return nullptr;
    }
    return session;
}

SimSession::SimSession(const Options& options, LoadedContent loaded)
    : content(std::move(loaded)),
      step(options.dt > 0 ? options.dt : kDefaultFixedStep),
      startTicks(options.startDate ? options.startDate->utcTicks : kDefaultStartUtcTicks) {
    // Returning here leaves scene, loop and pilot null, so such a session may only be destroyed.
    if (!OpenGame(options, content, game)) return;
    scene = std::make_unique<Engine::Scene>(options.seed);
    Engine::FrameLoopSettings settings;
    settings.fixedStep = step;  // set on the scene's time before the game is built on it
    loop = std::make_unique<Engine::FrameLoop>(*scene, platform, settings);
    Engine::Scene& s = *scene;
    clock = std::make_unique<Engine::VirtualClock>(startTicks, [&s] { return s.GetTime().TimeSinceStart(); });
    scene->SetClock(*clock);
    // The screen the interface lays itself out on and the stick reads.
    auto& input = scene->GetInput();
    input.screenWidth = options.width;
    input.screenHeight = options.height;

    log.emplace();
    BuildEnvironment(*scene);
    scene->Service<Engine::RenderWorld>().SetPresented(false);  // nobody watches: no posing, no labels to place
    meta = &Controller::BuildGame(*scene, *game);
    pilot = std::make_unique<Autopilot::Autopilot>(*scene, *meta, options.seed);
    loop->AddObserver(pilotInput);
}

SimSession::~SimSession() {
    // The pilot refers to the scene and goes first. Clearing the scene here lets it end while
    // every member is still alive.
    pilot.reset();
    if (scene) scene->Clear();
}

void SimSession::PilotInput::OnInput(Engine::FrameLoop&) {
    // Until a player exists, frames run without the pilot.
    if (session.meta->Player()) session.pilot->BeforeFrame();
}

}  // namespace Gorvex::App
