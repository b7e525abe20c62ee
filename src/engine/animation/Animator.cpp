/*
 * Plays animation state machines: timed states with events, joined by transitions that test
 * parameters. A builder records the description by name, and its Build checks it and turns names
 * into indices inside a shared, read-only controller. An Animator keeps its own parameter values,
 * current state and clip time for such a controller, so several can share one. The system steps
 * the enabled animators once per pass, and a step fires the events passed, then takes at most one
 * transition. Entering a state or restarting raises a generation counter, which is how event
 * firing notices that a handler has changed the state under it.
 */
#include "engine/animation/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Exceptions.h"
#include "engine/scene/Guard.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"

namespace Engine {
namespace {

// Clip-time slack, in seconds, so that an event or exit time reached by a sum
// of float frame steps (60 x 1/60 lands a hair either side of 1) counts in the
// frame that reaches it, and never in two.
constexpr double kSlack = 1e-5;
// A step spanning more loops than this (a paused game resuming) fires only the last ones.
constexpr double kMaxLoopsPerStep = 1000;

// The switch has no default, so a compiler can point out a newly added type that is not handled;
// the "?" is reached only by a value outside the enumeration.
const char* TypeName(AnimatorParameterType type) {
    switch (type) {
        case AnimatorParameterType::Float: return "Float";
        case AnimatorParameterType::Int: return "Int";
        case AnimatorParameterType::Bool: return "Bool";
        case AnimatorParameterType::Trigger: return "Trigger";
    }
    return "?";
}

// Gives the builder method's name rather than the enumerator's, because the text goes into error
// messages that tell the caller which call to correct.
const char* ModeName(AnimatorConditionMode mode) {
    switch (mode) {
        case AnimatorConditionMode::If: return "When";
        case AnimatorConditionMode::IfNot: return "WhenNot";
        case AnimatorConditionMode::Greater: return "WhenGreater";
        case AnimatorConditionMode::Less: return "WhenLess";
        case AnimatorConditionMode::Equals: return "WhenEquals";
        case AnimatorConditionMode::NotEqual: return "WhenNotEquals";
    }
    return "?";
}

// Decides which tests a parameter type allows; Build rejects the others. Floats have no equality
// test, and a trigger can only be tested for being set.
bool ModeFits(AnimatorConditionMode mode, AnimatorParameterType type) {
    using M = AnimatorConditionMode;
    using T = AnimatorParameterType;
    switch (type) {
        case T::Trigger: return mode == M::If;
        case T::Bool: return mode == M::If || mode == M::IfNot;
        case T::Float: return mode == M::Greater || mode == M::Less;
        case T::Int: return mode == M::Greater || mode == M::Less || mode == M::Equals || mode == M::NotEqual;
    }
    return false;
}

}  // namespace

// ---------------------------------------------------------------- controller

int AnimatorController::FindParameter(int nameHash) const {
    // Gives the position in the parameter list, which is also the position of the value in each
    // Animator. Build refuses equal hashes, so there is at most one match.
    for (std::size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].nameHash == nameHash) return static_cast<int>(i);
    return -1;
}

// Build also calls this on a half-filled controller, where it sees only the states added so far;
// that is how a repeated state name is found.
int AnimatorController::FindState(int nameHash) const {
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].nameHash == nameHash) return static_cast<int>(i);
    return -1;
}

// ---------------------------------------------------------------- builder

AnimatorControllerBuilder::AnimatorControllerBuilder(std::string name) : name(std::move(name)) {}

AnimatorControllerBuilder& AnimatorControllerBuilder::Parameter(std::string parameterName, AnimatorParameterType type,
                                                                float f, int i, bool b) {
    AnimatorParameter p;
    // The hash has to be taken before the name is moved away on the next line.
    p.nameHash = Animator::StringToHash(parameterName);
    p.name = std::move(parameterName);
    p.type = type;
    p.defaultFloat = f;
    p.defaultInt = i;
    p.defaultBool = b;
    parameters.push_back(std::move(p));
    return *this;
}

AnimatorControllerBuilder& AnimatorControllerBuilder::Float(std::string n, float value) {
    return Parameter(std::move(n), AnimatorParameterType::Float, value, 0, false);
}
AnimatorControllerBuilder& AnimatorControllerBuilder::Int(std::string n, int value) {
    return Parameter(std::move(n), AnimatorParameterType::Int, 0, value, false);
}
AnimatorControllerBuilder& AnimatorControllerBuilder::Bool(std::string n, bool value) {
    return Parameter(std::move(n), AnimatorParameterType::Bool, 0, 0, value);
}
AnimatorControllerBuilder& AnimatorControllerBuilder::Trigger(std::string n) {
    return Parameter(std::move(n), AnimatorParameterType::Trigger, 0, 0, false);
}

