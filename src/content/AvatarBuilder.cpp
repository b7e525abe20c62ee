/*
 * Assembles the avatar, its joystick and its follow camera in a scene. BuildAvatar makes the root
 * object, hangs the views, the skin and the detector beneath it, gathers pointers to them in Parts
 * and hands those to the state machine, which is therefore added last. BuildSkin picks the
 * starting look, and AddCharacterSkin makes a model wearable. The animator's controller comes from
 * the scene's library, so that has to be filled before the avatar is built.
 */
#include "content/AvatarBuilder.h"

#include "config/CharacterConfig.h"
#include "content/AnimatorLoader.h"
#include "content/WorldTemplates.h"
#include "engine/animation/Animator.h"
#include "engine/graphics/Camera.h"
#include "engine/physics/Collider.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/Transform.h"
#include "gameplay/buildings/CompassView.h"
#include "gameplay/buildings/HealthBarView.h"
#include "gameplay/buildings/HintView.h"
#include "gameplay/characters/CharacterStateMachine.h"
#include "gameplay/characters/FollowCamera.h"
#include "gameplay/characters/Joystick.h"
#include "gameplay/common/ObjectDetector.h"

namespace Tessaloom::Gorvex::Content {

namespace {

using namespace Gameplay;
using Engine::Color;
using Engine::MeshKind;
using Engine::SceneObject;
using Engine::Vector3;

constexpr float kShadowSize = 1.3f;  // a little wider than the body
// Chest height, a little in front: where a look that names no hit point shows its hits.
const Vector3 kDefaultHitPoint{0, 1, 0.3f};
// The avatar's own effects: the level defines them with the others (visuals/effects); a level
// without them shows none.
constexpr const char* kHitEffect = "fx_avatar_hit";
constexpr const char* kCollectEffect = "fx_collect";
constexpr const char* kUploadEffect = "fx_upload";
constexpr const char* kSplashEffect = "fx_splash";

// The position is in the parent's space, so the child keeps its place relative to the parent as
// that moves.
SceneObject& Child(Engine::Scene& scene, const char* name, SceneObject& parent, Vector3 at = {0, 0, 0}) {
    SceneObject& o = scene.CreateObject(name, &parent.transform());
    o.transform().SetLocalPosition(at);
    return o;
}

SceneObject& Mesh(Engine::Scene& scene, const char* name, SceneObject& parent, MeshKind kind, Color color, Vector3 at,
                  Vector3 scale) {
    SceneObject& o = Child(scene, name, parent, at);
    o.transform().SetLocalScale(scale);
    o.AddComponent<Engine::MeshRenderer>(kind, color);
    return o;
}

// Searches depth first and returns the first match, or nullptr; the root's own name is not tested.
// With two parts of one name, a match deep under the first child wins over a later direct child.
SceneObject* FindDescendant(SceneObject& root, std::string_view name) {
    for (Engine::Transform* child : root.transform().Children()) {
        if (child->sceneObject().Name() == name) return &child->sceneObject();
        if (SceneObject* found = FindDescendant(child->sceneObject(), name)) return found;
    }
    return nullptr;
}

// The look the avatar starts in: the first of the configuration's when content defines it,
// else a plain body with a backpack. A first look that is a bare model is made wearable here,
// so that a level without avatar skins still shows its model.
Characters::CharacterSkin& BuildSkin(Engine::Scene& scene, SceneObject& avatar,
                                     const Configuration::CharacterConfig& config) {
    const auto& looks = config.CharacterSkins();
    // Only the first look is tried: when the scene has no template for it, the plain body is built
    // even if a later look has one. The empty test must come first, since front() needs an
    // element.
    if (!looks.empty() && scene.HasTemplate(looks.front())) {
        SceneObject& model = scene.Instantiate(looks.front(), &avatar.transform());
        // A template that already carries a skin is used as it is; running AddCharacterSkin on it
        // again would add a second animation controller and hit point.
        if (auto* skin = model.GetComponent<Characters::CharacterSkin>()) return *skin;
        return AddCharacterSkin(scene, model, kDefaultHitPoint);
    }
    SceneObject& skin = Child(scene, "Skin", avatar);
    Mesh(scene, "Body", skin, MeshKind::Capsule, {0.25f, 0.45f, 0.85f}, {0, 1, 0}, {0.8f, 1, 0.8f});
    // AddCharacterSkin finds this part and the next by name, so the names must stay the same. With
    // a cube of unit size the backpack spans heights 0.75 to 1.45 and the load 1.45 to 1.75, so
    // the load rests on top.
    Mesh(scene, "Backpack", skin, MeshKind::Cube, {0.45f, 0.30f, 0.18f}, {0, 1.1f, -0.45f}, {0.6f, 0.7f, 0.3f});
    Mesh(scene, "BackpackLoad", skin, MeshKind::Cube, {0.95f, 0.75f, 0.20f}, {0, 1.6f, -0.45f}, {0.5f, 0.3f, 0.3f});
    return AddCharacterSkin(scene, skin, kDefaultHitPoint);
}

}  // namespace

Characters::CharacterSkin& AddCharacterSkin(Engine::Scene& scene, SceneObject& root, const Vector3& hitPoint) {
    // Stays null when the library has no avatar controller; the animation controller is added
    // either way and is given the null.
    Engine::Animator* animator = nullptr;
    if (auto controller = FindAnimatorController(scene, kAvatarAnimator))
        animator = &root.AddComponent<Engine::Animator>(std::move(controller));
    auto& animation = root.AddComponent<Characters::AnimationController>(animator);
    Characters::CharacterSkin::Parts parts;
    // Either backpack pointer is null when the model has no part of that name.
    parts.emptyBackpack = FindDescendant(root, "Backpack");
    parts.fullBackpack = FindDescendant(root, "BackpackLoad");
    parts.animationController = &animation;
    // Made a child of the model, so the point moves and turns with it.
    parts.hitEffectTransform = &Child(scene, "HitPoint", root, hitPoint).transform();
    return root.AddComponent<Characters::CharacterSkin>(parts);
}

AvatarObjects BuildAvatar(Engine::Scene& scene, const Configuration::CharacterConfig& config) {
    const auto& settings = config.GetAvatarScene();
    AvatarObjects built;
    {
        // Lives until the closing brace, so everything below is created within its scope, and it
        // has ended before the result is returned.
        Engine::Scene::Construction hold(scene);
        SceneObject& avatar = scene.CreateObject("Avatar");
        avatar.SetLayer(scene.LayerFromName("Damageable"));
        avatar.SetTag("Player");
        auto& body = avatar.AddComponent<Engine::SphereCollider>();
        // Radius 0.5 around a center at height 0.5 spans heights 0 to 1, so the sphere touches the
        // ground at the avatar's origin.
        body.SetRadius(0.5f);
        body.SetCenter({0, 0.5f, 0});
        avatar.AddComponent<Engine::RigidBody>().SetIsKinematic(true);

        // Follows the avatar on the ground without turning with it; the main building's quad
        // takes it in when the avatar stands there.
        AddShadow(scene, avatar, kShadowSize, false);

        // The health bar and the hints are added without an offset of their own, so they all share
        // this point 2.3 above the avatar's origin.
        SceneObject& views = Child(scene, "Views", avatar, {0, 2.3f, 0});
        SceneObject& healthBar = Child(scene, "HealthBar", views);
        SceneObject& effects = Child(scene, "Effects", avatar, {0, 1, 0});
        Characters::Character::Parts parts;
        parts.collider = &body;
        parts.characterSkin = &BuildSkin(scene, avatar, config);
        parts.healthBar = &healthBar.AddComponent<ViewControllers::HealthBarView>();
        // Makes one hint under Views from its configured text and icon. The & applies to the
        // component that AddComponent returns, not to the child object.
        auto hint = [&](const char* name, const Configuration::CharacterConfig::HintLook& look) {
            return &Child(scene, name, views).AddComponent<ViewControllers::HintView>(look.text, look.icon);
        };
        parts.noSpaceHint = hint("NoSpaceHint", settings.noSpaceHint);
        parts.criticalDamageHint = hint("CriticalHint", settings.criticalDamageHint);
        parts.attackSplashHint = hint("SplashHint", settings.attackSplashHint);
        parts.damageHint = &Child(scene, "DamageHint", views).AddComponent<ViewControllers::DamagePointsView>();
        parts.hintResources = &Child(scene, "ResourceHint", views).AddComponent<ViewControllers::ResourceHintView>();
        // Hangs on the avatar itself instead of Views, which puts it near the ground.
        parts.compass = &Child(scene, "Compass", avatar, {0, 0.1f, 0}).AddComponent<ViewControllers::CompassView>();
        parts.effectsTransformRoot = &effects.transform();
        parts.hitEffect = kHitEffect;
        parts.effectCollectResources = kCollectEffect;
        parts.effectUploadBackpack = kUploadEffect;
        parts.effectOfSplashAttack = kSplashEffect;
        parts.delayBeforeShowReviewEffect = settings.delayBeforeShowReviewEffect;
        parts.delayBeforeShowApplyingBonusEffect = settings.delayBeforeShowApplyingBonusEffect;

        auto& detector = Child(scene, "Detector", avatar).AddComponent<Common::ObjectDetector>();
        // The parts are moved away here, so every field must be set before this line, and the
        // detector must already exist.
        built.character = &avatar.AddComponent<Characters::CharacterStateMachine>(std::move(parts), detector);

        Characters::Joystick::Settings stick;
        stick.curve = settings.joystickCurve;
        stick.referenceDPI = settings.referenceDPI;
        stick.maxDeviationCm = settings.maxDeviationCm;
        stick.debug = settings.joystickDebug;
        // Created without a parent, so it does not move with the avatar.
        built.joystick = &scene.CreateObject("Joystick").AddComponent<Characters::Joystick>(std::move(stick));

        auto* camera = scene.FindComponent<Engine::Camera>();
        SceneObject& cameraObject = camera ? camera->sceneObject() : scene.CreateObject("MainCamera");
        if (!camera) cameraObject.AddComponent<Engine::Camera>();
        // Looks along the reverse of the offset, so a camera placed at that offset faces the
        // avatar: (0, 10, -8) gives the direction (0, -10, 8), down and forward.
        cameraObject.transform().SetRotation(Engine::LookRotation(-settings.cameraOffset));
        built.followCamera =
            &cameraObject.AddComponent<Characters::FollowCamera>(settings.cameraOffset, settings.cameraLerpValue);
    }
    // All three pointers are set by now. They are plain pointers and do not keep the objects
    // alive.
    return built;
}

}  // namespace Tessaloom::Gorvex::Content
