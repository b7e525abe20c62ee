/*
 * Hands both float and double over to the engine's converter, which does all of the formatting.
 */
#include "config/FloatText.h"

#include "engine/core/ShortestText.h"

namespace Tessaloom::Gorvex::Configuration {

std::string ShortestText(float value) { return Engine::ShortestText(value); }
std::string ShortestText(double value) { return Engine::ShortestText(value); }

}  // namespace Tessaloom::Gorvex::Configuration
