#pragma once
// Loads the map's buildings, gates, map zones and main building from the content folder's
// level/buildings.json and checks every field. Content with problems is not used: the
// caller reports the lines and stops.
#include <memory>
#include <string>
#include <vector>

#include "content/MapBuilder.h"

namespace Tessaloom::Gorvex::Content {

inline constexpr const char* kBuildingsFile = "level/buildings.json";

struct MapContentLoadResult {
    std::shared_ptr<const MapContent> content;  // set only when there are no problems
    // One line per problem: "<file>: <JSON path>: <value>: <rule>".
    std::vector<std::string> problems;
    bool Ok() const { return problems.empty(); }
};

// `maxBuildingsLevel` is the specs configuration's: every spec building needs a price for the
// purchase and for each level below it; 0 when that configuration could not be read.
MapContentLoadResult LoadMapContent(const std::string& contentDir, int maxBuildingsLevel);

}  // namespace Tessaloom::Gorvex::Content
