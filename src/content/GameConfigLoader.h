#pragma once
// Loads the configuration assets from the content folder's config/ files and checks every
// field. Content with problems is not used: the caller reports the lines and stops.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "config/BlocksConfig.h"
#include "config/GameConfig.h"
#include "config/MonstersConfig.h"
#include "content/AnimatorLoader.h"
#include "content/Level.h"
#include "content/PoseLoader.h"

namespace Tessaloom::Gorvex::Content {
struct MapContent;
}

namespace Tessaloom::Gorvex::Content {

// The configuration root and the per-kind records that zones refer to.
struct ConfigAssets {
    std::shared_ptr<const Configuration::GameConfig> gameConfig;
    std::vector<std::shared_ptr<const Configuration::BlockInfo>> blockInfos;  // file order; ids unique
    std::map<std::string, std::shared_ptr<const Configuration::EnemyInfo>, std::less<>> enemyInfos;  // by name
    std::shared_ptr<const Content::Level> level;  // level/level.json
    std::shared_ptr<const Content::MapContent> map;  // level/buildings.json
    // animation/*.json by name: the avatar's, the gates' and one per monster kind (by its key).
    AnimatorControllers animators;
    // poses/*.json by name: the rigs that move the models from their animators' states.
    PoseRigs poses;

    std::shared_ptr<const Configuration::BlockInfo> FindBlockInfo(std::string_view id) const;
    std::shared_ptr<const Configuration::EnemyInfo> FindEnemyInfo(std::string_view name) const;
};

// Per resource, the most loot one unit of backpack weight takes in from any block or monster
// kind of the content, before mining bonuses; infinite where a kind gives it at no weight.
Model::Loot LootPerWeight(const ConfigAssets& assets);

struct GameConfigLoadResult {
    std::shared_ptr<const ConfigAssets> assets;  // set only when there are no problems
    // One line per problem: "<file>: <JSON path>: <value>: <rule>", file relative to the folder.
    std::vector<std::string> problems;
    bool Ok() const { return problems.empty(); }
};

// Reads <contentDir>/config/*.json, the animator controllers of <contentDir>/animation/ and the
// level, <contentDir>/level/level.json. Monster kinds are validated as the editor would on every
// edit: radii that do not fit are logged as errors and corrected, and loading goes on.
GameConfigLoadResult LoadGameConfig(const std::string& contentDir);

}  // namespace Tessaloom::Gorvex::Content
