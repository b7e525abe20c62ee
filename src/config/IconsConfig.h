/*
 * Keeps the sprite names for these icons, some as single fields and some as lists keyed by type.
 * Single icons are read by reference through plain getters, while the lists stay private to the
 * lookups, which return a copy of the sprite name or nothing.
 */
#pragma once
// Icons of the daily gift, the boosters, the backpack-fill offers and the shop's power-ups.
#include <optional>
#include <vector>

#include "config/AssetNames.h"
#include "model/Enums.h"

namespace Tessaloom::Gorvex::Configuration {

// An entry whose type is never set counts as Dollars, and could be found ahead of the intended
// Dollars entry.
struct ResourceIcon {
    Model::ResourceType resourceType = Model::ResourceType::Dollars;
    SpriteName sprite;
};

// Likewise, an entry without a set type counts as DollarsMining.
struct PowerUpIcon {
    Model::PowerUpType powerUpType = Model::PowerUpType::DollarsMining;
    SpriteName sprite;
};

class IconsConfig {
public:
    struct Fields {
        SpriteName imageGift;
        SpriteName smallImageCoin;
        SpriteName smallImageDollar;
        SpriteName smallImageMeat;
        SpriteName smallImageGem;
        SpriteName imageSpeedBoost;
        SpriteName imageDamageBoost;
        std::vector<ResourceIcon> fillBackpackRewardedAdIcons;
        std::vector<ResourceIcon> fillBackpackRewardedAdBigIcons;
        std::vector<PowerUpIcon> shopPowerUpIcons;
    };

    IconsConfig() = default;
    explicit IconsConfig(Fields fields) : fields(std::move(fields)) {}

    const SpriteName& ImageGift() const { return fields.imageGift; }
    const SpriteName& ImageSpeedBoost() const { return fields.imageSpeedBoost; }
    const SpriteName& ImageDamageBoost() const { return fields.imageDamageBoost; }
    const SpriteName& SmallImageGem() const { return fields.smallImageGem; }

    // The sprite of the first entry of the type; none when no entry has it.
    std::optional<SpriteName> GetBigResourceIcon(Model::ResourceType resourceType) const;
    // Searches the normal list, whereas GetBigResourceIcon searches the big one, so a type may
    // have an icon in one and none in the other.
    std::optional<SpriteName> GetFillBackpackRewardedAdResourceIcon(Model::ResourceType resourceType) const;
    std::optional<SpriteName> GetPowerUpIcon(Model::PowerUpType powerUpType) const;

private:
    Fields fields;
};

}  // namespace Tessaloom::Gorvex::Configuration
