#pragma once
#include <string>

namespace Engine {
class GlRenderer;
}

namespace Gorvex::App {

// The UI's sprites from the content folder; without them the UI still runs, its images drawn
// as plain rectangles (logged as an error).
void LoadSprites(const std::string& contentDir, Engine::GlRenderer& renderer);

}  // namespace Gorvex::App
