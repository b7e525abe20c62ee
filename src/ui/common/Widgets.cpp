/*
 * Fills a text component, either by running arguments through FormatText with the stored or a
 * given format, or by setting a ready string unchanged.
 */
#include "ui/common/Widgets.h"

#include "ui/common/TextFormat.h"

namespace Tessaloom::Gorvex::UI::Common {

void TextFormatWrapper::SetValues(const std::vector<std::string>& args) { text->SetText(FormatText(stringFormat, args)); }

void TextFormatWrapper::SetText(const std::string& format, const std::vector<std::string>& args) {
    text->SetText(FormatText(format, args));
}

void TextFormatWrapper::SetValueWithoutFormat(std::string value) { text->SetText(std::move(value)); }

}  // namespace Tessaloom::Gorvex::UI::Common
