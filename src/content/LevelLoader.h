#pragma once
// Reading the level file; internal to content/ (the configuration loader calls it once the
// configuration it refers to is read).
#include <memory>
#include <string>

#include "content/Level.h"

namespace Tessaloom::Gorvex::Content {

class Problems;
struct ConfigAssets;

inline constexpr const char* kLevelFile = "level/level.json";
// The level's navigation mesh, built ahead (a test writes it: see WorldBuilderTest).
inline constexpr const char* kNavMeshFile = "level/navmesh.bin";

// The level, checked against the configuration's block and monster kinds; every problem
// is one line in `problems`.
std::shared_ptr<const Level> ReadLevel(const std::string& contentDir, const ConfigAssets& assets, Problems& problems);

}  // namespace Tessaloom::Gorvex::Content
