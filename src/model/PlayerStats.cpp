/*
 * Stores the value before raising its event, so a listener reading it back sees the new one.
 */
#include "model/PlayerStats.h"

namespace Tessaloom::Gorvex::Model {

void PlayerStats::SetMaxHp(float value) {
    maxHp = value;
    maxHpChanged.Invoke(value);
}

void PlayerStats::SetBackpackSize(std::int32_t value) {
    backpackSize = value;
    backpackSizeChanged.Invoke(value);
}

}  // namespace Tessaloom::Gorvex::Model
