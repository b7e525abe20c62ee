#pragma once
// The pieces the interface's templates are built from, shared by the files that build them:
// the palette, placed rectangles, outlined labels, rows, amounts, buttons and the stock strip.
#include <string>

#include "engine/core/Math.h"
#include "engine/ui/Layout.h"
#include "engine/ui/UiTypes.h"

namespace Engine {
class Scene;
class SceneObject;
class Transform;
}  // namespace Engine
namespace Engine::UI {
class Button;
class RectTransform;
class Text;
}  // namespace Engine::UI
namespace Tessaloom::Gorvex::UI {
struct InterfaceLayout;
}
namespace Tessaloom::Gorvex::UI::Common {
class TextFormatWrapper;
}
namespace Tessaloom::Gorvex::UI::Components {
class CharacterResourcesView;
class RewardedAdsView;
class ResourceUnitView;
namespace Buttons {
class OverlaidButton;
}
}  // namespace Tessaloom::Gorvex::UI::Components

namespace Tessaloom::Gorvex::UI::Parts {

inline constexpr Engine::Color kOutline{0.04f, 0.05f, 0.10f, 0.95f};
inline constexpr Engine::Color kTrack{0.03f, 0.05f, 0.10f, 0.9f};
inline constexpr Engine::Color kBarFill{1.0f, 0.70f, 0.18f, 1};
inline constexpr Engine::Color kNotEnough{0.95f, 0.28f, 0.22f, 1};
inline constexpr Engine::Color kDim{0, 0, 0, 0.55f};
inline constexpr Engine::Color kPopupPanel{0.93f, 0.94f, 0.98f, 1};
inline constexpr Engine::Color kAccept{0.24f, 0.76f, 0.35f, 1};
// Dark text on the light popup panels.
inline constexpr Engine::Color kInk{0.15f, 0.17f, 0.25f, 1};

Engine::UI::RectTransform& Child(Engine::Scene& scene, const std::string& name, Engine::Transform& parent,
                                 Engine::Vector2 size);
// Anchored and pivoted at the same point of the parent, moved by the offset.
Engine::UI::RectTransform& Corner(Engine::UI::RectTransform& rt, Engine::Vector2 anchor, Engine::Vector2 offset);
Engine::UI::Text& Label(Engine::Scene& scene, const std::string& name, Engine::Transform& parent, std::string text,
                        float size, Engine::UI::Alignment alignment = Engine::UI::Alignment::MiddleLeft);
Engine::UI::HorizontalLayoutGroup& Row(Engine::SceneObject& object, float spacing, Engine::UI::Padding padding = {});
// An icon and an amount side by side.
Components::ResourceUnitView& Amount(Engine::Scene& scene, const std::string& name, Engine::Transform& parent,
                                     const char* sprite, float size, const InterfaceLayout& layout);
Engine::UI::Button& RoundButton(Engine::Scene& scene, const std::string& name, Engine::Transform& parent,
                                const char* icon, float size);
// The stock strip: dollars, meat, coins and gems, each with a plus button to the shop.
Components::CharacterResourcesView& StockStrip(Engine::Scene& scene, Engine::Transform& parent,
                                               const InterfaceLayout& layout);
// A green button with a label and a grey overlay shown while it cannot be pressed.
Components::Buttons::OverlaidButton& ActionButton(Engine::Scene& scene, const std::string& name,
                                                 Engine::Transform& parent, Engine::Vector2 size,
                                                 const std::string& text);
// The game screen's offer area: both placements' button slots, the booster icons and the banner.
Components::RewardedAdsView& RewardedAdsArea(Engine::Scene& scene, Engine::Transform& parent,
                                             const InterfaceLayout& layout);
Common::TextFormatWrapper& Formatted(Engine::Scene& scene, const std::string& name, Engine::Transform& parent,
                                     const std::string& format, float size,
                                     Engine::UI::Alignment alignment = Engine::UI::Alignment::MiddleLeft);

}  // namespace Tessaloom::Gorvex::UI::Parts
