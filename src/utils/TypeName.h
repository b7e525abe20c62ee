#pragma once
#include <string>
#include <typeinfo>

namespace Tessaloom::Gorvex::Utils {

// "Tessaloom::Gorvex::Model::GatesDTO".
std::string FullTypeName(const std::type_info& type);
// The name without its namespaces: "GatesDTO".
std::string ShortTypeName(const std::type_info& type);

}  // namespace Tessaloom::Gorvex::Utils
