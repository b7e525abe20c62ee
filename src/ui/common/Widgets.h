#pragma once
// Small views of the interface: a text that formats into a stored format, and an image
// that switches between two sprites.
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace Tessaloom::Gorvex::UI::Common {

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
