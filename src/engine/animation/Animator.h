#pragma once
// Animation state machines: a controller (plain data, shared by every animator
// that plays it) and the Animator component that runs one. Models are posed
// procedurally from the current state and its normalised time, so there are no
// clips here, only their lengths and the events placed in them.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Event.h"
#include "engine/scene/Scene.h"

namespace Engine {

enum class AnimatorParameterType : std::uint8_t { Float, Int, Bool, Trigger };

struct AnimatorParameter {
    std::string name;
    int nameHash = 0;
    AnimatorParameterType type = AnimatorParameterType::Bool;
    float defaultFloat = 0;
    int defaultInt = 0;
    bool defaultBool = false;
};

// If / IfNot test bools and triggers; Greater / Less floats and ints; Equals / NotEqual ints.
enum class AnimatorConditionMode : std::uint8_t { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
    int parameter = -1;  // index into the controller's parameters
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0;
};

struct AnimatorTransition {
    int destination = -1;  // index into the controller's states
    std::vector<AnimatorCondition> conditions;  // all must hold
    bool hasExitTime = false;
    float exitTime = 1;  // normalised time of the source state
    // Any-state transitions only: also taken while already in the destination.
    bool canTransitionToSelf = false;
};

// A call placed in a state's clip. Handlers are found by function name.
struct AnimationEvent {
    float time = 0;  // normalised, in [0, 1]
    std::string function;
    std::string stringParameter;
    float floatParameter = 0;
    int intParameter = 0;
};

struct AnimatorState {
    std::string name;
    int nameHash = 0;
    float length = 1;          // seconds of the clip at speed 1
    float speed = 1;
    int speedParameter = -1;   // a float parameter multiplying the speed, or -1
    bool loop = false;
    std::vector<AnimationEvent> events;  // sorted by time
    std::vector<AnimatorTransition> transitions;  // tried in order
};

struct AnimatorController {
    std::string name;
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> anyStateTransitions;  // tried before the current state's
    int defaultState = 0;

    int FindParameter(int nameHash) const;  // index or -1
    int FindState(int nameHash) const;      // index or -1
};

// Builds and checks a controller. State calls refine the last State(), condition
// calls the last transition; names may refer to states declared later.
//
//   auto avatar = AnimatorControllerBuilder("Avatar")
//       .Trigger("Run").Trigger("Idle").Float("AttackSpeed", 1)
//       .State("Idle", 1.0f).Loop()
//       .State("Run", 0.6f).Loop().FireEvent(0.25f, "FootStep").FireEvent(0.75f, "FootStep")
//       .Transition("Idle", "Run").When("Run")
//       .Transition("Run", "Idle").When("Idle")
//       .Build();
class AnimatorControllerBuilder {
public:
    explicit AnimatorControllerBuilder(std::string name = {});

    AnimatorControllerBuilder& Float(std::string name, float value = 0);
    AnimatorControllerBuilder& Int(std::string name, int value = 0);
    AnimatorControllerBuilder& Bool(std::string name, bool value = false);
    AnimatorControllerBuilder& Trigger(std::string name);

    // The first state declared is the default unless Default() picks another.
    AnimatorControllerBuilder& State(std::string name, float lengthSeconds);
    AnimatorControllerBuilder& Loop(bool value = true);
    AnimatorControllerBuilder& Speed(float value);
    AnimatorControllerBuilder& SpeedParameter(std::string floatParameter);
    AnimatorControllerBuilder& Default();
    AnimatorControllerBuilder& FireEvent(float normalizedTime, std::string function, std::string stringParameter = {},
                                         float floatParameter = 0, int intParameter = 0);
    AnimatorControllerBuilder& FireEventAtSeconds(float seconds, std::string function, std::string stringParameter = {});

