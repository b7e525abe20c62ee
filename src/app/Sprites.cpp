/*
 * Loads the atlas from ui/sprites.json under the content folder and moves it into the renderer,
 * which is left as it was when loading fails.
 */
#include "app/Sprites.h"

#include "engine/core/Log.h"
#include "engine/render/GlRenderer.h"
#include "engine/ui/SpriteAtlas.h"

namespace Gorvex::App {

void LoadSprites(const std::string& contentDir, Engine::GlRenderer& renderer) {
    std::string error;
    auto atlas = Engine::UI::SpriteAtlas::Load(contentDir + "/ui/sprites.json", error);
    if (!atlas) {
        Engine::Log::Error("UI sprites not loaded: " + error);
        return;
    }
    renderer.SetSpriteAtlas(std::move(atlas));
}

}  // namespace Gorvex::App
