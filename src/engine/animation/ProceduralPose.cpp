/*
 * Moves the parts of a model as offsets from their rest pose, driven by the current state of an
 * Animator. Enabling a pose enters it in the scene's PoseSystem, whose AfterMovement skips far
 * poses and calls Apply on the rest. Apply binds the parts on its first run, sums the state's wave
 * channels into target offsets and blends towards them from the offsets held at the last state
 * change. System and poses point at each other with raw pointers, which Add, Remove and the
 * system's destructor keep in step.
 */
#include "engine/animation/ProceduralPose.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/Animator.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/RenderWorld.h"
#include "engine/scene/Guard.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace Engine {

namespace {

constexpr float kTau = 6.28318530718f;

// Smoothstep with clamped input: the slope is zero at both ends, so a motion built on it starts
// and stops gently. For example 0.25 gives 0.0625 * 2.5 = 0.156.
float Smooth(float x) {
    x = std::clamp(x, 0.0f, 1.0f);
    return x * x * (3 - 2 * x);
}

// Depth first: a child is tested before its subtree, and that subtree before the next sibling, so
// the first match in this order wins. The root itself is not tested; Bind does that.
Transform* FindDescendant(Transform& root, const std::string& name) {
    for (Transform* child : root.Children()) {
        if (child->sceneObject().Name() == name) return child;
        if (Transform* found = FindDescendant(*child, name)) return found;
    }
    return nullptr;
}

}  // namespace

const PoseStateMotion* PoseRig::FindState(int stateHash) const {
    for (const PoseStateMotion& m : states)
        if (m.stateHash == stateHash) return &m;
    return nullptr;
}

float EvaluatePoseWave(const PoseChannel& c, float t) {
    // The lower bound keeps the divisions by peak and by peak - windUp away from zero.
    const float peak = std::clamp(c.peak, 0.01f, 1.0f);
    switch (c.wave) {
        case PoseWave::Sine: return std::sin(kTau * (c.cycles * t + c.phase));
        case PoseWave::Swing: {
            // Wind-up over the first part of the way to the strike, the strike, the follow-through.
            constexpr float kBack = -0.35f;
            // With a peak of 0.5 the wind-up ends at t = 0.275 on -0.35, the strike passes 0.325
            // at 0.3875 and reaches 1 at 0.5, and the return is at 0.5 when t is 0.75.
            const float windUp = peak * 0.55f;
            if (t < windUp) return kBack * Smooth(t / windUp);
            if (t < peak) return kBack + (1 - kBack) * Smooth((t - windUp) / (peak - windUp));
            // With a peak of 1 the clip ends on the strike; the line below would divide zero by
            // zero.
            if (peak >= 1) return 1;
            return 1 - Smooth((t - peak) / (1 - peak));
        }
        case PoseWave::Ease: return Smooth(t / peak);
        case PoseWave::Pulse: return t >= peak ? 0.0f : std::sin(kTau * 0.5f * (t / peak));
        case PoseWave::Constant: return 1;
    }
    return 0;
}

// ---------------------------------------------------------------- ProceduralPose

ProceduralPose::ProceduralPose(std::shared_ptr<const PoseRig> rig, Animator* animator)
    : rig(std::move(rig)), animator(animator), animatorGiven(animator != nullptr) {
    // An empty rig stands in for null, so the other methods can dereference rig untested. The
    // parameter of the same name has been moved from, hence this->.
    if (!this->rig) this->rig = std::make_shared<const PoseRig>();
}

Transform* ProceduralPose::Part(std::size_t index) const {
    return index < bones.size() ? bones[index].transform : nullptr;
}

void ProceduralPose::OnEnable() {
    system = &scene().Service<PoseSystem>();
    system->Add(*this);
}

void ProceduralPose::OnDisable() {
    if (system) system->Remove(*this);
}

// Takes the local transforms found at the first Apply as the rest pose. The flag is set first and
// the lookup is not repeated, so a missing part is warned about once.
void ProceduralPose::Bind() {
    bound = true;
    bones.resize(rig->parts.size());
    for (std::size_t i = 0; i < rig->parts.size(); ++i) {
        Bone& bone = bones[i];
        const std::string& name = rig->parts[i];
        bone.transform = sceneObject().Name() == name ? &transform() : FindDescendant(transform(), name);
        if (!bone.transform) {
            Log::Warning("The pose " + rig->name + " finds no part " + name + " under " + sceneObject().Name() +
                         "; that part stays still.");
            // The slot stays, with a null transform, so that bones keeps the same indices as
            // rig->parts and the channels.
            continue;
        }
        bone.restPosition = bone.transform->LocalPosition();
        bone.restRotation = bone.transform->LocalRotation();
    }
}

Animator* ProceduralPose::ResolveAnimator() {
    if (Animator* a = animator.Get()) return a;
    if (animatorGiven) return nullptr;  // the one given is gone
    for (Transform* t = &transform(); t; t = t->Parent())
        if (Animator* a = t->sceneObject().GetComponent<Animator>()) {
            animator = a;
            return a;
        }
    return nullptr;
}

