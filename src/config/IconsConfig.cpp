/*
 * Looks up sprites by resource or power-up type with linear scans over the configured icon lists.
 */
#include "config/IconsConfig.h"

namespace Tessaloom::Gorvex::Configuration {

namespace {
std::optional<SpriteName> FindResourceIcon(const std::vector<ResourceIcon>& icons, Model::ResourceType type) {
    // List order settles duplicates: of two Dollars entries, the earlier one's sprite is returned.
    for (const ResourceIcon& icon : icons)
        if (icon.resourceType == type) return icon.sprite;
    return std::nullopt;
}
}  // namespace

std::optional<SpriteName> IconsConfig::GetBigResourceIcon(Model::ResourceType resourceType) const {
    // The big icons come from the backpack offer's own list.
    return FindResourceIcon(fields.fillBackpackRewardedAdBigIcons, resourceType);
}

std::optional<SpriteName> IconsConfig::GetFillBackpackRewardedAdResourceIcon(Model::ResourceType resourceType) const {
    return FindResourceIcon(fields.fillBackpackRewardedAdIcons, resourceType);
}

std::optional<SpriteName> IconsConfig::GetPowerUpIcon(Model::PowerUpType powerUpType) const {
    for (const PowerUpIcon& icon : fields.shopPowerUpIcons)
        if (icon.powerUpType == powerUpType) return icon.sprite;
    // Also the result for an empty list.
    return std::nullopt;
}

}  // namespace Tessaloom::Gorvex::Configuration
