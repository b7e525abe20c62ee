#include "content/WorldTemplates.h"

#include "content/AnimatorLoader.h"
#include "content/AvatarBuilder.h"
#include "content/PoseLoader.h"
#include "engine/animation/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/RenderWorld.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/animation/ProceduralPose.h"
#include "engine/physics/RigidBody.h"
#include "gameplay/buildings/HealthBarView.h"
#include "gameplay/buildings/HintView.h"
#include "gameplay/buildings/ResourcesView.h"
#include "gameplay/characters/AnimationController.h"
#include "gameplay/common/ObjectDetector.h"
#include "gameplay/world/Block.h"
#include "gameplay/world/MonsterBaseMachine.h"
#include "gameplay/world/ShadowPlane.h"

namespace Tessaloom::Gorvex::Content {

namespace {

using Engine::SceneObject;
using Engine::Vector3;
using namespace Gameplay;

SceneObject& Child(Engine::Scene& scene, const std::string& name, SceneObject& parent, Vector3 at = {0, 0, 0}) {
    SceneObject& o = scene.CreateObject(name, &parent.transform());
    o.transform().SetLocalPosition(at);
    return o;
}

// The status bar over a map object: its health, damage numbers and loot preview.
Common::DamageableMapObject::StatusBar MakeStatusBar(SceneObject& o, float barHeight) {
    Engine::Scene& scene = o.scene();
    SceneObject& bar = Child(scene, "StatusBar", o, {0, barHeight, 0});
    Common::DamageableMapObject::StatusBar views;
    views.statusBarGo = &bar;
    views.healthBar = &Child(scene, "HealthBar", bar).AddComponent<ViewControllers::HealthBarView>();
    views.damagePoints = &Child(scene, "DamagePoints", bar, {0, 0.3f, 0}).AddComponent<ViewControllers::DamagePointsView>();
    views.resourcesView = &Child(scene, "Resources", bar, {0, 0.6f, 0}).AddComponent<ViewControllers::ResourcesView>();
    return views;
}

// The object on the "Damageable" layer with its body and the status bar views, made now or
// (`lazyBar`) at the first attack or hit.
Common::DamageableMapObject::Parts MapObjectParts(Engine::Scene& scene, SceneObject& o, float bodyRadius,
                                                  bool withBodyCollider, float barHeight, bool lazyBar) {
    o.SetLayer(scene.LayerFromName("Damageable"));
    if (withBodyCollider) {
        auto& body = o.AddComponent<Engine::SphereCollider>();
        body.SetRadius(bodyRadius);
        body.SetCenter({0, bodyRadius, 0});
    }
    auto& rigidBody = o.AddComponent<Engine::RigidBody>();
    rigidBody.SetIsKinematic(true);
    Common::DamageableMapObject::Parts parts;
    if (lazyBar) {
        parts.makeStatusBar = &MakeStatusBar;
        parts.statusBarHeight = barHeight;
    } else {
        const auto views = MakeStatusBar(o, barHeight);
        parts.statusBarGo = views.statusBarGo;
        parts.healthBar = views.healthBar;
        parts.damagePoints = views.damagePoints;
        parts.resourcesView = views.resourcesView;
    }
    parts.skinRoot = &Child(scene, "SkinRoot", o);
    parts.objectRigidbody = &rigidBody;
    return parts;
}

}  // namespace

void RegisterBlockTemplate(Engine::Scene& scene, const Configuration::TemplateName& name, bool hidden,
                           const Configuration::EffectName& hitEffect, float bodyRadius) {
    scene.RegisterTemplate(name, [name, hidden, hitEffect, bodyRadius](Engine::Scene& s) -> SceneObject& {
        SceneObject& o = s.CreateObject(name);
        // Blocks come by the hundred and few are ever hit: their bars wait for the first.
        auto parts = MapObjectParts(s, o, bodyRadius, true, 1.6f, true);
        parts.hitEffect = hitEffect;
        // Under the model root: hidden with the model while the block waits. A shadow only
        // shows, and a run nobody watches has thousands of blocks to build and none to see.
        if (const auto* world = s.FindService<Engine::RenderWorld>(); !world || world->Presented())
            AddShadow(s, *parts.skinRoot, bodyRadius * 1.8f, true);
        if (hidden) o.AddComponent<Spawners::HiddenBlock>(std::move(parts));
        else o.AddComponent<Spawners::Block>(std::move(parts));
        return o;
    });
}

void RegisterEnemyTemplate(Engine::Scene& scene, const Configuration::TemplateName& name,
                           const Configuration::EffectName& hitEffect) {
    scene.RegisterTemplate(name, [name, hitEffect](Engine::Scene& s) -> SceneObject& {
        SceneObject& o = s.CreateObject(name);
        // The body collider comes with the skin, sized for the kind.
        auto parts = MapObjectParts(s, o, 0, false, 0, false);
        parts.hitEffect = hitEffect;
        // Under the model root: it shrinks away with the corpse.
        AddShadow(s, *parts.skinRoot, 1.3f, false);
        auto& detector = Child(s, "Detector", o).AddComponent<Common::ObjectDetector>();
        detector.SetupPriority(0, 0);  // only the avatar
        auto& agent = o.AddComponent<Engine::NavMeshAgent>();
        agent.SetEnabled(false);
        o.AddComponent<Spawners::MonsterBaseMachine>(std::move(parts), detector, agent);
        return o;
    });
}

Gameplay::ShadowPlane& AddShadow(Engine::Scene& scene, SceneObject& parent, float size, bool isStatic, bool isMain) {
    // Higher than the ground patches, which lie at 0.005 and 0.01, so that under a parent at
    // ground level the shadow shows over them.
    SceneObject& quad = Child(scene, "Shadow", parent, {0, 0.03f, 0});
    quad.transform().SetLocalScale({size / 10, 1, size / 10});  // the plane primitive is 10 x 10
    auto& renderer = quad.AddComponent<Engine::MeshRenderer>(Engine::MeshKind::Plane, Engine::Color(0.05f, 0.08f, 0.04f, 0.22f));
    return quad.AddComponent<Gameplay::ShadowPlane>(isMain, isStatic, renderer);
}

void RegisterModel(Engine::Scene& scene, const ModelVisual& model) {
    std::shared_ptr<const PoseRigContent> rig = FindPoseRig(scene, model.name);
    // A model that no rig moves and no game code takes apart draws its primitives from
    // the root, each at its pose within it: one object instead of one per primitive, and
    // block zones hold hundreds of such models. The poses are the same for every copy.
    const bool shared = !rig && (model.kind == ModelVisual::Kind::Plain || model.kind == ModelVisual::Kind::BlockSkin);
    std::vector<Engine::Matrix4> poses;
    if (shared)
        for (const PrimitivePart& part : model.parts)
            // As a child's transform would compose it.
            poses.push_back(glm::translate(Engine::Matrix4(1.0f), part.position) *
                            glm::mat4_cast(glm::normalize(Engine::Euler(part.rotation.x, part.rotation.y, part.rotation.z))) *
                            glm::scale(Engine::Matrix4(1.0f), part.scale));
    scene.RegisterTemplate(model.name, [model, rig, shared, poses](Engine::Scene& s) -> SceneObject& {
        SceneObject& root = s.CreateObject(model.name);
        // A rigged model holds its primitives under the pivots of the parts they move with.
        std::vector<SceneObject*> pivots;
        std::vector<int> partOf(model.parts.size(), -1);
        if (rig) {
            for (std::size_t i = 0; i < rig->parts.size(); ++i) {
                const PoseRigPart& part = rig->parts[i];
                SceneObject* parent = &root;
                Vector3 parentPivot{0, 0, 0};
                for (std::size_t k = 0; k < i; ++k)
                    if (rig->parts[k].name == part.parent) {
                        parent = pivots[k];
                        parentPivot = rig->parts[k].pivot;
                    }
                pivots.push_back(&Child(s, part.name, *parent, part.pivot - parentPivot));
                for (std::size_t index : part.primitives)
                    if (index < partOf.size()) partOf[index] = static_cast<int>(i);
            }
        }
        for (std::size_t index = 0; index < model.parts.size(); ++index) {
            const PrimitivePart& part = model.parts[index];
            if (shared) {
                root.AddComponent<Engine::MeshRenderer>(part.mesh, part.color).SetLocalPose(poses[index]);
                continue;
            }
            const int owner = partOf[index];
            SceneObject& holder = owner < 0 ? root : *pivots[static_cast<std::size_t>(owner)];
            const Vector3 origin = owner < 0 ? Vector3{0, 0, 0} : rig->parts[static_cast<std::size_t>(owner)].pivot;
            SceneObject& p = Child(s, model.name + "_" + std::to_string(index), holder, part.position - origin);
            p.transform().SetLocalScale(part.scale);
            p.transform().SetLocalRotation(Engine::Euler(part.rotation.x, part.rotation.y, part.rotation.z));
            p.AddComponent<Engine::MeshRenderer>(part.mesh, part.color);
        }
        if (rig) root.AddComponent<Engine::ProceduralPose>(rig->rig);
        switch (model.kind) {
            case ModelVisual::Kind::Plain: break;
            case ModelVisual::Kind::BlockSkin: root.AddComponent<Spawners::SkinBlock>(model.destructionEffect); break;
            case ModelVisual::Kind::EnemySkin: {
                auto& hit = Child(s, "HitPoint", root, model.hitPoint);
                auto& top = Child(s, "UpperPart", root, model.upperPart);
                auto& body = root.AddComponent<Engine::SphereCollider>();
                body.SetRadius(model.bodyRadius);
                body.SetCenter({0, model.bodyHeight * 0.5f, 0});
                Engine::Animator* animator = nullptr;
                if (auto controller = FindAnimatorController(s, model.name))
                    animator = &root.AddComponent<Engine::Animator>(std::move(controller));
                root.AddComponent<Characters::AnimationController>(animator);
                root.AddComponent<Spawners::EnemySkin>(&hit.transform(), &top.transform());
                break;
            }
            case ModelVisual::Kind::CharacterSkin: AddCharacterSkin(s, root, model.hitPoint); break;
        }
        return root;
    });
}

void RegisterEffect(Engine::Scene& scene, const EffectVisual& effect) {
    scene.RegisterTemplate(effect.name, [effect](Engine::Scene& s) -> SceneObject& {
        SceneObject& o = s.CreateObject(effect.name);
        // A copy, because the captured effect is const inside the lambda. Clearing playOnAwake
        // overrides the content's value, so a new effect does not start by itself.
        Engine::ParticleSettings settings = effect.particles;
        settings.playOnAwake = false;
        o.AddComponent<Engine::ParticleSystem>(settings);
        return o;
    });
}

}  // namespace Tessaloom::Gorvex::Content