// Refining calls apply to the state added last, and `last` proves that no transition was started
// since. Declaring a parameter does not change `last`, so it may stand between State() and its
// refinements. The reference is into a vector and holds only until the next State().
AnimatorControllerBuilder::PendingState& AnimatorControllerBuilder::CurrentState(const char* call) {
    if (last != Last::State)
        throw InvalidOperationException(std::string("Animator controller '") + name + "': " + call +
                                        "() refines a state; call it right after State()");
    return states.back();
}

// The same guard for transitions. Conditions pass the name from ModeName, so the message quotes
// the call the user actually wrote.
AnimatorControllerBuilder::PendingTransition& AnimatorControllerBuilder::CurrentTransition(const char* call) {
    if (last != Last::Transition)
        throw InvalidOperationException(std::string("Animator controller '") + name + "': " + call +
                                        "() refines a transition; call it right after Transition() or AnyState()");
    return transitions.back();
}

AnimatorControllerBuilder& AnimatorControllerBuilder::State(std::string stateName, float lengthSeconds) {
    PendingState s;
    s.state.nameHash = Animator::StringToHash(stateName);
    s.state.name = std::move(stateName);
    // Not checked here; Build rejects a length that is not above 0.
    s.state.length = lengthSeconds;
    states.push_back(std::move(s));
    last = Last::State;
    return *this;
}

AnimatorControllerBuilder& AnimatorControllerBuilder::Loop(bool value) {
    CurrentState("Loop").state.loop = value;
    return *this;
}

AnimatorControllerBuilder& AnimatorControllerBuilder::Speed(float value) {
    CurrentState("Speed").state.speed = value;
    return *this;
}

AnimatorControllerBuilder& AnimatorControllerBuilder::SpeedParameter(std::string floatParameter) {
    CurrentState("SpeedParameter").speedParameter = std::move(floatParameter);
    return *this;
}

AnimatorControllerBuilder& AnimatorControllerBuilder::Default() {
    CurrentState("Default");
    // Stored as an index, so calling it for a later state replaces the earlier choice.
    defaultState = static_cast<int>(states.size()) - 1;
    return *this;
}

AnimatorControllerBuilder& AnimatorControllerBuilder::FireEvent(float normalizedTime, std::string function,
                                                                std::string stringParameter, float floatParameter,
                                                                int intParameter) {
    PendingEvent e;
    e.event.time = normalizedTime;
    e.event.function = std::move(function);
    e.event.stringParameter = std::move(stringParameter);
    e.event.floatParameter = floatParameter;
    e.event.intParameter = intParameter;
    CurrentState("FireEvent").events.push_back(std::move(e));
    return *this;
}

AnimatorControllerBuilder& AnimatorControllerBuilder::FireEventAtSeconds(float seconds, std::string function,
                                                                         std::string stringParameter) {
    PendingEvent e;
    // Kept in seconds until Build divides by the state's length: 0.5 s in a clip of 2 s becomes
    // 0.25.
    e.event.time = seconds;
    e.event.function = std::move(function);
    e.event.stringParameter = std::move(stringParameter);
    e.inSeconds = true;
    CurrentState("FireEventAtSeconds").events.push_back(std::move(e));
    return *this;
}

AnimatorControllerBuilder& AnimatorControllerBuilder::Transition(std::string from, std::string to) {
    PendingTransition t;
    t.from = std::move(from);
    t.to = std::move(to);
    transitions.push_back(std::move(t));
    last = Last::Transition;
    // An empty source is how AnyState marks its transitions, so letting one through here would
    // silently make the transition apply to every state. The message reads the stored copy because
    // the arguments have been moved from.
    if (transitions.back().from.empty())
        throw ArgumentException("Animator controller '" + name + "': a transition needs a source state; use AnyState('" +
                                transitions.back().to + "') for one from every state");
    return *this;
}

AnimatorControllerBuilder& AnimatorControllerBuilder::AnyState(std::string to) {
    // `from` stays empty, which Build reads as "from any state".
    PendingTransition t;
    t.to = std::move(to);
    transitions.push_back(std::move(t));
    last = Last::Transition;
    return *this;
}

