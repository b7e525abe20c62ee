/*
 * Turns a runtime type into readable text by demangling its ABI name, falling back to the raw name
 * on failure; the short form is cut from the full one.
 */
#include "utils/TypeName.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace Tessaloom::Gorvex::Utils {

std::string FullTypeName(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

std::string ShortTypeName(const std::type_info& type) {
    std::string name = FullTypeName(type);
    // Template arguments may hold "::" too; cut only before the outermost name.
    const auto templateStart = name.find('<');
    // For std::vector<A::B> the search runs back from the bracket, finds the :: after std and
    // leaves vector<A::B>.
    const auto cut = name.rfind("::", templateStart == std::string::npos ? std::string::npos : templateStart);
    return cut == std::string::npos ? name : name.substr(cut + 2);
}

}  // namespace Tessaloom::Gorvex::Utils
