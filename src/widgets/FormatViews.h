#pragma once
// Small views of the interface: a text that formats into a stored format, and an image
// that switches between two sprites.
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace Engine {
class Scene;
class SceneObject;
class Transform;
}  // namespace Engine

namespace Tessaloom::Gorvex::UI::Common {

// An icon named by content: the template of that name when one is registered, otherwise an
// image of the sprite of that name. Either way it fills `parent`.
Engine::SceneObject& InstantiateIcon(Engine::Scene& scene, const std::string& name, Engine::Transform& parent);

class TextFormatWrapper final : public Engine::Component {
public:
    TextFormatWrapper(Engine::UI::Text& text, std::string stringFormat)
        : text(&text), stringFormat(std::move(stringFormat)) {}

    void SetValues(const std::vector<std::string>& args);
    // Formats with another format; the stored one stays.
    void SetText(const std::string& format, const std::vector<std::string>& args);
    void SetValueWithoutFormat(std::string value);
    Engine::UI::Text& Text() const { return *text; }

private:
    Engine::Ref<Engine::UI::Text> text;
    std::string stringFormat;
};

class SpriteSwitcher final : public Engine::Component {
public:
    SpriteSwitcher(Engine::UI::Image& image, std::string spriteEnabled, std::string spriteDisabled)
        : image(&image), spriteEnabled(std::move(spriteEnabled)), spriteDisabled(std::move(spriteDisabled)) {}
    void SetIsSpriteEnabled(bool value) { image->SetSprite(value ? spriteEnabled : spriteDisabled); }

private:
    Engine::Ref<Engine::UI::Image> image;
    std::string spriteEnabled, spriteDisabled;
};

}  // namespace Tessaloom::Gorvex::UI::Common
