/*
 * Ties a step to its driver and sends its finish back there: linear steps through CompleteStep,
 * free ones through CompleteFreeStep, both raising if no Setup has run.
 */
#include "tutorial/TutorialStep.h"

#include "engine/core/Exceptions.h"
#include "engine/scene/Scene.h"
#include "tutorial/Tutorial.h"

namespace Tessaloom::Gorvex::Tutorial {

void TutorialStep::Setup(Tutorial& driver, std::int32_t stepId) {
    // This call is virtual, so a derived Setup(driver) runs before the id is stored and still sees
    // the old one, 0 for a new step.
    Setup(driver);
    id = stepId;
}

void TutorialStep::Setup(Tutorial& driver) { tutorial = &driver; }

void TutorialStep::Dispose() { scene().Destroy(sceneObject()); }

Tutorial& TutorialStep::Driver() const {
    if (!tutorial)
        throw Engine::InvalidOperationException("The tutorial step " + sceneObject().Name() +
                                                " runs without its driver: set it up first.");
    return *tutorial;
}

void LinearTutorialStep::StopStep() { Driver().CompleteStep(*this); }

void FreeTutorialStep::Setup(Tutorial& driver, std::int32_t stepId, const std::vector<std::int32_t>* /*savedIds*/) {
    TutorialStep::Setup(driver, stepId);
}

void FreeTutorialStep::StopStep() { Driver().CompleteFreeStep(*this, true); }

}  // namespace Tessaloom::Gorvex::Tutorial
