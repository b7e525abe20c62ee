#pragma once
// The loot preview over a block or monster under attack: one entry per resource it gives.
#include <array>
#include <string>

#include "config/AssetNames.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/SceneObject.h"
#include "model/Loot.h"

namespace Tessaloom::Gorvex::Gameplay::ViewControllers {

// One entry of the preview; hidden when its amount is 0.
class ResourceView {
public:
    void Setup(double resourceValue, const Configuration::SpriteName& resourceImage);
    bool Shown() const { return shown; }
    const std::string& Value() const { return value; }
    const Configuration::SpriteName& Image() const { return image; }

private:
    bool shown = false;
    std::string value;
    Configuration::SpriteName image;
};

class ResourcesView final : public Engine::Component {
public:
    struct Icons {
        Configuration::SpriteName meatLootIcon;
        Configuration::SpriteName dollarsLootIcon;
        Configuration::SpriteName coinLootIcon;
        Configuration::SpriteName gemsLootIcon;
    };

    explicit ResourcesView(Icons icons = {}) : icons(std::move(icons)) {}

    // Entries in the order meat, dollars, coins, gems.
    void Setup(const Model::Loot& loot);
    const std::array<ResourceView, 4>& Resources() const { return resources; }

    // Its look is a row of icons and amounts on the world views' canvas over this object.
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void ShowEntries();

    std::array<ResourceView, 4> resources;
    Icons icons;
    Engine::Ref<Engine::SceneObject> look;
    bool anyShown = false;  // some entry has an amount
    std::array<Engine::Ref<Engine::SceneObject>, 4> entries;
    std::array<Engine::Ref<Engine::Component>, 4> entryIcons, entryValues;  // images and texts
};

}  // namespace Tessaloom::Gorvex::Gameplay::ViewControllers
