#pragma once
// A label. Sizes are canvas units; the font is the UI font of TextMetrics.
// Texts are not raycast targets unless asked, so a label on a button does not
// stand between the touch and the button's own image (it still lies inside it).
#include <string>

#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/UiTypes.h"

namespace Engine::UI {

class Text final : public Graphic {
public:
    Text() : Graphic(false) {}
    explicit Text(std::string text, float fontSize = 32, const Engine::Color& color = Engine::Color::White())
        : Graphic(false), text(std::move(text)), fontSize(fontSize) {
        SetColor(color);
    }

    const std::string& GetText() const { return text; }
    // A new text that measures the same (a counter's digits, all equally wide) leaves
    // the layout as it is.
    void SetText(std::string value);
    float FontSize() const { return fontSize; }
    void SetFontSize(float value) { SetLayoutInput(*this, fontSize, value); }
    Alignment GetAlignment() const { return alignment; }
    void SetAlignment(Alignment value) { alignment = value; }
    // Breaks lines between words to fit the rectangle's width.
    bool Wrap() const { return wrap; }
    void SetWrap(bool value) { SetLayoutInput(*this, wrap, value); }
    float LineSpacing() const { return lineSpacing; }
    void SetLineSpacing(float value) { SetLayoutInput(*this, lineSpacing, value); }
    // Shrinks the font (down to the minimum size) while the text is wider or
    // taller than its rectangle, as counters that grow to "999.99K" need.
    bool BestFit() const { return bestFit; }
    void SetBestFit(bool value, float minSize = 10) {
        bestFit = value;
        bestFitMinSize = minSize;
    }
    // A dark outline keeps light text readable over the 3D scene.
    const Engine::Color& OutlineColor() const { return outlineColor; }
    float OutlineWidth() const { return outlineWidth; }
    void SetOutline(const Engine::Color& color, float width) {
        outlineColor = color;
        outlineWidth = width;
    }

    // Width of the longest line, without wrapping, and height of the lines as
    // wrapped at the current width.
    float PreferredWidth() const;
    float PreferredHeight() const;
    // The font size it is drawn at in a rectangle of that size (best fit applied).
    float FittedFontSize(Vector2 size) const;

    // A label that appears or goes changes its layout group's row.
    void OnEnable() override { MarkLayoutDirty(*this); }
    void OnDisable() override { MarkLayoutDirty(*this); }

private:
    // What a layout pass reads of the text: its widest line and its number of lines.
    struct Measure {
        float widest = 0;
        std::size_t lines = 0;
        bool operator==(const Measure&) const = default;
    };
    Measure Measured(const std::string& value) const;

    std::string text;
    float fontSize = 32;
    Alignment alignment = Alignment::MiddleCenter;
    bool wrap = false;
    float lineSpacing = 1;
    bool bestFit = false;
    float bestFitMinSize = 10;
    Engine::Color outlineColor = Engine::Color::Clear();
    float outlineWidth = 0;
};

}  // namespace Engine::UI
