/*
 * Turns a block type into its enumerator's name, or into its decimal number when the value matches
 * no enumerator.
 */
#include "config/BlocksConfig.h"

namespace Tessaloom::Gorvex::Configuration {

std::string ToString(BlockType type) {
    switch (type) {
        case BlockType::None: return "None";
        case BlockType::Chest: return "Chest";
        case BlockType::Ore: return "Ore";
        case BlockType::Pouch: return "Pouch";
    }
    return std::to_string(static_cast<std::int32_t>(type));
}

}  // namespace Tessaloom::Gorvex::Configuration
