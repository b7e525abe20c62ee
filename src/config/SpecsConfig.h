/*
 * Holds the level numbers, the button texts and one list of presentation entries, all moved in at
 * construction and read through const accessors. GetViewInfo searches that list by type, so its
 * result depends on the list's order and stays valid only while the config lives unchanged.
 */
#pragma once
// How spec levels relate to building levels, and how each spec is presented.
#include <cstdint>
#include <string>
#include <vector>

#include "config/AssetNames.h"
#include "model/Enums.h"

namespace Tessaloom::Gorvex::Configuration {

class SpecViewInfo {
public:
    struct Fields {
        // MaxHp is the starting value, so an entry whose type was not filled in answers lookups
        // for MaxHp.
        Model::SpecType type = Model::SpecType::MaxHp;
        TemplateName prefabIcon;
        std::string name;
        std::string description;
    };

    SpecViewInfo() = default;
    explicit SpecViewInfo(Fields fields) : fields(std::move(fields)) {}

    Model::SpecType Type() const { return fields.type; }
    const TemplateName& PrefabIcon() const { return fields.prefabIcon; }
    const std::string& Name() const { return fields.name; }
    const std::string& Description() const { return fields.description; }

private:
    Fields fields;
};

class SpecsConfig {
public:
    struct Fields {
        // Starts at 0 and is not checked here, so code that divides by it has to rule out zero
        // first.
        std::int32_t specLevelsPerBuildingLevel = 0;
        std::int32_t maxBuildingsLevel = 0;
        float buildingLevelUpIncrease = 0;
        std::string buttonTextUpgrade;
        std::string buttonTextMax;
        std::vector<SpecViewInfo> specViewInfos;
    };

    SpecsConfig() = default;
    explicit SpecsConfig(Fields fields) : fields(std::move(fields)) {}

    std::int32_t SpecLevelsPerBuildingLevel() const { return fields.specLevelsPerBuildingLevel; }
    std::int32_t MaxBuildingsLevel() const { return fields.maxBuildingsLevel; }
    float BuildingLevelUpIncrease() const { return fields.buildingLevelUpIncrease; }
    const std::string& ButtonTextUpgrade() const { return fields.buttonTextUpgrade; }
    const std::string& ButtonTextMax() const { return fields.buttonTextMax; }
    // Includes entries that GetViewInfo passes over when a type occurs twice.
    const std::vector<SpecViewInfo>& SpecViewInfos() const { return fields.specViewInfos; }

    // The first entry for the type; ArgumentException "No config for type <name>" when none.
    const SpecViewInfo& GetViewInfo(Model::SpecType type) const;

private:
    Fields fields;
};

}  // namespace Tessaloom::Gorvex::Configuration