    AnimatorControllerBuilder& Transition(std::string from, std::string to);
    AnimatorControllerBuilder& AnyState(std::string to);
    AnimatorControllerBuilder& When(std::string parameter);     // bool true, or trigger set
    AnimatorControllerBuilder& WhenNot(std::string parameter);  // bool false
    AnimatorControllerBuilder& WhenGreater(std::string parameter, float threshold);
    AnimatorControllerBuilder& WhenLess(std::string parameter, float threshold);
    AnimatorControllerBuilder& WhenEquals(std::string parameter, int value);
    AnimatorControllerBuilder& WhenNotEquals(std::string parameter, int value);
    AnimatorControllerBuilder& ExitTime(float normalizedTime = 1);
    AnimatorControllerBuilder& ToSelf(bool value = true);

    // Throws ArgumentException naming the controller, the item and the fix.
    std::shared_ptr<const AnimatorController> Build() const;

private:
    struct PendingCondition {
        std::string parameter;
        AnimatorConditionMode mode;
        float threshold;
    };
    struct PendingTransition {
        std::string from;  // empty: any state
        std::string to;
        std::vector<PendingCondition> conditions;
        bool hasExitTime = false;
        float exitTime = 1;
        bool toSelf = false;
    };
    struct PendingEvent {
        AnimationEvent event;
        bool inSeconds = false;
    };
    struct PendingState {
        AnimatorState state;
        std::string speedParameter;
        std::vector<PendingEvent> events;
    };

    AnimatorControllerBuilder& Parameter(std::string name, AnimatorParameterType type, float f, int i, bool b);
    AnimatorControllerBuilder& Condition(std::string parameter, AnimatorConditionMode mode, float threshold);
    PendingState& CurrentState(const char* call);
    PendingTransition& CurrentTransition(const char* call);

    std::string name;
    std::vector<AnimatorParameter> parameters;
    std::vector<PendingState> states;
    std::vector<PendingTransition> transitions;
    int defaultState = 0;
    enum class Last { None, State, Transition } last = Last::None;
};

// What the renderer and game code read of the state being played.
struct AnimatorStateInfo {
    int nameHash = 0;
    std::string_view name;
    float normalizedTime = 0;  // grows past 1; loops count whole cycles
    float length = 0;          // seconds the state takes at its current speed
    float speed = 0;           // effective speed (state x parameter x animator)
    bool loop = false;
};

// Runs a controller. The scene's AnimatorSystem steps every enabled animator
// once a frame, after updates, routines and tweens, so parameters set anywhere
// in the frame's updates take effect in the same frame. One step:
//   1. on (re)start, fire the events at time 0 of the state entered;
//   2. advance the state by dt x speed, firing each event the step passes,
//      once per loop;
//   3. take the first transition that holds (any-state first, then the state's
//      own, in order), consume the triggers it tested, enter its destination at
//      time 0 and fire that state's events at time 0.
// Transitions are instant; speeds below zero count as zero.
class Animator final : public Component {
public:
    using EventHandler = std::function<void(const AnimationEvent&)>;

    Animator() = default;
    explicit Animator(std::shared_ptr<const AnimatorController> controller);

    // The id a parameter or state is looked up by (32-bit FNV-1a of the name).
    static int StringToHash(std::string_view name);

    const AnimatorController* Controller() const { return controller.get(); }
    // Restarts in the default state with every parameter at its default.
    void SetController(std::shared_ptr<const AnimatorController> value);

    // --- parameters; an unknown id or a type mismatch logs a warning once and changes nothing
    void SetTrigger(int id);
    void SetTrigger(std::string_view name) { SetTrigger(StringToHash(name)); }
    void ResetTrigger(int id);
    void ResetTrigger(std::string_view name) { ResetTrigger(StringToHash(name)); }
    void SetBool(int id, bool value);
    void SetBool(std::string_view name, bool value) { SetBool(StringToHash(name), value); }
    bool GetBool(int id) const;
    bool GetBool(std::string_view name) const { return GetBool(StringToHash(name)); }
    void SetFloat(int id, float value);
    void SetFloat(std::string_view name, float value) { SetFloat(StringToHash(name), value); }
    float GetFloat(int id) const;
    float GetFloat(std::string_view name) const { return GetFloat(StringToHash(name)); }
    void SetInteger(int id, int value);
    void SetInteger(std::string_view name, int value) { SetInteger(StringToHash(name), value); }
    int GetInteger(int id) const;
    int GetInteger(std::string_view name) const { return GetInteger(StringToHash(name)); }
    bool HasParameter(int id) const;

