/*
 * Component members that need the full scene types; calls go through the owner, so apart from
 * SetEnabled and ForgetRoutine they require an attached component.
 */
#include "engine/scene/Component.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"

namespace Engine {

Transform& Component::transform() const { return owner->transform(); }
Scene& Component::scene() const { return owner->scene(); }

// Before the component is attached only the flag is stored; afterwards the scene is told of each
// real change.
void Component::SetEnabled(bool value) {
    if (enabled == value) return;
    enabled = value;
    if (owner) owner->scene().SyncComponent(*this);
}

RoutineHandle Component::StartRoutine(Routine routine) {
    if (!owner->ActiveInHierarchy() || destroyRequested) {
        Log::Error("Routine couldn't be started because the object '" + owner->Name() + "' is inactive.");
        return {};
    }
    return owner->scene().Routines().Start(std::move(routine), this);
}

void Component::StopAllRoutines() { owner->scene().Routines().StopOwned(this); }

// Removes the entry without stopping the routine; an unknown state changes nothing.
void Component::ForgetRoutine(RoutineState* state) {
    routines.erase(std::remove(routines.begin(), routines.end(), state), routines.end());
}

}  // namespace Engine
