/*
 * Reads the pose rigs from the content folder, checks them against the rest of the content and
 * makes them available to a scene by model name. ReadPoseRigs turns each JSON file into a rig
 * through ReadRig; CheckPoseRigs comes later, as it needs the animator controllers and the models.
 * InstallPoseRigs then puts the rigs into the scene's PoseLibrary, where FindPoseRig looks them
 * up. Content errors are not thrown but added to the shared `problems` list, so one run can report
 * several.
 */
#include "content/PoseLoader.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "config/JsonFields.h"
#include "content/WorldTemplates.h"
#include "engine/animation/Animator.h"
#include "engine/storage/JsonText.h"

namespace Tessaloom::Gorvex::Content {

namespace fs = std::filesystem;

namespace {

constexpr const char* kPosesFolder = "poses";

// In the order of Engine::PoseWave.
const std::vector<std::string>& WaveNames() {
    static const std::vector<std::string> names{"Sine", "Swing", "Ease", "Pulse", "Constant"};
    return names;
}

std::string QuotedPoseName(const std::string& text) { return "\"" + text + "\""; }
std::string PoseFileOf(const std::string& name) { return std::string(kPosesFolder) + "/" + name + ".json"; }

// Reads on after an error to report as much as it can, then returns null if the list of problems
// has grown. Half-valid values may therefore be stored on the way, but they do not leave this
// function.
std::shared_ptr<const PoseRigContent> ReadRig(const std::string& file, const std::string& name, const Json& root,
                                              Problems& problems) {
    const std::size_t before = problems.Lines().size();
    ObjectReader r(problems, file, "", &root);
    if (!r.Valid()) return nullptr;
    if (r.Optional("about")) r.String("about");
    auto content = std::make_shared<PoseRigContent>();
    auto rig = std::make_shared<Engine::PoseRig>();
    rig->name = name;
    rig->cullDistance = r.FloatOr("cullDistance", rig->cullDistance, Positive());
    rig->blendTime = r.FloatOr("blendTime", rig->blendTime, NonNegative());
    if (const Json* models = r.Array("models")) {
        for (std::size_t i = 0; i < models->size(); ++i) {
            if ((*models)[i].is_string() && !(*models)[i].get<std::string>().empty())
                content->models.push_back((*models)[i].get<std::string>());
            else problems.Add(file, "/models/" + std::to_string(i), ValueText((*models)[i]), "must be a model's name");
        }
        if (models->empty()) r.Report("models", "[]", "a rig needs at least one model");
    }

    // Maps a part's name to its place in the array, for the parent check and for the channels,
    // which store the index. The set of primitives below it is shared by the whole rig, not
    // started anew for each part.
    std::map<std::string, int, std::less<>> partIndex;
    std::set<std::size_t> usedPrimitives;
    ForEachObject(r, "parts", [&](ObjectReader& p, std::size_t i) {
        PoseRigPart part;
        part.name = p.String("name", true);
        if (p.Optional("parent")) {
            part.parent = p.String("parent");
            // A part enters the index only further down, after this check, so it can name neither
            // itself nor a later part as its parent. That rules out cycles and puts parents before
            // their children.
            if (!part.parent.empty() && !partIndex.count(part.parent))
                p.Report("parent", QuotedPoseName(part.parent), "must name a part declared before this one");
        }
        part.pivot = ReadVector(p, "pivot", {0, 0, 0});
        if (const Json* list = p.Array("primitives")) {
            for (std::size_t k = 0; k < list->size(); ++k) {
                const Json& v = (*list)[k];
                // Refuses negative numbers, fractions and text, so -1 or 1.5 is reported and
                // skipped.
                if (!v.is_number_unsigned()) {
                    problems.Add(file, p.PathOf("primitives") + "/" + std::to_string(k), ValueText(v),
                                 "must be the index of one of the model's primitives");
                    continue;
                }
                const auto index = v.get<std::size_t>();
                // If one part lists 0 and 1 and the next lists 1 and 2, the second 1 is reported.
                if (!usedPrimitives.insert(index).second)
                    problems.Add(file, p.PathOf("primitives") + "/" + std::to_string(k), ValueText(v),
                                 "belongs to another part already; a primitive moves with one part");
                part.primitives.push_back(index);
            }
        }
        if (!part.name.empty() && !partIndex.emplace(part.name, static_cast<int>(i)).second)
            p.Report("name", QuotedPoseName(part.name), "is the name of another part; part names are unique");
        // Both lists grow in step, so one index fits the names in the rig and the parts in the
        // content.
        rig->parts.push_back(part.name);
        content->parts.push_back(std::move(part));
    });

    ForEachObject(r, "states", [&](ObjectReader& s) {
        Engine::PoseStateMotion motion;
        motion.state = s.String("state", true);
        motion.stateHash = Engine::Animator::StringToHash(motion.state);
        // The state is added to the rig only after its channels are read, so this finds earlier
        // states and not the state itself. The comparison is by hash, the same key CheckPoseRigs
        // uses for the controller's states.
        if (rig->FindState(motion.stateHash))
            s.Report("state", QuotedPoseName(motion.state), "has motion already; a state is listed once");
        ForEachObject(s, "channels", [&](ObjectReader& c) {
            Engine::PoseChannel channel;
            const std::string part = c.String("part", true);
            auto it = partIndex.find(part);
            if (it == partIndex.end() && !part.empty()) c.Report("part", QuotedPoseName(part), "must name a part of the rig");
            // An unknown part gives -1. The problem reported for it makes the rig fail as a whole,
            // so the index does not reach a finished rig.
            channel.part = it == partIndex.end() ? -1 : it->second;
            // The place in WaveNames is cast straight to the enum: "Ease" is 2. A new wave must go
            // to the same place in both lists.
            channel.wave = static_cast<Engine::PoseWave>(c.Name("wave", WaveNames()));
            channel.rotation = ReadVector(c, "rotation", {0, 0, 0});
            channel.position = ReadVector(c, "position", {0, 0, 0});
            channel.cycles = c.FloatOr("cycles", 1, Positive());
            channel.phase = c.FloatOr("phase", 0);
            channel.peak = c.FloatOr("peak", 0.5f, Range{0.0, true, 1.0});
            motion.channels.push_back(channel);
        });
        rig->states.push_back(std::move(motion));
    });
    // Finish runs before the count is compared, so a problem it adds rejects the rig as well.
    r.Finish();
    if (problems.Lines().size() != before) return nullptr;
    content->rig = std::move(rig);
    return content;
}

}  // namespace

PoseRigs ReadPoseRigs(const std::string& contentDir, Problems& problems) {
    PoseRigs rigs;
    const fs::path folder = fs::path(contentDir) / kPosesFolder;
    std::error_code error;
    // With the error code overloads a missing or unreadable folder gives no exception here, only
    // an empty result.
    if (!fs::is_directory(folder, error)) return rigs;  // a game without poses stands still
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder, error))
        if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
    // Directory order is unspecified; sorting makes the files get read, and their problems listed,
    // in the same order on each run.
    std::sort(files.begin(), files.end());
    for (const fs::path& path : files) {
        // The file name without its extension becomes the rig's name and its key: poses/wolf.json
        // gives "wolf", which must also be the name of an animator controller.
        const std::string name = path.stem().string();
        const std::string file = PoseFileOf(name);
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        Json root;
        Engine::JsonProblem problem;
        if (auto parsed = Engine::ReadJsonText<Json>(text.str(), problem)) {
            root = std::move(*parsed);
        } else {
            // A file that does not parse is reported and passed over, and the remaining files are
            // still read.
            problems.Add(file, problem.path, "(file)", problem.what + (problem.detail.empty() ? "" : ": " + problem.detail));
            continue;
        }
        if (auto rig = ReadRig(file, name, root, problems)) rigs.emplace(name, std::move(rig));
    }
    return rigs;
}

