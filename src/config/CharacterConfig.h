/*
 * Keeps one avatar's settings as a value object. They are gathered in a plain Fields struct, moved
 * in through the constructor, and from then on only read: there is no setter, so a change means
 * building another config and assigning it whole. Nothing is checked on the way in.
 */
#pragma once
// The avatar's tuning.
#include <cstdint>
#include <string>
#include <vector>

#include "config/AssetNames.h"
#include "engine/tween/Curve.h"
#include "engine/core/Math.h"

namespace Tessaloom::Gorvex::Configuration {

class CharacterConfig {
public:
    // What the avatar's template, its joystick and its camera take from the editor.
    // A short message floating up over the avatar: its text and the sprite beside it (none
    // when empty).
    struct HintLook {
        std::string text;
        std::string icon;
    };

    struct AvatarScene {
        // The default is the straight line from (0, 0) to (1, 1), which gives back its input
        // unchanged between 0 and 1.
        Engine::AnimationCurve joystickCurve = Engine::AnimationCurve::Linear(0, 0, 1, 1);
        std::int32_t referenceDPI = 320;
        float maxDeviationCm = 1;
        bool joystickDebug = false;
        Engine::Vector3 cameraOffset{0, 9, -7};
        float cameraLerpValue = 5;
        float delayBeforeShowReviewEffect = 0;
        float delayBeforeShowApplyingBonusEffect = 0;
        HintLook noSpaceHint;
        HintLook criticalDamageHint;
        HintLook attackSplashHint;
    };

    // An unset number stays 0 and the skin list stays empty, whereas avatarScene brings nonzero
    // defaults for its joystick and camera.
    struct Fields {
        std::int32_t characterStatusAutosavePeriodMs = 0;
        float detectionRadius = 0;
        float attackRadius = 0;
        float splashAttackRadius = 0;
        float attackAnimationDelay = 0;
        float idleDelayAfterAttackTimer = 0;
        float criticalAttackMultiplexer = 0;
        float rotationSpeedFactor = 0;
        float hintNoSpaceTimeout = 0;
        std::vector<TemplateName> characterSkins;  // templates of the avatar's looks
        AvatarScene avatarScene;
    };

    CharacterConfig() = default;
    // Taken by value and then moved, so a caller passing a temporary avoids copying the strings
    // and the skin list. In the initializer's parentheses, fields means the parameter, not the
    // member.
    explicit CharacterConfig(Fields fields) : fields(std::move(fields)) {}

    std::int32_t CharacterStatusAutosavePeriodMs() const { return fields.characterStatusAutosavePeriodMs; }
    float DetectionRadius() const { return fields.detectionRadius; }
    float AttackRadius() const { return fields.attackRadius; }
    float SplashAttackRadius() const { return fields.splashAttackRadius; }
    float AttackAnimationDelay() const { return fields.attackAnimationDelay; }
    float IdleDelayAfterAttackTimer() const { return fields.idleDelayAfterAttackTimer; }
    float CriticalAttackMultiplexer() const { return fields.criticalAttackMultiplexer; }
    float RotationSpeedFactor() const { return fields.rotationSpeedFactor; }
    float HintNoSpaceTimeout() const { return fields.hintNoSpaceTimeout; }
    const std::vector<TemplateName>& CharacterSkins() const { return fields.characterSkins; }
    const AvatarScene& GetAvatarScene() const { return fields.avatarScene; }

private:
    Fields fields;
};

}  // namespace Tessaloom::Gorvex::Configuration
