#pragma once
// Pose rigs as content: one file per rig under poses/, named by the file's stem, which is
// also the animator controller whose states it moves ("avatar", "gates", one per monster
// kind). A rig groups the primitives of the models it names into parts turning about their
// pivots, and gives per state the waves that move the parts (engine/animation/ProceduralPose.h).
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "content/AnimatorLoader.h"
#include "engine/animation/ProceduralPose.h"
#include "engine/scene/Scene.h"

namespace Tessaloom::Gorvex::Content {

class Problems;
struct ModelVisual;

// One part: a pivot object holding some of the model's primitives, under its parent part
// (declared before it) or the model's root.
struct PoseRigPart {
    std::string name;
    std::string parent;                // empty: the model's root
    Engine::Vector3 pivot{0, 0, 0};    // in the model's frame
    std::vector<std::size_t> primitives;  // indices into the model's parts
};

struct PoseRigContent {
    std::shared_ptr<const Engine::PoseRig> rig;  // parts in the order of `parts`
    std::vector<std::string> models;             // the models it rigs
    std::vector<PoseRigPart> parts;
};

using PoseRigs = std::map<std::string, std::shared_ptr<const PoseRigContent>, std::less<>>;

// Reads every <contentDir>/poses/*.json in name order; a missing folder means no rigs. A file
// with problems adds one line per problem ("poses/<file>: <JSON path>: <value>: <rule>").
PoseRigs ReadPoseRigs(const std::string& contentDir, Problems& problems);

// Checks the rigs against what they move: each rig's controller must exist and hold every
// state the rig names; every model named must exist with every primitive index in range.
void CheckPoseRigs(const PoseRigs& rigs, const AnimatorControllers& controllers,
                   const std::vector<const ModelVisual*>& models, Problems& problems);

// The rigs a scene's model builders use, by model name.
class PoseLibrary final : public Engine::SceneService {
public:
    explicit PoseLibrary(Engine::Scene&) {}
    void Add(const std::shared_ptr<const PoseRigContent>& rig);
    std::shared_ptr<const PoseRigContent> Find(std::string_view model) const;

private:
    std::map<std::string, std::shared_ptr<const PoseRigContent>, std::less<>> byModel;
};

PoseLibrary& InstallPoseRigs(Engine::Scene& scene, const PoseRigs& rigs);
// The rig of the model named `model` in the scene's library, or none.
std::shared_ptr<const PoseRigContent> FindPoseRig(const Engine::Scene& scene, std::string_view model);

}  // namespace Tessaloom::Gorvex::Content
