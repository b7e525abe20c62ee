#pragma once
// What `gorvex sim` adds to the frame loop of its session: the time each activity of the pilot
// took, and once a game second the sample for the report, the invariants (the first that fails
// ends the run), the trace (GORVEX_SIM_TRACE), a line a game minute and the progress bar; after
// the run, the summary line.
#include <cstdint>
#include <memory>

#include "app/SimReport.h"
#include "app/SimSession.h"
#include "engine/platform/FrameLoop.h"

namespace Gorvex::App {

class SimProbe {
public:
    // Fills `record`; keeps every second's sample only when `keepSamples` (a report or a
    // batch's record wants them: a day's run would otherwise hold one a second).
    SimProbe(SimSession& session, SimRecord& record, std::int32_t tutorialSteps, double minutes, bool keepSamples);
    ~SimProbe();
    SimProbe(const SimProbe&) = delete;
    SimProbe& operator=(const SimProbe&) = delete;

    Engine::FrameObserver& Observer();
    std::int64_t FramesPerSecond() const;
    // After the run: the invariants once more, the "SIM done" line, the time of each activity.
    void Summarise(double wallSeconds);

private:
    class Impl;
    std::unique_ptr<Impl> impl;
};

}  // namespace Gorvex::App