    // Overall speed multiplier (1 by default).
    float Speed() const { return speed; }
    void SetSpeed(float value) { speed = value; }

    // --- the state being played
    AnimatorStateInfo GetCurrentStateInfo() const;
    int CurrentStateHash() const;
    std::string_view CurrentStateName() const;
    float NormalizedTime() const;
    // Seconds the current state takes at its current speed (its clip length
    // while its speed is zero).
    float CurrentStateLength() const;
    bool IsInState(int stateHash) const { return CurrentStateHash() == stateHash && controller; }
    bool IsInState(std::string_view name) const { return IsInState(StringToHash(name)); }
    // Jumps to a state; an unknown one logs a warning. Events at the start time fire in the next step.
    void Play(int stateHash, float normalizedTime = 0);
    void Play(std::string_view name, float normalizedTime = 0) { Play(StringToHash(name), normalizedTime); }
    // Back to the default state and parameter defaults.
    void Rebind();
    // Re-enabling restarts the controller unless this is set (off by default).
    void SetKeepStateOnDisable(bool value) { keepStateOnDisable = value; }

    // --- events
    // The handlers of the events named `function`, called in the order they were added, each
    // inside the frame's guard. Like any Event's listeners they end with a Subscription, with
    // their owner (Add(owner, ...): the usual form for a handler that calls into a component),
    // or with the animator (AddUnowned). A handler that jumps to another state, or disables the
    // animator, stops the event's remaining handlers.
    Event<const AnimationEvent&>& OnEvent(std::string_view function);
    // Raised for every event, after its named handlers.
    Event<const AnimationEvent&>& AnyEvent() { return anyEvent; }

    // One step of dt seconds of game time; the scene's AnimatorSystem calls it.
    void Step(float dt);

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class AnimatorSystem;

    struct Value {
        float f = 0;
        int i = 0;
        bool b = false;
    };
    struct NamedEvent {
        std::string function;
        Event<const AnimationEvent&> handlers;
    };

    const AnimatorParameter* Lookup(int id, AnimatorParameterType type, const char* operation, Value** value);
    const AnimatorParameter* Lookup(int id, AnimatorParameterType type, const char* operation,
                                    const Value** value) const;
    void WarnOnce(int key, const std::string& message) const;
    void Restart();
    void Enter(int state, double clipTime);
    double EffectiveSpeed(const AnimatorState& state) const;
    bool Holds(const AnimatorTransition& transition, const AnimatorState& state, double before) const;
    const AnimatorTransition* ChooseTransition(double before) const;
    // Fires the state's events with clip time in (from, to], or [from, to] when inclusive.
    bool FireEvents(const AnimatorState& state, double from, double to, bool inclusive);
    bool Fire(const AnimationEvent& event);

    std::shared_ptr<const AnimatorController> controller;
    std::vector<Value> values;
    int current = 0;
    double clipTime = 0;  // seconds into the current state's clip (loops keep counting)
    bool startPending = true;  // events at the entry time fire at the next step
    float speed = 1;
    bool keepStateOnDisable = false;
    std::uint64_t generation = 0;  // bumped by every jump, so a step notices a handler's

    // Each in its own allocation: a handler may add one while its own event is raised.
    std::vector<std::unique_ptr<NamedEvent>> namedEvents;
    Event<const AnimationEvent&> anyEvent;
    mutable std::vector<int> warned;
    class AnimatorSystem* system = nullptr;
    int systemIndex = -1;
};

// Steps the scene's enabled animators once a frame (see Animator).
class AnimatorSystem final : public SceneService {
public:
    explicit AnimatorSystem(Scene& scene) : scene(scene) {}
    ~AnimatorSystem() override;
    void AfterMovement() override;
    std::size_t Count() const { return live; }

private:
    friend class Animator;
    void Add(Animator& animator);
    void Remove(Animator& animator);

    Scene& scene;
    std::vector<Animator*> animators;  // removals leave a hole, compacted after the pass
    std::size_t live = 0;
};

}  // namespace Engine
