/*
 * Holds two independent read-only records: settings common to all monsters, and the stats of one
 * kind of monster. Both are built from a filled Fields and read through getters. EnemyInfo differs
 * in that its Validate may rewrite two of the radii, so it should run before the record is read.
 */
#pragma once
// Monsters: the shared monster settings and one record per kind of monster.
#include <cstdint>

#include "config/AssetNames.h"

namespace Tessaloom::Gorvex::Configuration {

class MonstersConfig {
public:
    struct Fields {
        TemplateName enemyPrefab;
        float hideResourcesDelay = 0;
        float generationCellSize = 0;
        float deadBodyLifeTime = 0;
        float healthBarOffsetFromModelUpperPart = 0;
        float damagePointsOffsetFromHealthBar = 0;
        float resourcesViewOffsetFromHealthBar = 0;
        float corpseScalingTimer = 0;
    };

    // All numbers are zero until a filled Fields is supplied.
    MonstersConfig() = default;
    explicit MonstersConfig(Fields fields) : fields(std::move(fields)) {}

    const TemplateName& EnemyPrefab() const { return fields.enemyPrefab; }
    float HideResourcesDelay() const { return fields.hideResourcesDelay; }
    float GenerationCellSize() const { return fields.generationCellSize; }
    float DeadBodyLifeTime() const { return fields.deadBodyLifeTime; }
    float HealthBarOffsetFromModelUpperPart() const { return fields.healthBarOffsetFromModelUpperPart; }
    float DamagePointsOffsetFromHealthBar() const { return fields.damagePointsOffsetFromHealthBar; }
    float ResourcesViewOffsetFromHealthBar() const { return fields.resourcesViewOffsetFromHealthBar; }
    float CorpseScalingTimer() const { return fields.corpseScalingTimer; }

private:
    Fields fields;
};

// Apart from assignment of a whole record, Validate is the only way its values change. It needs a
// non-const object, so a record has to be validated before it is shared as const.
class EnemyInfo {
public:
    struct Fields {
        float hp = 0;
        // Validate never changes this radius; it serves as the lower limit for attackRadius.
        float bodyRadius = 0;
        float damage = 0;
        // Raised to just above bodyRadius by Validate when it is smaller.
        float attackRadius = 0;
        float attackTime = 0;
        float attackDelayTime = 0;
        float attackRechargeTime = 0;
        float walkingSpeed = 0;
        float runningSpeed = 0;
        TemplateName skin;
        float experienceAmount = 0;
        float meatAmount = 0;
        std::int32_t weightForBackpack = 0;
        float minWaitTimeInIdle = 0;
        float maxWaitTimeInIdle = 0;
        // The reference for targetDetectionRadius: when the two are closer than 0.2, Validate
        // keeps this one and moves the other.
        float pursuitDetectionRadius = 0;
        float targetDetectionRadius = 0;
    };

    EnemyInfo() = default;
    // Does not call Validate. The radii stay as given until the owner calls it.
    explicit EnemyInfo(Fields fields) : fields(std::move(fields)) {}

    // The editor's check, run whenever the record is edited (here: when content is loaded).
    // Logs an error for each radius that does not fit and corrects it.
    void Validate();

    float Hp() const { return fields.hp; }
    float BodyRadius() const { return fields.bodyRadius; }
    float Damage() const { return fields.damage; }
    // Returns the corrected radius once Validate has run, and the raw one before that;
    // TargetDetectionRadius behaves the same way.
    float AttackRadius() const { return fields.attackRadius; }
    float AttackTime() const { return fields.attackTime; }
    float AttackDelayTime() const { return fields.attackDelayTime; }
    float AttackRechargeTime() const { return fields.attackRechargeTime; }
    float WalkingSpeed() const { return fields.walkingSpeed; }
    float RunningSpeed() const { return fields.runningSpeed; }
    // Refers to the name inside this record, so the reference must not be kept longer than the
    // record.
    const TemplateName& Skin() const { return fields.skin; }
    float ExperienceAmount() const { return fields.experienceAmount; }
    float MeatAmount() const { return fields.meatAmount; }
    std::int32_t WeightForBackpack() const { return fields.weightForBackpack; }
    float MINWaitTimeInIdle() const { return fields.minWaitTimeInIdle; }
    float MAXWaitTimeInIdle() const { return fields.maxWaitTimeInIdle; }
    float PursuitDetectionRadius() const { return fields.pursuitDetectionRadius; }
    float TargetDetectionRadius() const { return fields.targetDetectionRadius; }

private:
    Fields fields;
};

}  // namespace Tessaloom::Gorvex::Configuration