void ProceduralPose::Apply(float dt) {
    Animator* a = ResolveAnimator();
    if (!a || !a->IsActiveAndEnabled() || !a->Controller()) return;
    if (!bound) Bind();

    const AnimatorStateInfo info = a->GetCurrentStateInfo();
    // The count is tested too because lastState starts at 0, which a real hash could equal.
    if (info.nameHash != lastState || applied == 0) {
        // Fade from wherever the parts are now.
        for (Bone& b : bones) {
            // These are the offsets last applied, even midway through an unfinished fade, so an
            // interrupted fade goes on without a jump.
            b.fromPosition = b.position;
            b.fromRotation = b.rotation;
        }
        lastState = info.nameHash;
        motion = rig->FindState(info.nameHash);
        sinceChange = 0;
    } else {
        sinceChange += dt;
    }
    // A normalised time of 2.25 becomes 0.25 in a looping state and 1 in any other.
    const float t = info.loop ? info.normalizedTime - std::floor(info.normalizedTime)
                              : std::clamp(info.normalizedTime, 0.0f, 1.0f);

    for (Bone& b : bones) {
        b.targetPosition = {0, 0, 0};
        b.targetRotation = {0, 0, 0};
    }
    if (motion)
        for (const PoseChannel& c : motion->channels) {
            if (c.part < 0 || static_cast<std::size_t>(c.part) >= bones.size()) continue;
            const float w = EvaluatePoseWave(c, t);
            Bone& b = bones[static_cast<std::size_t>(c.part)];
            // Channels on the same part add up.
            b.targetPosition += c.position * w;
            b.targetRotation += c.rotation * w;
        }

    // In the frame of a change sinceChange is 0, so the old offsets still hold; with a blend time
    // of 0.15, half the way is done after 0.075 seconds.
    const float k = rig->blendTime > 0 ? Smooth(sinceChange / rig->blendTime) : 1.0f;
    const bool first = applied == 0;
    for (Bone& b : bones) {
        if (!b.transform) continue;
        const Vector3 position = b.fromPosition + (b.targetPosition - b.fromPosition) * k;
        const Vector3 rotation = b.fromRotation + (b.targetRotation - b.fromRotation) * k;
        // A part that keeps its pose (at rest in a still state) is not touched, so it is not
        // pushed to the renderer again.
        if (!first && position == b.position && rotation == b.rotation) continue;
        b.position = position;
        b.rotation = rotation;
        b.transform->SetLocalPosition(b.restPosition + b.position);
        // The offset is multiplied on the right, so it turns the part about its own axes at rest.
        b.transform->SetLocalRotation(b.restRotation * Euler(b.rotation.x, b.rotation.y, b.rotation.z));
    }
    ++applied;
}

// ---------------------------------------------------------------- PoseSystem

PoseSystem::PoseSystem(Scene& scene) : scene(scene) {
    // Services step in the order they were made: the animators must step first.
    scene.Service<AnimatorSystem>();
}

PoseSystem::~PoseSystem() {
    for (ProceduralPose* p : poses) {
        p->system = nullptr;
        p->systemIndex = -1;
    }
}

void PoseSystem::Add(ProceduralPose& pose) {
    if (pose.systemIndex >= 0) return;
    pose.systemIndex = static_cast<int>(poses.size());
    poses.push_back(&pose);
}

// Moves the last pose into the gap, so the list order is not kept: removing B from A, B, C leaves
// A, C. The index is reset last because the removed pose may itself be the last one.
void PoseSystem::Remove(ProceduralPose& pose) {
    if (pose.systemIndex < 0) return;
    const auto index = static_cast<std::size_t>(pose.systemIndex);
    poses[index] = poses.back();
    poses[index]->systemIndex = static_cast<int>(index);
    poses.pop_back();
    pose.systemIndex = -1;
}

const Transform* PoseSystem::Viewer() {
    if (Camera* c = camera.Get(); c && c->IsActiveAndEnabled()) return &c->transform();
    // Looking for a camera walks the scene: at most twice a second while there is none.
    const std::int64_t frame = scene.GetTime().FrameCount();
    // Without the flag, the initial searchedAtFrame of 0 would hold back the first search until
    // frame 30.
    if (searched && frame - searchedAtFrame < 30) return nullptr;
    searched = true;
    searchedAtFrame = frame;
    camera = scene.FindComponent<Camera>();
    return camera ? &camera.Get()->transform() : nullptr;
}

void PoseSystem::AfterMovement() {
    const float dt = scene.GetTime().DeltaTime();
    if (poses.empty()) return;
    if (!world) world = scene.FindService<RenderWorld>();  // found once: services live as long as the scene
    if (world && !world->Presented()) return;
    const Transform* viewer = Viewer();
    const Vector3 eye = viewer ? viewer->Position() : Vector3{0, 0, 0};
    for (std::size_t i = 0; i < poses.size(); ++i) {
        ProceduralPose* p = poses[i];
        if (viewer) {
            const Vector3 d = p->transform().Position() - eye;
            const float cull = p->rig->cullDistance;
            // Compares squares to spare the root: 45 becomes 2025. A culled pose skips Apply, so
            // its fade clock stands still until it is near again. Without a viewer nothing is
            // culled.
            if (glm::dot(d, d) > cull * cull) continue;
        }
        Guarded([p, dt] { p->Apply(dt); }, "ProceduralPose");
    }
}

}  // namespace Engine
