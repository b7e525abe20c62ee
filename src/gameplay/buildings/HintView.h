#pragma once
// Floating hints over world objects: short messages, damage numbers and loot gained.
// These hold what each hint shows; their rising and fading looks come with the interface.
#include <cstddef>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "model/Enums.h"
#include "model/Loot.h"

namespace Tessaloom::Gorvex::Gameplay::ViewControllers {

class HintView : public Engine::Component {
public:
    // The template's own text and icon sprite (none when empty), shown by ShowHint.
    HintView() = default;
    HintView(std::string text, std::string icon) : text(std::move(text)), icon(std::move(icon)) {}

    // Creates one hint with the template's own text.
    void ShowHint();
    const std::string& Text() const { return text; }
    const std::string& Icon() const { return icon; }

    // The latest texts kept; older ones are dropped, since a hint shows with every hit and
    // a long game would otherwise keep them all.
    static constexpr std::size_t kKeptTexts = 32;

    // Hints shown so far, and the text of each of the latest kKeptTexts, oldest first.
    int ShownCount() const { return shownCount; }
    const std::vector<std::string>& ShownTexts() const { return shownTexts; }

protected:
    // Records the hint and floats it up from this object, with an icon when given.
    void CreateHint(std::string text, const std::string& iconSprite = {});

private:
    std::string text;
    std::string icon;
    int shownCount = 0;
    std::vector<std::string> shownTexts;
};

class DamagePointsView final : public HintView {
public:
    // A hint reading "-" and the damage in the compact format.
    void ShowDamagePoints(float damage);
};

class ResourceHintView final : public HintView {
public:
    // A hint reading "+" and the largest amount, with that resource's icon; nothing for
    // an empty loot.
    void ShowHint(const Model::Loot& loot);
    using HintView::ShowHint;

    // The resources of the icons of the latest kKeptTexts hints, in the order of the hints.
    const std::vector<Model::ResourceType>& ShownIcons() const { return shownIcons; }

private:
    std::vector<Model::ResourceType> shownIcons;
};

}  // namespace Tessaloom::Gorvex::Gameplay::ViewControllers
