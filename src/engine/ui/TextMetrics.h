#pragma once
// Text measurement without a display: advance widths of the UI font (DejaVu
// Sans Bold) built into a table, so preferred widths are the same headless and
// in the window. A font size is the line height in the units of the text, as
// the UI renderer's font atlas counts it (ascent minus descent); advances scale
// linearly with it and there is no kerning, like the renderer's.
#include <string>
#include <string_view>
#include <vector>

namespace Engine::UI::TextMetrics {

// The font whose metrics the table holds; the renderer draws texts with it.
inline constexpr const char* kUiFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// Advance of one code point; code points the font lacks measure as '?', which
// is what the renderer draws for them.
float Advance(char32_t codePoint, float fontSize);
// Width of one line of UTF-8 text (line breaks are not looked at).
float LineWidth(std::string_view utf8, float fontSize);
// Splits at '\n' and, when wrapWidth > 0, between words so that each line fits
// (a word longer than the width gets a line of its own).
std::vector<std::string> BreakLines(std::string_view utf8, float fontSize, float wrapWidth);

}  // namespace Engine::UI::TextMetrics
