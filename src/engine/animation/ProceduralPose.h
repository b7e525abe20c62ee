#pragma once
// Procedural posing: a rig (plain data, shared by every model that uses it) names the
// parts of a model and, per animator state, the waves that move them; the ProceduralPose
// component reads its animator's current state and normalised time once a frame, after
// the animators have stepped, and sets the local transforms of the parts.
//
//   part pose = rest position + sum of (wave(t) x position amplitude),
//               rest rotation x Euler(sum of (wave(t) x rotation amplitude))
//
// t is the state's normalised time: the fraction of the cycle for a looping state, clamped
// to [0, 1] for the others, so an attack swing follows its speed parameter and a death fall
// holds its last pose. Parts of a state without motion go back to rest. A change of state
// fades from the pose at the change to the new state's over the rig's blend time.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/core/Math.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"

namespace Engine {

class Animator;
class Camera;
class Transform;

// Sine: sin(2 pi (cycles t + phase)). Swing: a wind-up back to -0.35, the strike to 1 at
// `peak`, then back to 0 at the end. Ease: 0 to 1 (smoothstep) by `peak`, then held.
// Pulse: up to 1 and back to 0 by `peak`, then 0. Constant: 1.
enum class PoseWave : std::uint8_t { Sine, Swing, Ease, Pulse, Constant };

struct PoseChannel {
    int part = 0;  // index into the rig's parts
    PoseWave wave = PoseWave::Sine;
    Vector3 rotation{0, 0, 0};  // Euler degrees at a wave of 1
    Vector3 position{0, 0, 0};  // local units at a wave of 1
    float cycles = 1;           // Sine: periods per clip
    float phase = 0;            // Sine: in periods
    float peak = 0.5f;          // Swing, Ease, Pulse: normalised time, in (0, 1]
};

struct PoseStateMotion {
    std::string state;  // the animator state's name
    int stateHash = 0;
    std::vector<PoseChannel> channels;
};

struct PoseRig {
    std::string name;
    std::vector<std::string> parts;  // names of descendants of the posed object, unique in it
    std::vector<PoseStateMotion> states;
    float cullDistance = 45;  // farther from the main camera, the model is left as it is
    float blendTime = 0.15f;  // seconds a change of state takes to fade in

    const PoseStateMotion* FindState(int stateHash) const;  // nullptr when the state has no motion
};

// The wave's value at normalised time t in [0, 1].
float EvaluatePoseWave(const PoseChannel& channel, float t);

// Poses its object's parts from an animator: the one given, or the first found on the
// object or its ancestors. Parts the object does not hold are skipped (with a warning once).
// Off the scene's pose list while disabled, and skipped while its animator is disabled or the
// object is farther than the rig's cull distance from the main camera.
class ProceduralPose final : public Component {
public:
    explicit ProceduralPose(std::shared_ptr<const PoseRig> rig, Animator* animator = nullptr);

    const PoseRig& Rig() const { return *rig; }
    // The part's transform, or nullptr when the object has no such part. Parts are looked up
    // in the first frame the model is posed, so the model's tree may be completed after this
    // component is added.
    Transform* Part(std::size_t index) const;
    // Frames in which this pose was applied (not culled, not disabled); for checks and tests.
    std::uint64_t AppliedFrames() const { return applied; }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PoseSystem;
    struct Bone {
        Transform* transform = nullptr;
        Vector3 restPosition{0, 0, 0};
        Quaternion restRotation{1, 0, 0, 0};
        Vector3 position{0, 0, 0};  // offsets last applied
        Vector3 rotation{0, 0, 0};
        Vector3 fromPosition{0, 0, 0};  // offsets at the last change of state
        Vector3 fromRotation{0, 0, 0};
        Vector3 targetPosition{0, 0, 0};  // this frame's scratch
        Vector3 targetRotation{0, 0, 0};
    };

    void Bind();
    Animator* ResolveAnimator();
    void Apply(float dt);

    std::shared_ptr<const PoseRig> rig;
    Ref<Animator> animator;
    bool animatorGiven = false;
    bool bound = false;
    std::vector<Bone> bones;
    int lastState = 0;
    const PoseStateMotion* motion = nullptr;
    float sinceChange = 0;
    std::uint64_t applied = 0;
    class PoseSystem* system = nullptr;
    int systemIndex = -1;
};

// Applies the scene's enabled poses once a frame, after the animators have stepped, while
// the scene is presented (RenderWorld::Presented): poses move only what is drawn.
class PoseSystem final : public SceneService {
public:
    explicit PoseSystem(Scene& scene);
    ~PoseSystem() override;
    void AfterMovement() override;
    std::size_t Count() const { return poses.size(); }

private:
    friend class ProceduralPose;
    void Add(ProceduralPose& pose);
    void Remove(ProceduralPose& pose);

    const Transform* Viewer();

    Scene& scene;
    const class RenderWorld* world = nullptr;
    std::vector<ProceduralPose*> poses;
    Ref<Camera> camera;  // the viewer the cull distance is measured from
    std::int64_t searchedAtFrame = 0;
    bool searched = false;
};

}  // namespace Engine
