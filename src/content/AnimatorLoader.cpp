/*
 * Turns the JSON files of the animation folder into shared const controllers and puts them where a
 * scene's builders can find them. ReadController feeds a builder while it checks, collecting
 * problems instead of stopping at the first, and gives a controller only when its file added none.
 * Parameters are read before states and states before transitions, because the later sections are
 * checked against names gathered from the earlier ones. InstallAnimators has to run before
 * anything calls FindAnimatorController on that scene, or the lookup comes back empty.
 */
#include "content/AnimatorLoader.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "config/JsonFields.h"
#include "engine/core/Exceptions.h"
#include "engine/storage/JsonText.h"

namespace Tessaloom::Gorvex::Content {

namespace fs = std::filesystem;
using Engine::AnimatorConditionMode;
using Engine::AnimatorParameterType;

namespace {

constexpr const char* kFolder = "animation";

// In the order of the engine's enumerations.
const std::vector<std::string>& TypeNames() {
    // The reader's index into this list is cast straight to the enumeration, and messages index
    // the list by the enumeration in turn, so a changed order would load wrong types without an
    // error.
    static const std::vector<std::string> names{"Float", "Int", "Bool", "Trigger"};
    return names;
}
const std::vector<std::string>& ModeNames() {
    static const std::vector<std::string> names{"If", "IfNot", "Greater", "Less", "Equals", "NotEqual"};
    return names;
}

// Tells whether a condition mode can test a parameter of this type: Greater on a Bool is refused,
// Equals on an Int is accepted. ReadController asks this before it calls any of the builder's When
// methods.
bool ModeFits(AnimatorConditionMode mode, AnimatorParameterType type) {
    using M = AnimatorConditionMode;
    switch (type) {
        case AnimatorParameterType::Trigger: return mode == M::If;
        case AnimatorParameterType::Bool: return mode == M::If || mode == M::IfNot;
        case AnimatorParameterType::Float: return mode == M::Greater || mode == M::Less;
        // Written as an exclusion, so a mode added to the enumeration would be accepted for ints
        // unless this line changes too.
        case AnimatorParameterType::Int: return mode != M::If && mode != M::IfNot;
    }
    return false;
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// Asks Optional first, so an absent key gives the fallback and never reaches Bool.
bool OptionalBool(ObjectReader& r, std::string_view key, bool fallback) {
    return r.Optional(key) ? r.Bool(key) : fallback;
}

// The name that problem lines carry, relative to the content folder: "gates" gives
// "animation/gates.json".
std::string FileOf(const std::string& name) { return std::string(kFolder) + "/" + name + ".json"; }

// Reads one controller; nullptr when the file has problems.
std::shared_ptr<const Engine::AnimatorController> ReadController(const std::string& file, const std::string& name,
                                                                 const Json& root, Problems& problems) {
    // The problem list is shared by all files, so this count is the baseline for the current one.
    // Whatever is added after it, by the reader or by the checks below, makes the file give no
    // controller.
    const std::size_t before = problems.Lines().size();
    ObjectReader r(problems, file, "", &root);
    if (!r.Valid()) return nullptr;
    Engine::AnimatorControllerBuilder builder(name);
    if (r.Optional("about")) r.String("about");  // a note for whoever edits the file

    // Kept beside the builder because speedParameter and the conditions need each parameter's type
    // for their checks.
    std::map<std::string, AnimatorParameterType, std::less<>> parameters;
    ForEachObject(r, "parameters", [&](ObjectReader& p) {
        const std::string parameter = p.String("name", true);
        const auto type = static_cast<AnimatorParameterType>(p.Name("type", TypeNames()));
        // Both fields are read before this return, so the type is looked at even when the name is
        // empty.
        if (parameter.empty()) return;
        // The first declaration stays in the map, so later checks go by its type, and the repeated
        // one is not passed to the builder.
        if (!parameters.emplace(parameter, type).second) {
            p.Report("name", Quoted(parameter), "is declared twice; parameter names are unique");
            return;
        }
        switch (type) {
            case AnimatorParameterType::Float: builder.Float(parameter, p.FloatOr("default", 0)); break;
            case AnimatorParameterType::Int:
                builder.Int(parameter, p.Optional("default") ? p.Int("default") : 0);
                break;
            case AnimatorParameterType::Bool: builder.Bool(parameter, OptionalBool(p, "default", false)); break;
            case AnimatorParameterType::Trigger: builder.Trigger(parameter); break;
        }
    });

    // States first, so that transitions may name states declared after them.
    std::set<std::string, std::less<>> states;
    // Read ahead of the states, because each state is compared with it as it is read.
    const std::string defaultState = r.String("defaultState", true);
    ForEachObject(r, "states", [&](ObjectReader& s) {
        const std::string state = s.String("name", true);
        const float length = s.Float("length", Positive());
        if (!states.insert(state).second && !state.empty())
            s.Report("name", Quoted(state), "is declared twice; state names are unique");
        // The calls that follow carry no state name and describe the state opened here, so they
        // must stay between this call and the next State. A length that is not above zero, such as
        // -2, is replaced by 1 so that the builder can go on with the rest of the file.
        builder.State(state, length > 0 ? length : 1);
        builder.Loop(OptionalBool(s, "loop", false));
        builder.Speed(s.FloatOr("speed", 1, NonNegative()));
        if (s.Optional("speedParameter")) {
            const std::string speed = s.String("speedParameter", true);
            // The parameters are complete by now, so the name can be checked at once; an Int or
            // Bool of that name is refused as well.
            auto it = parameters.find(speed);
            if (it == parameters.end() || it->second != AnimatorParameterType::Float)
                s.Report("speedParameter", Quoted(speed), "must name a Float of /parameters");
            else
                builder.SpeedParameter(speed);
        }
        if (state == defaultState) builder.Default();
        if (s.Optional("events"))
            ForEachObject(s, "events", [&](ObjectReader& e) {
                // The range is 0 to 1 whatever the state's length: in a state of length 2.5, a
                // time of 2 is still out of range.
                const float time = e.Float("time", Between(0, 1));
                const std::string function = e.String("function", true);
                builder.FireEvent(time, function.empty() ? "?" : function);
            });
    });
    if (!defaultState.empty() && !states.contains(defaultState))
        r.Report("defaultState", Quoted(defaultState), "must name a state of /states");

    // Passes over an empty name without a report, so that an absent "from" is not taken for an
    // unknown state.
    auto checkState = [&](ObjectReader& t, std::string_view key, const std::string& state) {
        if (!state.empty() && !states.contains(state)) t.Report(key, Quoted(state), "must name a state of /states");
    };
    if (r.Optional("transitions"))
        ForEachObject(r, "transitions", [&](ObjectReader& t) {
            // Without "from" the transition leaves any state.
            const std::string from = t.Optional("from") ? t.String("from", true) : std::string();
            const std::string to = t.String("to", true);
            checkState(t, "from", from);
            checkState(t, "to", to);
            // Opens the transition that the When, ExitTime and ToSelf calls below add to, so it
            // has to come before them.
            if (from.empty()) builder.AnyState(to);
            else builder.Transition(from, to);
            bool conditions = false;
            if (t.Optional("conditions"))
                ForEachObject(t, "conditions", [&](ObjectReader& c) {
                    // Set before the checks, so that a condition which fails them does not also
                    // bring the report about missing conditions. An empty list leaves it false.
                    conditions = true;
                    const std::string parameter = c.String("parameter", true);
                    // Without a mode the condition is If, which suits triggers and bools; a Float
                    // or Int parameter then fails ModeFits and has to name its mode.
                    const auto mode = c.Optional("mode") ? static_cast<AnimatorConditionMode>(c.Name("mode", ModeNames()))
                                                         : AnimatorConditionMode::If;
                    // Read for every mode, though If and IfNot make no use of it.
                    const float threshold = c.FloatOr("threshold", 0);
                    auto it = parameters.find(parameter);
                    if (it == parameters.end()) {
                        c.Report("parameter", Quoted(parameter), "must name a parameter of /parameters");
                        return;
                    }
                    if (!ModeFits(mode, it->second)) {
                        c.Report("mode", Quoted(ModeNames()[static_cast<std::size_t>(mode)]),
                                 "does not test a " + TypeNames()[static_cast<std::size_t>(it->second)] +
                                     " (triggers take If, bools If or IfNot, floats Greater or Less, ints Greater, "
                                     "Less, Equals or NotEqual)");
                        return;
                    }
                    switch (mode) {
                        case AnimatorConditionMode::If: builder.When(parameter); break;
                        case AnimatorConditionMode::IfNot: builder.WhenNot(parameter); break;
                        case AnimatorConditionMode::Greater: builder.WhenGreater(parameter, threshold); break;
                        case AnimatorConditionMode::Less: builder.WhenLess(parameter, threshold); break;
                        // Equality is tested on whole numbers, and the cast drops a fraction: a
                        // threshold of 3.7 tests for 3. Greater and Less pass the float on as it
                        // is.
                        case AnimatorConditionMode::Equals: builder.WhenEquals(parameter, static_cast<int>(threshold)); break;
                        case AnimatorConditionMode::NotEqual:
                            builder.WhenNotEquals(parameter, static_cast<int>(threshold));
                            break;
                    }
                });
            const bool exitTime = t.Optional("exitTime") != nullptr;
            if (exitTime) builder.ExitTime(t.Float("exitTime", NonNegative()));
            if (!exitTime && !conditions)
                t.Report("conditions", "(missing)",
                         "a transition needs conditions or an exitTime, or it would be taken at every step");
            // ToSelf is called only when the key is present, so otherwise the builder's own
            // default holds. An explicit false is accepted on every transition, true only on one
            // from any state.
            if (t.Optional("toSelf")) {
                const bool toSelf = t.Bool("toSelf");
                if (toSelf && !from.empty()) t.Report("toSelf", "true", "only a transition without \"from\" may take it");
                builder.ToSelf(toSelf);
            }
        });
    // Comes before the count is compared, so that a line added here also stops the controller.
    r.Finish();
    if (problems.Lines().size() != before) return nullptr;
    // A refusal by the builder becomes one more problem line, so that the remaining files are
    // still read.
    try {
        return builder.Build();
    } catch (const Engine::ArgumentException& e) {
        // The checks above should leave nothing for the builder to refuse.
        problems.Add(file, "", "(controller)", e.what());
        return nullptr;
    }
}

}  // namespace

AnimatorControllers ReadAnimatorControllers(const std::string& contentDir, Problems& problems) {
    AnimatorControllers controllers;
    const fs::path folder = fs::path(contentDir) / kFolder;
    std::error_code error;
    // The overload with an error code returns false instead of throwing, so a missing folder ends
    // as one problem line and an empty map.
    if (!fs::is_directory(folder, error)) {
        problems.Add(std::string(kFolder) + "/", "", "(folder)", "cannot be read from " + folder.string());
        return controllers;
    }
    // Subfolders are not entered, and the extension must match exactly: "gates.JSON" is passed
    // over.
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder, error))
        if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
    // Directory iteration has no fixed order; sorting keeps the problem lines in the same order
    // from run to run.
    std::sort(files.begin(), files.end());
    for (const fs::path& path : files) {
        const std::string name = path.stem().string();
        const std::string file = FileOf(name);
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            problems.Add(file, "", "(file)", "cannot be read from " + path.string());
            continue;
        }
        std::ostringstream text;
        // An empty file puts this stream into a failed state, but text.str() is still an empty
        // string and the parser gets to judge it.
        text << in.rdbuf();
        Json root;
        Engine::JsonProblem problem;
        if (auto parsed = Engine::ReadJsonText<Json>(text.str(), problem)) {
            root = std::move(*parsed);
        } else {
            problems.Add(file, problem.path, "(file)", problem.what + (problem.detail.empty() ? "" : ": " + problem.detail));
            continue;
        }
        // A file that failed leaves no null entry behind. Names cannot collide, since the files
        // share one folder and one extension.
        if (auto controller = ReadController(file, name, root, problems)) controllers.emplace(name, std::move(controller));
    }
    return controllers;
}

