/*
 * Measures and wraps UTF-8 text from built-in tables of advance widths. Next decodes one code
 * point, Units looks up its width in font units, and LineWidth adds these up and scales them to
 * the font size. BreakLines relies on LineWidth to decide where a line is full.
 */
#include "engine/ui/TextMetrics.h"

#include <cstdint>

namespace Engine::UI::TextMetrics {
namespace {

// DejaVu Sans Bold (fonts-dejavu-core 2.37), read from its hhea and hmtx tables:
// advance widths in font units of U+0020..U+007E and U+00A0..U+00FF, the
// ranges the renderer's atlas holds.
constexpr int kAscent = 1901;
// Negative, below the baseline, so ascent minus descent is 1901 + 483 = 2384 units, the line
// height that a font size stands for.
constexpr int kDescent = -483;
constexpr int kQuestionMark = 1188;
constexpr std::uint16_t kBasicLatin[95] = {
    713, 934, 1067, 1716, 1425, 2052, 1786, 627, 936, 936, 1071, 1716, 778, 850, 778, 748,
    1425, 1425, 1425, 1425, 1425, 1425, 1425, 1425, 1425, 1425, 819, 819, 1716, 1716, 1716, 1188,
    2048, 1585, 1561, 1503, 1700, 1399, 1399, 1681, 1714, 762, 762, 1587, 1305, 2038, 1714, 1741,
    1501, 1741, 1577, 1475, 1397, 1663, 1585, 2259, 1579, 1483, 1485, 936, 748, 936, 1716, 1024,
    1024, 1382, 1466, 1214, 1466, 1389, 891, 1466, 1458, 702, 702, 1362, 702, 2134, 1458, 1407,
    1466, 1466, 1010, 1219, 979, 1458, 1335, 1892, 1321, 1335, 1192, 1458, 748, 1458, 1716,
};
constexpr std::uint16_t kLatin1[96] = {
    713, 934, 1425, 1425, 1303, 1425, 748, 1024, 1024, 2048, 1155, 1323, 1716, 850, 2048, 1024,
    1024, 1716, 897, 897, 1024, 1507, 1303, 778, 1024, 897, 1155, 1323, 2120, 2120, 2120, 1188,
    1585, 1585, 1585, 1585, 1585, 1585, 2222, 1503, 1399, 1399, 1399, 1399, 762, 762, 762, 762,
    1716, 1714, 1741, 1741, 1741, 1741, 1741, 1716, 1741, 1663, 1663, 1663, 1663, 1483, 1511, 1473,
    1382, 1382, 1382, 1382, 1382, 1382, 2146, 1214, 1389, 1389, 1389, 1389, 702, 702, 702, 702,
    1407, 1458, 1407, 1407, 1407, 1407, 1407, 1716, 1407, 1458, 1458, 1458, 1458, 1335, 1466, 1335,
};

// The tables start at 0x20 and 0xA0, hence the offsets: 'A' (0x41) is entry 33, 1585 units.
// Control characters and U+FFFD measure as '?'.
int Units(char32_t c) {
    if (c >= 0x20 && c <= 0x7E) return kBasicLatin[c - 0x20];
    if (c >= 0xA0 && c <= 0xFF) return kLatin1[c - 0xA0];
    return kQuestionMark;
}

// Decodes one code point and advances; malformed bytes read as U+FFFD.
char32_t Next(std::string_view s, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char lead = byte(i);
    // The high bits of the lead byte give the length; 0 marks a byte that can't start a sequence.
    int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || i + static_cast<std::size_t>(length) > s.size()) {
        // Skips only one byte, so decoding always moves on and can pick up again at the next
        // character.
        ++i;
        return 0xFFFD;
    }
    // The mask drops the length bits: 0x1F for two bytes, 0x0F for three, 0x07 for four. C3 A9
    // becomes 3 * 64 + 41 = 233, U+00E9.
    char32_t c = length == 1 ? lead : lead & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
        const unsigned char b = byte(i + static_cast<std::size_t>(k));
        if ((b & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        c = (c << 6) | (b & 0x3F);
    }
    i += static_cast<std::size_t>(length);
    return c;
}

}  // namespace

// 'A' at size 32 is 1585 * 32 / 2384, about 21.3.
float Advance(char32_t codePoint, float fontSize) {
    return static_cast<float>(Units(codePoint)) * fontSize / static_cast<float>(kAscent - kDescent);
}

float LineWidth(std::string_view utf8, float fontSize) {
    // Summed as whole units and scaled once, so rounding doesn't build up along the line.
    int units = 0;
    for (std::size_t i = 0; i < utf8.size();) units += Units(Next(utf8, i));
    return static_cast<float>(units) * fontSize / static_cast<float>(kAscent - kDescent);
}

// Returns at least one line: an empty text gives one empty line, and a text that ends in '\n'
// gives an empty last line.
std::vector<std::string> BreakLines(std::string_view utf8, float fontSize, float wrapWidth) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = utf8.find('\n', start);
        std::string_view paragraph = utf8.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (wrapWidth <= 0 || LineWidth(paragraph, fontSize) <= wrapWidth) {
            lines.emplace_back(paragraph);
        } else {
            // Greedy: words join the line while they fit.
            std::string line;
            std::size_t i = 0;
            while (i < paragraph.size()) {
                std::size_t space = paragraph.find(' ', i);
                std::string_view word = paragraph.substr(i, space == std::string_view::npos ? std::string_view::npos : space - i);
                std::string candidate = line.empty() ? std::string(word) : line + " " + std::string(word);
                // The test for an empty line lets a word wider than the limit stand alone, without
                // an empty line before it. If "aa bb" fits but "aa bb cc" doesn't, the lines are
                // "aa bb" and "cc".
                if (!line.empty() && LineWidth(candidate, fontSize) > wrapWidth) {
                    lines.push_back(line);
                    line = std::string(word);
                } else {
                    line = std::move(candidate);
                }
                if (space == std::string_view::npos) break;
                i = space + 1;
            }
            // The line still being filled has not been stored by the loop.
            lines.push_back(line);
        }
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return lines;
}

}  // namespace Engine::UI::TextMetrics
