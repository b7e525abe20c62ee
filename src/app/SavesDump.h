#pragma once
#include "app/Options.h"

namespace Gorvex::App {

// `gorvex saves dump`: prints every entry of the data directory's store as one compact JSON
// line {"key":"...","value":"..."}, sorted by key in byte order, the value being the stored
// text itself. Reads only: with no store it prints nothing.
int RunSavesDump(const Options& options);

}  // namespace Gorvex::App
