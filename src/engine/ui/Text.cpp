/*
 * Measures a label by breaking it into lines with TextMetrics, where width 0 means no wrapping.
 * Layout reads the preferred sizes, SetText compares measures to spare it a pass, and
 * FittedFontSize works out a smaller font without changing the stored size.
 */
#include "engine/ui/Text.h"

#include <algorithm>

#include "engine/ui/RectTransform.h"
#include "engine/ui/TextMetrics.h"

namespace Engine::UI {

Text::Measure Text::Measured(const std::string& value) const {
    Measure m;
    const auto lines = TextMetrics::BreakLines(value, fontSize, wrap ? Rect().Size().x : 0.0f);
    m.lines = lines.size();
    // The widest line ignores wrapping, as PreferredWidth does, so a wrapped text is broken a
    // second time without a width.
    if (wrap) {
        for (const std::string& line : TextMetrics::BreakLines(value, fontSize, 0))
            m.widest = std::max(m.widest, TextMetrics::LineWidth(line, fontSize));
    } else {
        for (const std::string& line : lines) m.widest = std::max(m.widest, TextMetrics::LineWidth(line, fontSize));
    }
    return m;
}

void Text::SetText(std::string value) {
    if (text == value) return;
    // Measuring a wrapped text needs the object's rectangle, so Attached is tested first.
    const bool same = Attached() && Measured(value) == Measured(text);
    text = std::move(value);
    if (!same) MarkLayoutDirty(*this);
}

float Text::PreferredWidth() const {
    float widest = 0;
    for (const std::string& line : TextMetrics::BreakLines(text, fontSize, 0))
        widest = std::max(widest, TextMetrics::LineWidth(line, fontSize));
    return widest;
}

float Text::PreferredHeight() const {
    const float width = wrap ? Rect().Size().x : 0.0f;
    const auto lines = TextMetrics::BreakLines(text, fontSize, width);
    return static_cast<float>(lines.size()) * fontSize * lineSpacing;
}

float Text::FittedFontSize(Vector2 size) const {
    if (!bestFit || text.empty()) return fontSize;
    // Width scales linearly with the size (without wrapping); wrapping needs a search.
    float fitted = fontSize;
    // Each step takes off 8 percent, 32 to 29.44 for example, and stops at the minimum. A size
    // already at or under the minimum is returned as it is.
    for (int step = 0; step < 24 && fitted > bestFitMinSize; ++step) {
        const auto lines = TextMetrics::BreakLines(text, fitted, wrap ? size.x : 0.0f);
        float widest = 0;
        for (const std::string& line : lines) widest = std::max(widest, TextMetrics::LineWidth(line, fitted));
        const float height = static_cast<float>(lines.size()) * fitted * lineSpacing;
        if (widest <= size.x + 0.01f && height <= size.y + 0.01f) break;
        fitted = std::max(bestFitMinSize, fitted * 0.92f);
    }
    return fitted;
}

}  // namespace Engine::UI
