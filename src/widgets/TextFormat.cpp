/*
 * Expands numbered placeholders in one pass from left to right. Argument text is appended without
 * being scanned, so braces inside an argument stay literal.
 */
#include "widgets/TextFormat.h"

#include <cctype>

#include "engine/core/Exceptions.h"

namespace Tessaloom::Gorvex::UI::Common {

std::string FormatText(std::string_view format, const std::vector<std::string>& args) {
    std::string out;
    for (std::size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        // Doubled braces are tested before placeholders, so "{{0}}" yields "{0}" rather than an
        // argument. A single closing brace falls through and is copied.
        if ((c == '{' || c == '}') && i + 1 < format.size() && format[i + 1] == c) {
            out += c;
            ++i;
            continue;
        }
        if (c != '{') {
            out += c;
            continue;
        }
        std::size_t close = format.find('}', i);
        if (close == std::string_view::npos)
            throw Engine::ArgumentException("Input string was not in a correct format.");
        // Only the leading digits matter: "{1:N0}" leaves "1:N0" here, which gives index 1, and
        // the rest up to the brace is ignored. "{}" and "{x}" have no leading digit and throw.
        std::string_view inside = format.substr(i + 1, close - i - 1);
        std::size_t digits = 0;
        while (digits < inside.size() && std::isdigit(static_cast<unsigned char>(inside[digits]))) ++digits;
        if (digits == 0) throw Engine::ArgumentException("Input string was not in a correct format.");
        const std::size_t index = std::stoul(std::string(inside.substr(0, digits)));
        if (index >= args.size())
            throw Engine::ArgumentException("Index (zero based) must be greater than or equal to zero and less than "
                                            "the size of the argument list.");
        out += args[index];
        i = close;
    }
    return out;
}

}  // namespace Tessaloom::Gorvex::UI::Common