// Conditions added to one transition must all hold together; alternatives need a transition each.
AnimatorControllerBuilder& AnimatorControllerBuilder::Condition(std::string parameter, AnimatorConditionMode mode,
                                                                float threshold) {
    CurrentTransition(ModeName(mode)).conditions.push_back({std::move(parameter), mode, threshold});
    return *this;
}

AnimatorControllerBuilder& AnimatorControllerBuilder::When(std::string p) {
    return Condition(std::move(p), AnimatorConditionMode::If, 0);
}
AnimatorControllerBuilder& AnimatorControllerBuilder::WhenNot(std::string p) {
    return Condition(std::move(p), AnimatorConditionMode::IfNot, 0);
}
AnimatorControllerBuilder& AnimatorControllerBuilder::WhenGreater(std::string p, float threshold) {
    return Condition(std::move(p), AnimatorConditionMode::Greater, threshold);
}
AnimatorControllerBuilder& AnimatorControllerBuilder::WhenLess(std::string p, float threshold) {
    return Condition(std::move(p), AnimatorConditionMode::Less, threshold);
}
// The number travels as the float threshold and is cast back to int when tested. Whole numbers up
// to 16777216 come through that exactly.
AnimatorControllerBuilder& AnimatorControllerBuilder::WhenEquals(std::string p, int value) {
    return Condition(std::move(p), AnimatorConditionMode::Equals, static_cast<float>(value));
}
AnimatorControllerBuilder& AnimatorControllerBuilder::WhenNotEquals(std::string p, int value) {
    return Condition(std::move(p), AnimatorConditionMode::NotEqual, static_cast<float>(value));
}

AnimatorControllerBuilder& AnimatorControllerBuilder::ExitTime(float normalizedTime) {
    PendingTransition& t = CurrentTransition("ExitTime");
    t.hasExitTime = true;
    t.exitTime = normalizedTime;
    return *this;
}

// Matters only for transitions from any state; one declared from a named state back to itself is
// taken regardless.
AnimatorControllerBuilder& AnimatorControllerBuilder::ToSelf(bool value) {
    CurrentTransition("ToSelf").toSelf = value;
    return *this;
}

