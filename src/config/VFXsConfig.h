/*
 * Keeps the names of three effects so that several objects can use the same ones; it plays nothing
 * itself. The names arrive together in Fields and have const accessors but no setters.
 */
#pragma once
// Particle effects shared by several objects.
#include "config/AssetNames.h"

namespace Tessaloom::Gorvex::Configuration {

class VFXsConfig {
public:
    struct Fields {
        EffectName revivePlayer;
        EffectName spawnBuilding;
        EffectName applyBonusToPlayer;
    };

    VFXsConfig() = default;
    explicit VFXsConfig(Fields fields) : fields(std::move(fields)) {}

    const EffectName& RevivePlayer() const { return fields.revivePlayer; }
    const EffectName& SpawnBuilding() const { return fields.spawnBuilding; }
    const EffectName& ApplyBonusToPlayer() const { return fields.applyBonusToPlayer; }

private:
    Fields fields;
};

}  // namespace Tessaloom::Gorvex::Configuration
