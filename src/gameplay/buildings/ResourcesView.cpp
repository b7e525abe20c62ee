/*
 * Previews a loot as up to four icons with amounts. Setup stores the amounts, Awake builds the
 * widgets, and both end in ShowEntries, which copies the one to the other, so they may come in
 * either order. The index ties everything together: 0 is meat, 1 dollars, 2 coins and 3 gems in
 * the amounts, the default icons and the widgets alike.
 */
#include "gameplay/buildings/ResourcesView.h"

#include "engine/scene/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "gameplay/views/WorldViews.h"
#include "utils/DoubleExtensions.h"

namespace Tessaloom::Gorvex::Gameplay::ViewControllers {

void ResourceView::Setup(double resourceValue, const Configuration::SpriteName& resourceImage) {
    shown = resourceValue != 0;
    // A zero amount leaves the earlier text and image in place; ShowEntries does not read them
    // while the entry is hidden.
    if (!shown) return;
    value = Utils::Extensions::DoubleExtensions::ToStringShort(resourceValue);
    image = resourceImage;
}

void ResourcesView::Setup(const Model::Loot& loot) {
    resources[0].Setup(loot.Meat, icons.meatLootIcon);
    resources[1].Setup(loot.Dollars, icons.dollarsLootIcon);
    resources[2].Setup(loot.Coins, icons.coinLootIcon);
    resources[3].Setup(loot.Gems, icons.gemsLootIcon);
    ShowEntries();
}

void ResourcesView::Awake() {
    UI::Components::LootPreviewLook row = UI::Components::BuildLootPreviewLook(scene(), sceneObject());
    look = row.root;
    for (int i = 0; i < 4; ++i) {
        entries[i] = row.entries[i];
        entryIcons[i] = row.icons[i];
        entryValues[i] = row.values[i];
    }
    // Filled before it first woke (its object hidden until the first attack): show that now.
    ShowEntries();
}

void ResourcesView::ShowEntries() {
    anyShown = false;
    // Content without icons of its own gets the standard ones, in the entries' order.
    static const char* const kDefaultIcons[4] = {"icon_meat", "icon_dollar", "icon_coin", "icon_gem"};
    for (int i = 0; i < 4; ++i) {
        // Before Awake the entries are empty, so the loop passes over them and anyShown stays
        // false until Awake calls this again.
        if (!entries[i]) continue;
        entries[i]->SetActive(resources[i].Shown());
        if (!resources[i].Shown()) continue;
        anyShown = true;
        const std::string& sprite = resources[i].Image();
        if (auto* image = dynamic_cast<Engine::UI::Image*>(entryIcons[i].Get()))
            image->SetSprite(sprite.empty() ? kDefaultIcons[i] : sprite);
        if (auto* text = dynamic_cast<Engine::UI::Text*>(entryValues[i].Get())) text->SetText(resources[i].Value());
    }
    // An empty preview would be a bare backdrop over the object.
    if (look) look->SetActive(anyShown && Enabled() && sceneObject().ActiveInHierarchy());
}

void ResourcesView::OnEnable() {
    // Uses the result of the last ShowEntries, so a loot set while the view was disabled appears
    // now, and an empty one stays hidden.
    if (look) look->SetActive(anyShown);
}

void ResourcesView::OnDisable() {
    if (look) look->SetActive(false);
}

void ResourcesView::OnDestroy() {
    if (look) scene().Destroy(*look);
}

}  // namespace Tessaloom::Gorvex::Gameplay::ViewControllers