// Checks parameters first, then states, then transitions, since each part refers to the ones
// before it. The first problem throws. The builder itself is not changed, so it can be extended
// and built again.
std::shared_ptr<const AnimatorController> AnimatorControllerBuilder::Build() const {
    const std::string where = "Animator controller '" + name + "': ";
    // Always throws, and the code after each call relies on that: indices found to be negative are
    // never used further down.
    auto fail = [&](const std::string& message) { throw ArgumentException(where + message); };
    auto c = std::make_shared<AnimatorController>();
    c->name = name;
    c->parameters = parameters;
    // Compares hashes rather than names, because at run time a parameter is known only by its
    // hash. Two different names with the same hash are therefore refused too.
    for (std::size_t i = 0; i < parameters.size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
            if (parameters[i].nameHash == parameters[j].nameHash)
                fail("the parameter '" + parameters[i].name + "' is declared twice (or its id collides with '" +
                     parameters[j].name + "'); give it another name");
    if (states.empty()) fail("it has no states; add one with State()");

    for (const PendingState& pending : states) {
        AnimatorState s = pending.state;
        const std::string what = "state '" + s.name + "'";
        if (c->FindState(s.nameHash) >= 0) fail(what + " is declared twice; give it another name");
        // Written as a negation so that NaN is refused along with zero and negative lengths. Later
        // code divides by the length without checking it again.
        if (!(s.length > 0)) fail(what + " has length " + std::to_string(s.length) + "; lengths are seconds above 0");
        if (!(s.speed >= 0)) fail(what + " has a negative speed; play a reversed clip as a state of its own");
        if (!pending.speedParameter.empty()) {
            // The index is tested before it is used to read the type, so an unknown name and a
            // parameter of the wrong type end in the same message.
            s.speedParameter = c->FindParameter(Animator::StringToHash(pending.speedParameter));
            if (s.speedParameter < 0 || c->parameters[static_cast<std::size_t>(s.speedParameter)].type !=
                                            AnimatorParameterType::Float)
                fail(what + " takes its speed from '" + pending.speedParameter +
                     "', which is no float parameter; declare it with Float()");
        }
        for (const PendingEvent& e : pending.events) {
            AnimationEvent event = e.event;
            // From here on event times are fractions of the clip, whichever way they were
            // declared.
            if (e.inSeconds) event.time = e.event.time / s.length;
            if (!(event.time >= 0 && event.time <= 1))
                fail(what + " places the event '" + event.function + "' outside its clip (" +
                     std::to_string(e.event.time) + (e.inSeconds ? " s" : "") + "); times run from 0 to the length");
            if (event.function.empty()) fail(what + " has an event without a function name");
            s.events.push_back(std::move(event));
        }
        // FireEvents walks the list in order, so it has to be sorted by time. The stable sort
        // keeps events at the same time in the order they were declared.
        std::stable_sort(s.events.begin(), s.events.end(),
                         [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
        c->states.push_back(std::move(s));
    }
    // The builder's index stays valid because the states were copied over in the same order.
    c->defaultState = defaultState;

    for (const PendingTransition& pending : transitions) {
        const std::string what = "the transition from " + (pending.from.empty() ? "any state" : "'" + pending.from + "'") +
                                 " to '" + pending.to + "'";
        AnimatorTransition t;
        // Looked up after all the states are in place, so a transition may name a state that was
        // declared after it.
        t.destination = c->FindState(Animator::StringToHash(pending.to));
        if (t.destination < 0) fail(what + " names no declared state '" + pending.to + "'; declare it with State()");
        // -1 stands for "any state" and decides below which list the transition joins.
        int source = -1;
        if (!pending.from.empty()) {
            source = c->FindState(Animator::StringToHash(pending.from));
            if (source < 0) fail(what + " names no declared state '" + pending.from + "'; declare it with State()");
        }
        for (const PendingCondition& pc : pending.conditions) {
            AnimatorCondition condition;
            condition.parameter = c->FindParameter(Animator::StringToHash(pc.parameter));
            condition.mode = pc.mode;
            condition.threshold = pc.threshold;
            if (condition.parameter < 0)
                fail(what + " tests '" + pc.parameter +
                     "', which is not declared; declare it with Trigger(), Bool(), Float() or Int()");
            const AnimatorParameter& p = c->parameters[static_cast<std::size_t>(condition.parameter)];
            if (!ModeFits(pc.mode, p.type))
                fail(what + " tests the " + TypeName(p.type) + " '" + p.name + "' with " + ModeName(pc.mode) +
                     "(); triggers take When(), bools When() or WhenNot(), floats WhenGreater() or WhenLess()");
            t.conditions.push_back(condition);
        }
        t.hasExitTime = pending.hasExitTime;
        t.exitTime = pending.exitTime;
        t.canTransitionToSelf = pending.toSelf;
        if (t.hasExitTime && !(t.exitTime >= 0)) fail(what + " has a negative exit time");
        // An exit time alone is enough and so is a condition alone; an exit time of 0 counts as
        // having one.
        if (!t.hasExitTime && t.conditions.empty())
            fail(what + " has neither a condition nor an exit time, so it would be taken at every step; add When...() "
                        "or ExitTime()");
        if (source < 0) c->anyStateTransitions.push_back(std::move(t));
        else c->states[static_cast<std::size_t>(source)].transitions.push_back(std::move(t));
    }
    return c;
}

// ---------------------------------------------------------------- animator

Animator::Animator(std::shared_ptr<const AnimatorController> value) { SetController(std::move(value)); }

// 32-bit FNV-1a: each byte is mixed in by XOR and then multiplied by the prime. Reading bytes as
// unsigned keeps those above 127 from being sign-extended. The cast to int means that ids can be
// negative, so a negative id is not an error.
int Animator::StringToHash(std::string_view text) {
    std::uint32_t hash = 2166136261u;
    for (unsigned char ch : text) {
        hash ^= ch;
        hash *= 16777619u;
    }
    return static_cast<int>(hash);
}

void Animator::SetController(std::shared_ptr<const AnimatorController> value) {
    controller = std::move(value);
    // A new controller has other parameters and states, so messages already given for the old one
    // must not silence its own.
    warned.clear();
    Restart();
}

// Puts the parameters back to their defaults and starts the default state from the beginning.
// Event handlers are kept.
void Animator::Restart() {
    values.clear();
    current = 0;
    if (controller) {
        // Values are stored in the same order as the controller's parameters, and a parameter's
        // index is used for both lists. This is why they must be rebuilt whenever the controller
        // changes.
        for (const AnimatorParameter& p : controller->parameters) values.push_back({p.defaultFloat, p.defaultInt, p.defaultBool});
        const int count = static_cast<int>(controller->states.size());
        // A default index outside the list falls back to the first state.
        current = controller->defaultState >= 0 && controller->defaultState < count ? controller->defaultState : 0;
    }
    clipTime = 0;
    // The next Step fires the events at the very start of the clip; the raised generation stops
    // any event walk that is still under way.
    startPending = true;
    ++generation;
}

void Animator::Rebind() { Restart(); }

void Animator::WarnOnce(int key, const std::string& message) const {
    // Keys are parameter or state ids, and 0 for a missing controller. A call repeated every frame
    // with a wrong id therefore logs once, until another controller is set.
    if (std::find(warned.begin(), warned.end(), key) != warned.end()) return;
    warned.push_back(key);
    Log::Warning("Animator on '" + sceneObject().Name() + "': " + message);
}

// Finds a parameter by id and checks its type. On failure it warns once and returns null without
// writing `*value`, so callers must look at the result before using the value.
const AnimatorParameter* Animator::Lookup(int id, AnimatorParameterType type, const char* operation,
                                          const Value** value) const {
    if (!controller) {
        WarnOnce(0, "no controller to set or read parameters of; give it one with SetController()");
        return nullptr;
    }
    const int index = controller->FindParameter(id);
    if (index < 0) {
        WarnOnce(id, std::string(operation) + "() names no parameter of the controller '" + controller->name +
                         "' (id " + std::to_string(id) + "); declare it in the controller");
        return nullptr;
    }
    const AnimatorParameter& p = controller->parameters[static_cast<std::size_t>(index)];
    if (p.type != type) {
        WarnOnce(id, std::string(operation) + "() on '" + p.name + "', which is a " + TypeName(p.type) + ", not a " +
                         TypeName(type));
        return nullptr;
    }
    *value = &values[static_cast<std::size_t>(index)];
    return &p;
}

// Reuses the const search. Removing const again is allowed because this overload runs on a
// non-const Animator; when the search fails, the caller gets a null value.
const AnimatorParameter* Animator::Lookup(int id, AnimatorParameterType type, const char* operation, Value** value) {
    const Value* found = nullptr;
    const AnimatorParameter* p = static_cast<const Animator*>(this)->Lookup(id, type, operation, &found);
    *value = const_cast<Value*>(found);
    return p;
}

// The trigger stays set until a transition that tests it is taken or ResetTrigger clears it, so it
// can be set before the state that reacts to it is reached.
void Animator::SetTrigger(int id) {
    Value* v;
    if (Lookup(id, AnimatorParameterType::Trigger, "SetTrigger", &v)) v->b = true;
}

void Animator::ResetTrigger(int id) {
    Value* v;
    if (Lookup(id, AnimatorParameterType::Trigger, "ResetTrigger", &v)) v->b = false;
}

void Animator::SetBool(int id, bool value) {
    Value* v;
    if (Lookup(id, AnimatorParameterType::Bool, "SetBool", &v)) v->b = value;
}

// An unknown id or a wrong type reads as false after the warning; the float and integer getters
// give 0 in the same way.
bool Animator::GetBool(int id) const {
    const Value* v;
    return Lookup(id, AnimatorParameterType::Bool, "GetBool", &v) ? v->b : false;
}

void Animator::SetFloat(int id, float value) {
    Value* v;
    if (Lookup(id, AnimatorParameterType::Float, "SetFloat", &v)) v->f = value;
}

float Animator::GetFloat(int id) const {
    const Value* v;
    return Lookup(id, AnimatorParameterType::Float, "GetFloat", &v) ? v->f : 0.0f;
}

void Animator::SetInteger(int id, int value) {
    Value* v;
    if (Lookup(id, AnimatorParameterType::Int, "SetInteger", &v)) v->i = value;
}

int Animator::GetInteger(int id) const {
    const Value* v;
    return Lookup(id, AnimatorParameterType::Int, "GetInteger", &v) ? v->i : 0;
}

bool Animator::HasParameter(int id) const { return controller && controller->FindParameter(id) >= 0; }

// State speed, animator speed and the optional parameter multiply: 1.5, 2 and 0.5 give 1.5.
// Anything not above 0 stops the clip instead of reversing it, so the clip time does not run
// backwards and FireEvents can rely on that.
double Animator::EffectiveSpeed(const AnimatorState& state) const {
    double s = static_cast<double>(state.speed) * static_cast<double>(speed);
    if (state.speedParameter >= 0) s *= static_cast<double>(values[static_cast<std::size_t>(state.speedParameter)].f);
    return s > 0 ? s : 0;
}

AnimatorStateInfo Animator::GetCurrentStateInfo() const {
    AnimatorStateInfo info;
    if (!controller || controller->states.empty()) return info;
    const AnimatorState& s = controller->states[static_cast<std::size_t>(current)];
    info.nameHash = s.nameHash;
    info.name = s.name;
    // Not wrapped for loops: 5 s into a clip of 2 s gives 2.5, the whole part being the loops
    // completed.
    info.normalizedTime = static_cast<float>(clipTime / static_cast<double>(s.length));
    const double effective = EffectiveSpeed(s);
    info.speed = static_cast<float>(effective);
    // The time the clip takes at the present speed: 2 s at speed 0.5 last 4 s. A stopped clip
    // reports its plain length, which avoids dividing by zero.
    info.length = effective > 0 ? static_cast<float>(static_cast<double>(s.length) / effective) : s.length;
    info.loop = s.loop;
    return info;
}

int Animator::CurrentStateHash() const { return GetCurrentStateInfo().nameHash; }
std::string_view Animator::CurrentStateName() const { return GetCurrentStateInfo().name; }
float Animator::NormalizedTime() const { return GetCurrentStateInfo().normalizedTime; }
float Animator::CurrentStateLength() const { return GetCurrentStateInfo().length; }

// Jumps to a state at once, without a transition and without touching the parameters. Naming the
// state already playing starts it again.
void Animator::Play(int stateHash, float normalizedTime) {
    if (!controller) {
        WarnOnce(0, "no controller to play a state of; give it one with SetController()");
        return;
    }
    const int index = controller->FindState(stateHash);
    if (index < 0) {
        WarnOnce(stateHash, "Play() names no state of the controller '" + controller->name + "' (id " +
                                std::to_string(stateHash) + ")");
        return;
    }
    const double length = controller->states[static_cast<std::size_t>(index)].length;
    // Negative times are raised to 0, but values above 1 are kept, so 1.5 in a clip of 2 s starts
    // at 3 s.
    Enter(index, std::max(0.0, static_cast<double>(normalizedTime)) * length);
}

// The one place besides Restart that changes the state, so both raise the generation. Without
// that, a handler that calls Play() would not stop the rest of the old state's events.
void Animator::Enter(int state, double time) {
    current = state;
    clipTime = time;
    startPending = true;
    ++generation;
}

// Returns the handler list for a name, creating it on first use. Entries are allocated one by one,
// so the returned reference stays valid as more names are added.
Event<const AnimationEvent&>& Animator::OnEvent(std::string_view function) {
    for (const auto& named : namedEvents)
        if (named->function == function) return named->handlers;
    namedEvents.push_back(std::make_unique<NamedEvent>());
    namedEvents.back()->function = std::string(function);
    return namedEvents.back()->handlers;
}

// Returns false when a handler changed the state, restarted or disabled the animator. The caller
// must then give up its walk, since the remaining events belong to a state that is no longer
// playing.
bool Animator::Fire(const AnimationEvent& event) {
    const std::uint64_t before = generation;
    auto stillRunning = [&] { return generation == before && IsActiveAndEnabled(); };
    bool handled = false;
    const Event<const AnimationEvent&>* handlers = nullptr;
    // Only the pointer is kept past the loop: a handler may add names and make the vector grow,
    // but the entry itself does not move.
    for (const auto& named : namedEvents)
        if (named->function == event.function) {
            handlers = &named->handlers;
            break;
        }
    if (handlers) {
        // A handler may add or remove handlers (of any name): the event keeps its walk safe.
        bool running = true;
        handlers->InvokeEach([&](const EventHandler& call) {
            handled = true;
            Guarded([&] { call(event); }, "animation event");
            // Asked after every handler, so the remaining handlers for this name are skipped once
            // the state has changed.
            return running = stillRunning();
        });
        if (!running) return false;
    }
    // Listeners to all events run after those for the name, and only if the animator is still in
    // the same state. They are invoked together, so the state is checked again only after the last
    // of them.
    if (anyEvent.HasListeners()) {
        handled = true;
        Guarded([&] { anyEvent.Invoke(event); }, "animation event");
        if (!stillRunning()) return false;
    }
    if (!handled)
        WarnOnce(StringToHash(event.function) ^ 0x2545F491,
                 "nothing handles the animation event '" + event.function + "'; add a handler with OnEvent()");
    return true;
}

// Fires the events after `from` up to and including `to`, or also those at `from` when inclusive.
// On a looping state these times keep counting across loops. With a length of 2 and an event at
// 0.25, going from 1.9 to 4.6 covers loops 0 to 2, whose events lie at 0.5, 2.5 and 4.5; the last
// two fire.
bool Animator::FireEvents(const AnimatorState& state, double from, double to, bool inclusive) {
    if (state.events.empty()) return true;
    const double length = state.length;
    double firstLoop = 0, lastLoop = 0;
    if (state.loop) {
        // Starting from slightly before `from` keeps the previous loop in view, whose end falls
        // exactly on this loop's start. The max stops that from giving loop -1 at time 0.
        firstLoop = std::max(0.0, std::floor((from - kSlack) / length));
        lastLoop = std::floor((to + kSlack) / length);
        // Bounds the work after a very long step; the earlier loops are dropped and the latest
        // ones kept.
        firstLoop = std::max(firstLoop, lastLoop - kMaxLoopsPerStep);
    }
    for (double loop = firstLoop; loop <= lastLoop; ++loop) {
        for (const AnimationEvent& event : state.events) {
            const double at = (loop + static_cast<double>(event.time)) * length;
            // The same slack at both ends makes an event fire exactly once. If a step ends at
            // 0.999995, an event at 1 already counts, as 1 is below 1.000005. The next step begins
            // at 0.999995 and skips it for the same reason.
            const bool afterStart = inclusive ? at >= from - kSlack : at > from + kSlack;
            if (afterStart && at <= to + kSlack && !Fire(event)) return false;
        }
    }
    return true;
}

// Tests the exit time first and then every condition. It only reads, so a trigger that is tested
// here remains set until Step takes the transition.
bool Animator::Holds(const AnimatorTransition& t, const AnimatorState& state, double before) const {
    if (t.hasExitTime) {
        const double length = state.length;
        // Everything is turned into clip lengths, slack included, to compare with the exit time.
        const double now = clipTime / length, prev = before / length, slack = kSlack / length;
        const double exit = t.exitTime;
        bool reached;
        // On one-shot clips, and for exit times of 1 or more, the total time counts, so the test
        // stays true once reached. Otherwise it is true for the rest of each cycle past the exit
        // time, or when the step jumped over that point. With an exit at 0.75, a step from 0.7 to
        // 1.1 ends at 0.1 of the next cycle, but the floors of -0.05 and 0.35 differ, so it
        // counts.
        if (!state.loop || exit >= 1) {
            reached = now >= exit - slack;
        } else {
            // Below 1 on a loop, the exit time comes round once per cycle.
            reached = now - std::floor(now) >= exit - slack ||
                      std::floor(now - exit + slack) > std::floor(prev - exit + slack);
        }
        if (!reached) return false;
    }
    for (const AnimatorCondition& c : t.conditions) {
        const Value& v = values[static_cast<std::size_t>(c.parameter)];
        const bool isFloat =
            controller->parameters[static_cast<std::size_t>(c.parameter)].type == AnimatorParameterType::Float;
        const float number = isFloat ? v.f : static_cast<float>(v.i);
        bool ok = false;
        switch (c.mode) {
            case AnimatorConditionMode::If: ok = v.b; break;
            case AnimatorConditionMode::IfNot: ok = !v.b; break;
            case AnimatorConditionMode::Greater: ok = number > c.threshold; break;
            case AnimatorConditionMode::Less: ok = number < c.threshold; break;
            // Equality is tested on integers, as ModeFits allows it for Int parameters only.
            case AnimatorConditionMode::Equals: ok = v.i == static_cast<int>(c.threshold); break;
            case AnimatorConditionMode::NotEqual: ok = v.i != static_cast<int>(c.threshold); break;
        }
        if (!ok) return false;
    }
    return true;
}

// Transitions from any state come before the current state's own, and within each list the first
// declared that holds wins. Reordering declarations can therefore change which one is taken.
const AnimatorTransition* Animator::ChooseTransition(double before) const {
    const AnimatorState& state = controller->states[static_cast<std::size_t>(current)];
    for (const AnimatorTransition& t : controller->anyStateTransitions) {
        // Without this, a condition that stays true would enter the same state again at every step
        // and its clip would never get past the beginning.
        if (t.destination == current && !t.canTransitionToSelf) continue;
        if (Holds(t, state, before)) return &t;
    }
    for (const AnimatorTransition& t : state.transitions)
        if (Holds(t, state, before)) return &t;
    return nullptr;
}

// Order matters: pending start events, then time, then the events passed, then at most one
// transition. Whenever a handler has changed the state, the step ends there and the new state
// carries on in the next one.
void Animator::Step(float dt) {
    if (!controller || controller->states.empty()) return;
    // Handlers may replace the controller; the events being fired belong to this one.
    const std::shared_ptr<const AnimatorController> playing = controller;
    const AnimatorState* state = &playing->states[static_cast<std::size_t>(current)];
    if (startPending) {
        // Cleared before firing, because a handler that enters another state sets it again and
        // that must not be lost.
        startPending = false;
        // A range of zero length, inclusive: only events lying right at the starting time fire,
        // which after Play() may be in the middle of the clip.
        if (!FireEvents(*state, clipTime, clipTime, true)) return;
    }
    const double before = clipTime;
    clipTime += static_cast<double>(dt) * EffectiveSpeed(*state);
    if (!FireEvents(*state, before, clipTime, false)) return;

    // Reaching this line means no handler switched state or controller, so `current`, `values` and
    // `playing` still belong together.
    const AnimatorTransition* t = ChooseTransition(before);
    if (!t) return;
    // Uses up only the triggers that this transition tested; others stay set for later. It happens
    // before the new state's events fire, so a trigger set by one of those handlers survives.
    for (const AnimatorCondition& c : t->conditions)
        if (playing->parameters[static_cast<std::size_t>(c.parameter)].type == AnimatorParameterType::Trigger)
            values[static_cast<std::size_t>(c.parameter)].b = false;
    // The new state starts at 0 and time beyond the exit point is not carried over: leaving at 1.1
    // with an exit at 1 does not start it at 0.1.
    Enter(t->destination, 0);
    // Enter marked the start events as pending, but they are fired right here; left set, they
    // would fire again in the next step.
    startPending = false;
    FireEvents(playing->states[static_cast<std::size_t>(current)], 0, 0, true);
}

void Animator::OnEnable() {
    // By default enabling starts over with default parameters; with keepStateOnDisable the state,
    // clip time and parameters continue where they stopped.
    if (!keepStateOnDisable) Restart();
    system = &scene().Service<AnimatorSystem>();
    system->Add(*this);
}

void Animator::OnDisable() {
    // Remove also clears `system`, so a second call does nothing.
    if (system) system->Remove(*this);
}

// ---------------------------------------------------------------- system

AnimatorSystem::~AnimatorSystem() {
    // Animators may outlive the system. Clearing their pointer keeps a later OnDisable from
    // calling into a destroyed object.
    for (Animator* a : animators)
        if (a) {
            a->system = nullptr;
            a->systemIndex = -1;
        }
}

// An animator remembers its slot so that Remove needs no search; `live` counts the slots that are
// not null.
void AnimatorSystem::Add(Animator& animator) {
    animator.systemIndex = static_cast<int>(animators.size());
    animators.push_back(&animator);
    ++live;
}

void AnimatorSystem::Remove(Animator& animator) {
    const int index = animator.systemIndex;
    // Ignores an animator that has no slot or whose slot holds another one, so `live` is not
    // lowered twice.
    if (index < 0 || static_cast<std::size_t>(index) >= animators.size() ||
        animators[static_cast<std::size_t>(index)] != &animator)
        return;
    // The slot is emptied rather than erased because a handler may disable animators while
    // AfterMovement is walking the list, and erasing would shift the ones not yet stepped.
    animators[static_cast<std::size_t>(index)] = nullptr;
    animator.systemIndex = -1;
    animator.system = nullptr;
    --live;
}

void AnimatorSystem::AfterMovement() {
    const float dt = scene.GetTime().DeltaTime();
    // Animators enabled by a handler during the pass join the next one.
    const std::size_t count = animators.size();
    // Goes by index and reads the slot afresh each time: a handler may make the vector grow and
    // move, or empty a slot further on.
    for (std::size_t i = 0; i < count; ++i)
        if (Animator* a = animators[i]) Guarded([a, dt] { a->Step(dt); }, "Animator");
    // Equal counts mean there are no empty slots, so the compaction below is skipped.
    if (live == animators.size()) return;
    // Closes the gaps in place, keeping the order and renumbering the animators: slots A, empty, C
    // become A, C, and C's index goes from 2 to 1. It runs only after the pass, when no loop
    // depends on the positions.
    std::size_t kept = 0;
    for (Animator* a : animators) {
        if (!a) continue;
        a->systemIndex = static_cast<int>(kept);
        animators[kept++] = a;
    }
    animators.resize(kept);
}

}  // namespace Engine
