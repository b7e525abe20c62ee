/*
 * Declares a view that works on borrowed pointers: the widgets come with the constructor, the
 * spec, its texts, the resources and the config later through Setup. Until Setup has run,
 * UpdateView draws nothing and a press does nothing. The config and model classes are only
 * forward-declared here, so code that calls into them needs their own headers.
 */
#pragma once
// One spec row of the building popup: its values now and after the next level, its level,
// price and upgrade button, and the stars of the building level that unlocks it next.
#include <map>

#include "engine/scene/Event.h"
#include "engine/scene/Object.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "model/Enums.h"
#include "widgets/BaseView.h"
#include "widgets/FormatViews.h"

namespace Tessaloom::Gorvex::Configuration {
class SpecViewInfo;
class SpecsConfig;
}  // namespace Tessaloom::Gorvex::Configuration
namespace Tessaloom::Gorvex::Model {
class IPlayerResources;
}
namespace Tessaloom::Gorvex::Gameplay::Buildings {
class Spec;
}

namespace Tessaloom::Gorvex::UI::Components {

class SimplePriceView;
class StarsView;
namespace Buttons {
class OverlaidButton;
}

class SpecView final : public Common::BaseView {
public:
    // Any of these may be null; the matching piece of the row is then left out and the rest still
    // works.
    struct Parts {
        Common::TextFormatWrapper* fromValueLabel = nullptr;
        Common::TextFormatWrapper* toValueLabel = nullptr;
        Common::TextFormatWrapper* specLevelLabel = nullptr;
        Engine::UI::Text* fromToArrowValueLabel = nullptr;
        Engine::UI::Text* textDescription = nullptr;
        Engine::UI::Text* title = nullptr;
        SimplePriceView* price = nullptr;
        Buttons::OverlaidButton* upgradeButton = nullptr;
        Engine::SceneObject* purchaseLock = nullptr;
        StarsView* lockStars = nullptr;
        Engine::UI::RectTransform* iconRoot = nullptr;
    };
    // Suffixes of the values by spec type.
    static const std::map<Model::SpecType, std::string> SpecPostfix;

    explicit SpecView(Parts parts) : parts(parts) {}
    void Awake() override;

    void Setup(Gameplay::Buildings::Spec& spec, const Configuration::SpecViewInfo& specViewInfo,
               Model::IPlayerResources& playerResources, const Configuration::SpecsConfig& specsConfig);
    // Call this after changing anything the row shows by other means than its own button, for
    // example after the player's resources change.
    void UpdateView();
    Engine::Event<SpecView&>& SpecUpgraded() { return specUpgraded; }
    int Updates() const { return updates; }

private:
    void UpgradeButtonOnClicked();

    Parts parts;
    // Null until Setup, which sets this and the three pointers below together.
    Gameplay::Buildings::Spec* spec = nullptr;
    const Configuration::SpecViewInfo* specViewInfo = nullptr;
    Model::IPlayerResources* playerResources = nullptr;
    const Configuration::SpecsConfig* specsConfig = nullptr;
    // Stays true for the view's life, so redraws never stack a second icon.
    bool iconCreated = false;
    int updates = 0;
    Engine::Event<SpecView&> specUpgraded;
};

}  // namespace Tessaloom::Gorvex::UI::Components
