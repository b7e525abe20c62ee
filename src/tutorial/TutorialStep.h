#pragma once
// The steps the tutorial driver runs. A linear step is one link of the ordered chain; a
// free step runs beside the chain from the level's start until it finishes on its own.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace Tessaloom::Gorvex::Tutorial {

class Tutorial;

class TutorialStep : public Engine::Component {
public:
    // The driver's reference; null until set up.
    Tutorial* GetTutorial() const { return tutorial.Get(); }

    virtual std::int32_t Id() const { return id; }
    virtual void Setup(Tutorial& driver, std::int32_t stepId);
    virtual void Setup(Tutorial& driver);
    virtual void StartStep() {}
    // Removes the step's whole object.
    virtual void Dispose();
    virtual void StopStep() {}

protected:
    // The driver, which outlives every step; raises when the step was never set up.
    Tutorial& Driver() const;

private:
    Engine::Ref<Tutorial> tutorial;
    std::int32_t id = 0;
};

class LinearTutorialStep : public TutorialStep {
public:
    struct Flags {
        bool isSaved = false;
        bool isIgnoreInProgress = false;
        bool isAnalyticReport = false;
        std::string analyticsEventName;
        // Shown by the driver as the step starts: what the step waits for; -1 for none.
        std::int32_t waitMessage = -1;
    };

    bool IsSaved() const { return flags.isSaved; }
    bool IsIgnoreInProgress() const { return flags.isIgnoreInProgress; }
    bool IsAnalyticReport() const { return flags.isAnalyticReport; }
    const std::string& AnalyticsEventName() const { return flags.analyticsEventName; }
    std::int32_t WaitMessage() const { return flags.waitMessage; }
    void SetFlags(Flags value) { flags = std::move(value); }

    // Finishing: the driver disposes the step and starts the next one.
    void StopStep() override;

private:
    Flags flags;
};

class FreeTutorialStep : public TutorialStep {
public:
    using TutorialStep::Setup;
    // `savedIds` lists the finished free steps; null in a fresh save.
    virtual void Setup(Tutorial& driver, std::int32_t stepId, const std::vector<std::int32_t>* savedIds);
    void StopStep() override;
};

}  // namespace Tessaloom::Gorvex::Tutorial
