#pragma once
// The small records other parts of the game store: buildings, gates, the backpack, the
// avatar's status, the settings and the daily gift.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/Enums.h"
#include "model/Loot.h"

namespace Tessaloom::Gorvex::Serialization {
struct JsonAccess;
}

namespace Tessaloom::Gorvex::Model {

struct DocumentRepair;

// The daily gift's state, stored inside the player.
class GiftRewardedDTO {
public:
    // The first gift is available at once: it opened a day ago on the game clock.
    GiftRewardedDTO();

    float TimeOpen() const { return timeOpen; }
    void SetTimeOpen(float value) { timeOpen = value; }
    double LastRewardedValue() const { return lastRewardedValue; }
    void SetLastRewardedValue(double value) { lastRewardedValue = value; }
    std::int32_t CurrentDayIndex() const { return currentDayIndex; }
    void SetCurrentDayIndex(std::int32_t value) { currentDayIndex = value; }
    std::int32_t TotalBonusCount() const { return totalBonusCount; }
    void SetTotalBonusCount(std::int32_t value) { totalBonusCount = value; }

private:
    friend struct Serialization::JsonAccess;
    friend struct DocumentRepair;
    float timeOpen = 0;
    double lastRewardedValue = 0;
    std::int32_t currentDayIndex = 0;
    std::int32_t totalBonusCount = 0;
};

class SpecDTO {
public:
    SpecDTO() = default;
    explicit SpecDTO(SpecType type, std::int32_t level = 0) : type(type), level(level) {}
    SpecType Type() const { return type; }
    std::int32_t Level() const { return level; }

private:
    friend struct Serialization::JsonAccess;
    friend struct DocumentRepair;
    SpecType type = SpecType::MaxHp;
    std::int32_t level = 0;
};

// A spec a building offers and the building level from which it can be upgraded.
class SpecInfo {
public:
    SpecInfo() = default;
    SpecInfo(SpecType type, std::int32_t unlockLevel) : type(type), unlockLevel(unlockLevel) {}
    SpecType Type() const { return type; }
    std::int32_t UnlockLevel() const { return unlockLevel; }

private:
    SpecType type = SpecType::MaxHp;
    std::int32_t unlockLevel = 0;
};

class ActiveBuildingDTO {
public:
    ActiveBuildingDTO() = default;
    ActiveBuildingDTO(bool isBuilt, std::int32_t level, const std::vector<SpecDTO>& specs)
        : isBuilt(isBuilt), level(level), specs(specs) {}
    // One level-0 spec per entry, in order, for a building at level 1.
    ActiveBuildingDTO(bool isBuilt, const std::vector<SpecInfo>& specInfos);
    virtual ~ActiveBuildingDTO() = default;
    ActiveBuildingDTO(const ActiveBuildingDTO&) = default;
    ActiveBuildingDTO& operator=(const ActiveBuildingDTO&) = default;

    bool IsBuilt() const { return isBuilt; }
    std::int32_t Level() const { return level; }
    const std::vector<SpecDTO>& Specs() const { return specs; }

private:
    friend struct Serialization::JsonAccess;
    friend struct DocumentRepair;
    bool isBuilt = false;
    std::int32_t level = 1;
    std::vector<SpecDTO> specs;
};

class MineBuildingDTO : public ActiveBuildingDTO {
public:
    MineBuildingDTO() = default;
    MineBuildingDTO(bool isBuilt, std::int32_t level, const std::vector<SpecDTO>& specs)
        : ActiveBuildingDTO(isBuilt, level, specs) {}
    MineBuildingDTO(bool isBuilt, const std::vector<SpecInfo>& specInfos) : ActiveBuildingDTO(isBuilt, specInfos) {}
    explicit MineBuildingDTO(const ActiveBuildingDTO& snap) : ActiveBuildingDTO(snap) {}

    // Game real time of the mine's last reset. Old saves stored a calendar instant instead;
    // reading converts it once to the same real-time scale and clears it.
    float ResourceResetTime();
    void SetResourceResetTime(float value) { resourcesResetTime = value; }
    std::int64_t ResourceResetTimeBinary() const { return resourceResetTimeBinary; }

private:
    friend struct Serialization::JsonAccess;
    friend struct DocumentRepair;
    std::int64_t resourceResetTimeBinary = 0;
    float resourcesResetTime = 0;
};

class GatesDTO {
public:
    GatesDTO() = default;
    GatesDTO(std::string id, bool isOpen) : id(std::move(id)), isOpen(isOpen) {}
    const std::string& Id() const { return id; }
    bool IsOpen() const { return isOpen; }

private:
    friend struct Serialization::JsonAccess;
    friend struct DocumentRepair;
    std::string id;
    bool isOpen = false;
};

class BackpackDTO {
public:
    BackpackDTO() = default;
    BackpackDTO(const Model::Loot& loot, std::int32_t weight, std::optional<Model::Loot> granted = std::nullopt)
        : loot(loot), weight(weight), granted(granted) {}
    const Model::Loot& Loot() const { return loot; }
    std::int32_t Weight() const { return weight; }
    // The part of the loot that came in other than as the loot of blocks and monsters (rewarded
    // fills, the debug options): what the weight does not bound. Unknown (absent) in the
    // documents of earlier versions.
    const std::optional<Model::Loot>& Granted() const { return granted; }

private:
    friend struct Serialization::JsonAccess;
    friend struct DocumentRepair;
    Model::Loot loot;
    std::int32_t weight = 0;
    std::optional<Model::Loot> granted;
};

// The avatar's ground position, health and backpack.
class CharacterStatus {
public:
    CharacterStatus() = default;
    CharacterStatus(float x, float z, float hp, const BackpackDTO& backpack) : x(x), z(z), hp(hp), backpack(backpack) {}
    float X() const { return x; }
    float Z() const { return z; }
    float Hp() const { return hp; }
    const BackpackDTO& Backpack() const { return backpack; }

private:
    friend struct Serialization::JsonAccess;
    friend struct DocumentRepair;
    float x = 0;
    float z = 0;
    float hp = 0;
    BackpackDTO backpack;
};

class SettingsData {
public:
    bool IsSoundEnable() const { return isSoundEnable; }
    void SetIsSoundEnable(bool value) { isSoundEnable = value; }

private:
    friend struct Serialization::JsonAccess;
    friend struct DocumentRepair;
    bool isSoundEnable = true;
};

}  // namespace Tessaloom::Gorvex::Model