// Call it once the controllers have been read with the same `problems`, because it searches that
// list for their errors. The pointers in `models` must not be null.
void CheckPoseRigs(const PoseRigs& rigs, const AnimatorControllers& controllers,
                   const std::vector<const ModelVisual*>& models, Problems& problems) {
    std::map<std::string, std::string, std::less<>> rigOfModel;
    for (const auto& [name, content] : rigs) {
        const std::string file = PoseFileOf(name);
        auto controller = controllers.find(name);
        // If the controller's own file already has problems, the rig is passed over completely,
        // its models included, so that one broken file does not cause follow-up messages.
        if (controller == controllers.end()) {
            // A controller whose file has problems is reported there already.
            const std::string prefix = "animation/" + name + ".json:";
            if (std::any_of(problems.Lines().begin(), problems.Lines().end(),
                            [&](const std::string& line) { return line.starts_with(prefix); }))
                continue;
            problems.Add(file, "", QuotedPoseName(name),
                         "must be the name of an animator controller (animation/" + name + ".json): its states move the rig");
        } else {
            for (std::size_t i = 0; i < content->rig->states.size(); ++i) {
                const auto& motion = content->rig->states[i];
                if (controller->second->FindState(motion.stateHash) < 0)
                    problems.Add(file, "/states/" + std::to_string(i) + "/state", QuotedPoseName(motion.state),
                                 "must be a state of animation/" + name + ".json");
            }
        }
        for (std::size_t i = 0; i < content->models.size(); ++i) {
            const std::string& modelName = content->models[i];
            const std::string path = "/models/" + std::to_string(i);
            // emplace keeps the first owner, so a second rig that names the same model is reported
            // with the first rig's file.
            auto [it, added] = rigOfModel.emplace(modelName, name);
            if (!added) problems.Add(file, path, QuotedPoseName(modelName), "is rigged by " + PoseFileOf(it->second) + " too");
            auto model = std::find_if(models.begin(), models.end(),
                                      [&](const ModelVisual* m) { return m->name == modelName; });
            if (model == models.end()) {
                problems.Add(file, path, QuotedPoseName(modelName), "must name a model of level/level.json or level/buildings.json");
                continue;
            }
            // One set of parts moves each of the rig's models, so the indices are checked against
            // every model found. For a model with 4 primitives the last valid index is 3, and 4 is
            // reported.
            for (std::size_t p = 0; p < content->parts.size(); ++p)
                for (std::size_t index : content->parts[p].primitives)
                    if (index >= (*model)->parts.size())
                        problems.Add(file, "/parts/" + std::to_string(p) + "/primitives", std::to_string(index),
                                     "is past the last primitive of " + modelName + " (it has " +
                                         std::to_string((*model)->parts.size()) + ")");
        }
    }
}

void PoseLibrary::Add(const std::shared_ptr<const PoseRigContent>& rig) {
    // The models of a rig share one content object. If two rigs name the same model the later one
    // replaces the earlier, a case CheckPoseRigs reports.
    for (const std::string& model : rig->models) byModel[model] = rig;
}

std::shared_ptr<const PoseRigContent> PoseLibrary::Find(std::string_view model) const {
    auto it = byModel.find(model);
    return it == byModel.end() ? nullptr : it->second;
}

PoseLibrary& InstallPoseRigs(Engine::Scene& scene, const PoseRigs& rigs) {
    PoseLibrary& library = scene.Service<PoseLibrary>();
    for (const auto& [name, rig] : rigs) library.Add(rig);
    return library;
}

std::shared_ptr<const PoseRigContent> FindPoseRig(const Engine::Scene& scene, std::string_view model) {
    // A scene where no library was installed gives null, the same answer as a model without a rig,
    // so callers have one case to handle.
    const PoseLibrary* library = scene.FindService<PoseLibrary>();
    return library ? library->Find(model) : nullptr;
}

}  // namespace Tessaloom::Gorvex::Content
