#pragma once
// One game played by the autopilot without a display: the content and saves of the options,
// the scene on a virtual clock that follows game time, and the pilot that drives its input.
// `gorvex sim` runs it second by second; the frame benchmarks time its frames one by one.
#include <cstdint>
#include <memory>
#include <optional>

#include "app/HeadlessRunner.h"
#include "app/Options.h"
#include "autopilot/Autopilot.h"
#include "content/Game.h"
#include "controller/Meta.h"
#include "engine/time/Clock.h"
#include "engine/core/Log.h"
#include "engine/platform/FrameLoop.h"
#include "engine/platform/NullPlatform.h"
#include "engine/scene/Scene.h"

namespace Gorvex::App {

class SimSession {
public:
    // 2026-01-01T09:00:00Z, where a simulation starts unless the options say otherwise.
    static constexpr std::int64_t kDefaultStartUtcTicks =
        Engine::kUnixEpochTicks + 1767258000LL * Engine::kTicksPerSecond;

    // Loads the content and opens the saves of the options and builds the game on them.
    // Bad content or a store that cannot open is logged and gives nullptr (exit code in
    // `failureCode`: usage for bad content, failure for the store).
    static std::unique_ptr<SimSession> Open(const Options& options, int& failureCode);
    ~SimSession();
    SimSession(const SimSession&) = delete;
    SimSession& operator=(const SimSession&) = delete;

    // One fixed step of the session's frame loop: the pilot reads the world and sets the
    // touches, then the frame runs.
    void Frame() { loop->Step(); }
    // The headless frame loop the session's frames run on, the pilot one of its observers.
    Engine::FrameLoop& Loop() { return *loop; }
    double Step() const { return step; }
    std::int64_t StartTicks() const { return startTicks; }

    const LoadedContent& Content() const { return content; }
    Tessaloom::Gorvex::Controller::GameContext& Game() { return *game; }
    Engine::Scene& Scene() { return *scene; }
    Tessaloom::Gorvex::Meta::Meta& Meta() { return *meta; }
    Tessaloom::Gorvex::Autopilot::Autopilot& Pilot() { return *pilot; }
    // Everything logged since the game was built (or since it was last cleared).
    Engine::Log::Capture& Log() { return *log; }

private:
    SimSession(const Options& options, LoadedContent content);

    LoadedContent content;
    double step;
    std::int64_t startTicks;
    // The clock and the game outlive the scene: the game saves as the scene ends.
    std::unique_ptr<Engine::VirtualClock> clock;
    std::optional<Tessaloom::Gorvex::Controller::GameContext> game;
    std::unique_ptr<Engine::Scene> scene;
    std::optional<Engine::Log::Capture> log;
    Tessaloom::Gorvex::Meta::Meta* meta = nullptr;
    std::unique_ptr<Tessaloom::Gorvex::Autopilot::Autopilot> pilot;

    // Lets the pilot set the frame's touches, once the game has a player to steer.
    class PilotInput final : public Engine::FrameObserver {
    public:
        explicit PilotInput(SimSession& session) : session(session) {}
        void OnInput(Engine::FrameLoop&) override;

    private:
        SimSession& session;
    };
    Engine::NullPlatform platform;
    PilotInput pilotInput{*this};
    std::unique_ptr<Engine::FrameLoop> loop;
};

}  // namespace Gorvex::App
