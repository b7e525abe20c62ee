#pragma once
// A spawn zone's stored document: its live objects first, then those waiting to respawn.
#include <string>
#include <vector>

namespace Tessaloom::Gorvex::Gameplay::Spawners {

struct SpawnerZoneSavedObjectData {
    std::string infoID;  // the block kind's id; empty for monsters
    std::string cellID;  // the grid cell of a live object; empty while waiting to respawn
    float timer = 0;     // 0 when live; else the game real time at which it may respawn
};

struct SpawnerZoneSaveData {
    std::vector<SpawnerZoneSavedObjectData> objects;
};

}  // namespace Tessaloom::Gorvex::Gameplay::Spawners