// Supplies the problem list for callers that have none. Controllers of good files are returned
// even when other files failed.
AnimatorControllersLoadResult LoadAnimatorControllers(const std::string& contentDir) {
    Problems problems;
    AnimatorControllersLoadResult result;
    result.controllers = ReadAnimatorControllers(contentDir, problems);
    result.problems = problems.Take();
    return result;
}

void RequireParameters(const std::string& name, const Engine::AnimatorController& controller,
                       const std::vector<std::pair<std::string, AnimatorParameterType>>& required,
                       const std::string& user, Problems& problems) {
    for (const auto& [parameter, type] : required) {
        const int index = controller.FindParameter(Engine::Animator::StringToHash(parameter));
        // A negative index means the name is unknown, so it is tested before it is used. A known
        // name of another type is reported the same way: "Attack" declared as a Bool gives (no
        // Trigger "Attack").
        if (index >= 0 && controller.parameters[static_cast<std::size_t>(index)].type == type) continue;
        problems.Add(FileOf(name), "/parameters", "(no " + TypeNames()[static_cast<std::size_t>(type)] + " " +
                                                     Quoted(parameter) + ")",
                     "needs it: " + user + " sets it");
    }
}

// Built on the first call and kept for the rest of the program, so callers may hold on to the
// reference.
const std::vector<std::pair<std::string, AnimatorParameterType>>& CharacterAnimatorParameters() {
    using T = AnimatorParameterType;
    static const std::vector<std::pair<std::string, T>> parameters{
        {"Idle", T::Trigger}, {"Run", T::Trigger},    {"Attack", T::Trigger},   {"Death", T::Trigger},
        {"Walk", T::Trigger}, {"Splash", T::Trigger}, {"AttackSpeed", T::Float}};
    return parameters;
}

