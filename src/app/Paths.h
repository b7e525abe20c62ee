#pragma once
#include <optional>
#include <string>

namespace Gorvex::App {

// $XDG_DATA_HOME/gorvex, else ~/.local/share/gorvex.
std::string DefaultDataDir();
// The bundled data/: beside the executable (an install), else the source tree it was built from.
std::optional<std::string> FindContentDir();

}  // namespace Gorvex::App
