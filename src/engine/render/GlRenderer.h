#pragma once
// The OpenGL renderer: draws the records of a RenderWorld (one lit colour per
// mesh, one directional light, a sky gradient and distance fog), then the UI
// pass with ImGui draw lists: the scene's UI (its draw list), the overlay and
// any extra drawing (debug panels). Works on GL 3.3 core and on OpenGL ES 3.0.
// Round primitives are drawn at the level of detail their size on screen needs.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/graphics/RenderWorld.h"
#include "engine/ui/TextMetrics.h"

struct SDL_Window;
typedef union SDL_Event SDL_Event;

namespace Engine {

namespace UI {
struct DrawList;
class SpriteAtlas;
}  // namespace UI

// Smoothing of the 3D world's edges. Auto: 4x multisampling on a GPU; on a software
// renderer (Mesa's llvmpipe), where four samples a pixel cost more than the whole rest of the
// frame, the edge smoothing pass. The environment variable GORVEX_ANTIALIASING overrides the
// setting: "auto", "none", "smooth", "msaa" (the setting's sample count) or a sample count.
enum class Antialiasing { Auto, None, EdgeSmoothing, Multisample };

struct RendererSettings {
    bool es = false;  // the context is OpenGL ES 3.0 rather than GL 3.3 core
    Antialiasing antialiasing = Antialiasing::Auto;
    int samples = 4;  // of multisampling; falls back to none where unsupported
    std::string fontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    float fontSize = 18;  // pixels
    // The UI's texts; measured headless with the same font's metrics.
    std::string uiFontPath = UI::TextMetrics::kUiFontPath;
};

struct FrameInfo {
    int width = 1280;  // drawable size in pixels
    int height = 720;
    float deltaTime = 1.0f / 60.0f;  // drives UI animation only
    float fps = 0;                   // shown by the overlay when positive
    std::string_view title;          // shown by the overlay when not empty and there is no UI
    const UI::DrawList* ui = nullptr;  // the scene's UI, drawn over the 3D frame
    // The 3D world's share of the frame in each direction: below 1 it is drawn into a
    // smaller target and scaled up (adaptive resolution); the UI stays at full resolution.
    float sceneScale = 1;
};

class GlRenderer {
public:
    GlRenderer();
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Needs the window's context current. Logs the reason and returns false on failure.
    bool Initialize(SDL_Window* window, void* glContext, const RendererSettings& settings);
    // Frees every GL object and the UI context; needs the context still current.
    void Shutdown();

    // Lets the UI pass see input (the debug panel).
    void ProcessEvent(const SDL_Event& event);
    // Extra ImGui drawing of each frame (debug panels), above the scene's UI.
    void SetUiDrawer(std::function<void()> drawer);
    // The sprites the scene's UI refers to by name.
    void SetSpriteAtlas(std::shared_ptr<const UI::SpriteAtlas> atlas);

    // Draws one frame and copies it to the window's back buffer; the caller swaps.
    void Render(const RenderWorld& world, const FrameInfo& frame);
    // The last frame as RGB rows, top row first. Call before swapping.
    bool ReadPixels(std::vector<std::uint8_t>& rgb, int& width, int& height);

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

// Writes RGB rows (top first) as a PNG. On failure, error says why.
bool WritePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgb,
              std::string& error);

}  // namespace Engine
