#pragma once
// Animator controllers as content: one file per controller under animation/, named by the
// file's stem ("avatar", "gates", and one per monster kind), and the scene's library that
// the builders take them from.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/scene/Scene.h"

namespace Tessaloom::Gorvex::Content {

class Problems;

using AnimatorControllers = std::map<std::string, std::shared_ptr<const Engine::AnimatorController>, std::less<>>;

// The controllers of the avatar's skin and of the gates' leaf.
inline constexpr const char* kAvatarAnimator = "avatar";
inline constexpr const char* kGatesAnimator = "gates";

// Reads every <contentDir>/animation/*.json, in name order. A file with problems adds one line
// per problem ("animation/<file>: <JSON path>: <value>: <rule>") and gives no controller.
AnimatorControllers ReadAnimatorControllers(const std::string& contentDir, Problems& problems);

struct AnimatorControllersLoadResult {
    AnimatorControllers controllers;  // complete only when there are no problems
    std::vector<std::string> problems;
    bool Ok() const { return problems.empty(); }
};
AnimatorControllersLoadResult LoadAnimatorControllers(const std::string& contentDir);

// Reports, against the controller's file, every parameter of `required` (name, type) that the
// controller does not declare with that type; `user` says who sets it.
void RequireParameters(const std::string& name, const Engine::AnimatorController& controller,
                       const std::vector<std::pair<std::string, Engine::AnimatorParameterType>>& required,
                       const std::string& user, Problems& problems);
// What AnimationController sets on the avatar's and the monsters' animators.
const std::vector<std::pair<std::string, Engine::AnimatorParameterType>>& CharacterAnimatorParameters();
// What the gates' opening sets.
const std::vector<std::pair<std::string, Engine::AnimatorParameterType>>& GatesAnimatorParameters();

// The controllers a scene's builders give to the animators they make, by the name of what is
// animated: kAvatarAnimator, kGatesAnimator, and the name of each monster skin model. A scene
// without one builds its models without animators.
class AnimatorLibrary final : public Engine::SceneService {
public:
    explicit AnimatorLibrary(Engine::Scene&) {}
    void Add(std::string name, std::shared_ptr<const Engine::AnimatorController> controller);
    std::shared_ptr<const Engine::AnimatorController> Find(std::string_view name) const;

private:
    AnimatorControllers controllers;
};

// Puts every controller into the scene's library under its own name.
AnimatorLibrary& InstallAnimators(Engine::Scene& scene, const AnimatorControllers& controllers);

// The controller named `name` in the scene's library, or none.
std::shared_ptr<const Engine::AnimatorController> FindAnimatorController(const Engine::Scene& scene,
                                                                         std::string_view name);

}  // namespace Tessaloom::Gorvex::Content
