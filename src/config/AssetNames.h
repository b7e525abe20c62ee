#pragma once
// Sprites, scene-object templates and particle effects are referred to by name; the names
// resolve to visuals defined in data. An empty name means "not set".
#include <string>

namespace Tessaloom::Gorvex::Configuration {

using SpriteName = std::string;
using TemplateName = std::string;
using EffectName = std::string;

}  // namespace Tessaloom::Gorvex::Configuration