const std::vector<std::pair<std::string, AnimatorParameterType>>& GatesAnimatorParameters() {
    using T = AnimatorParameterType;
    static const std::vector<std::pair<std::string, T>> parameters{{"Flip", T::Trigger}, {"FlyUp", T::Trigger}};
    return parameters;
}

void AnimatorLibrary::Add(std::string name, std::shared_ptr<const Engine::AnimatorController> controller) {
    // A later controller of the same name replaces the earlier one; whoever still holds the
    // earlier pointer keeps that controller alive.
    controllers.insert_or_assign(std::move(name), std::move(controller));
}

std::shared_ptr<const Engine::AnimatorController> AnimatorLibrary::Find(std::string_view name) const {
    auto it = controllers.find(name);
    return it == controllers.end() ? nullptr : it->second;
}

AnimatorLibrary& InstallAnimators(Engine::Scene& scene, const AnimatorControllers& controllers) {
    auto& library = scene.Service<AnimatorLibrary>();
    // Copies pointers only, so scenes given the same map share the controllers. Names the library
    // holds but the map lacks stay as they are.
    for (const auto& [name, controller] : controllers) library.Add(name, controller);
    return library;
}

std::shared_ptr<const Engine::AnimatorController> FindAnimatorController(const Engine::Scene& scene,
                                                                         std::string_view name) {
    // A scene without a library and a library without the name both give nullptr, so callers need
    // only one test.
    const auto* library = scene.FindService<AnimatorLibrary>();
    return library ? library->Find(name) : nullptr;
}

}  // namespace Tessaloom::Gorvex::Content
