/*
 * Repairs an enemy's radii in place when they conflict, logging the old values first. The two
 * checks touch different fields, so neither undoes the other.
 */
#include "config/MonstersConfig.h"

#include <cmath>

#include "config/FloatText.h"
#include "engine/core/Log.h"

namespace Tessaloom::Gorvex::Configuration {

// Pursuit radius 5 with target radius 5.1 differ by 0.1, under the 0.2 minimum, so the target
// radius becomes 4.8.
void EnemyInfo::Validate() {
    // The detector would otherwise lose a pursued target at the same moment it finds it again.
    if (std::abs(static_cast<double>(fields.pursuitDetectionRadius - fields.targetDetectionRadius)) < 0.2) {
        Engine::Log::Error("Target detection radius (" + ShortestText(fields.targetDetectionRadius) +
                           " should be different than pursuit detection radius (" +
                           ShortestText(fields.pursuitDetectionRadius) +
                           "))!!!\nTarget detection radius has been modified automatically");
        fields.targetDetectionRadius = fields.pursuitDetectionRadius - 0.2f;
    }
    // Equal radii pass. With body 0.5 and attack 0.4, attack becomes 0.6.
    if (fields.attackRadius < fields.bodyRadius) {
        Engine::Log::Error("Attack radius (" + ShortestText(fields.attackRadius) +
                           " should not be less than body radius (" + ShortestText(fields.bodyRadius) +
                           "))!!!\nAttack radius has been modified automatically");
        fields.attackRadius = fields.bodyRadius + 0.1f;
    }
}

}  // namespace Tessaloom::Gorvex::Configuration
