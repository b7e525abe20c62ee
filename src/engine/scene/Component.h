#pragma once
#include <vector>

#include "engine/scene/Object.h"
#include "engine/scene/Routine.h"

namespace Engine {

class Collider;
class Scene;
class SceneObject;
class Transform;

// Behaviour attached to a scene object. The scene calls, in order: Awake once when
// the object is first active, OnEnable each time it becomes active and enabled,
// Start once before its first Update, Update each frame, LateUpdate after every
// Update and routine of the frame, OnDisable, and OnDestroy when destroyed.
// A component that does not override Update or LateUpdate costs nothing per frame.
class Component : public Object {
public:
    Component() = default;
    ~Component() override = default;

    SceneObject& sceneObject() const { return *owner; }
    // On an object yet (a component is made before it is added to one).
    bool Attached() const { return owner != nullptr; }
    Engine::Transform& transform() const;
    Engine::Scene& scene() const;

    bool Enabled() const { return enabled; }
    void SetEnabled(bool value);
    // Enabled, and its object active in the hierarchy.
    bool IsActiveAndEnabled() const { return enabledState; }

    // Runs a routine owned by this component; it stops when the object is
    // deactivated or destroyed. Starting one on an inactive object logs an error.
    RoutineHandle StartRoutine(Routine routine);
    void StopAllRoutines();

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() { wantsUpdate = false; }
    virtual void LateUpdate() { wantsLateUpdate = false; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnApplicationPause(bool /*paused*/) {}

    // Scheduler bookkeeping of the routines this component owns.
    void RememberRoutine(RoutineState* state) { routines.push_back(state); }
    void ForgetRoutine(RoutineState* state);
    std::vector<RoutineState*> TakeRoutines() { return std::move(routines); }

private:
    friend class Scene;
    friend class SceneObject;

    SceneObject* owner = nullptr;
    bool enabled = true;
    bool enabledState = false;  // OnEnable called and OnDisable not yet
    bool awoken = false;
    bool started = false;
    bool queuedForStart = false;
    bool destroyRequested = false;
    bool wantsUpdate = true;  // cleared by the base Update: not overridden
    bool wantsLateUpdate = true;
    int updateIndex = -1;
    int lateUpdateIndex = -1;
    int typeSlot = -1;       // its exact type's list in the scene's registry
    int registryIndex = -1;  // its place in that list
    std::vector<RoutineState*> routines;
};

}  // namespace Engine
