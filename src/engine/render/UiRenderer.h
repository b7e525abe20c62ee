#pragma once
// Draws the UI's draw list with ImGui draw-list primitives: sprites of the
// sprite atlas as vector shapes (antialiased polygons and polylines), fills as
// clip rectangles or clipped wedges, and texts in the UI font baked at a few
// sizes, each drawn from the nearest size above it.
#include <memory>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

struct ImDrawList;
struct ImFont;

namespace Engine::UI {
struct DrawList;
struct DrawCommand;
struct Shape;
class SpriteAtlas;
}  // namespace Engine::UI

namespace Engine {

class UiRenderer {
public:
    // Adds the UI font to ImGui's font atlas; call before the atlas is built
    // (before the first frame). Returns false when the font file is missing.
    bool AddFonts(const std::string& path);
    void SetAtlas(std::shared_ptr<const UI::SpriteAtlas> value) { atlas = std::move(value); }

    // Draws the list into the draw list at a screen of width x height pixels.
    void Draw(const UI::DrawList& list, ImDrawList& target, int width, int height);

    // Drawing helpers of the implementation.
    struct Mapping;
    struct Wedge;

private:

    ImFont* FontFor(float pixels) const;
    void DrawImage(const UI::DrawCommand& command, ImDrawList& target, float screenHeight);
    void DrawText(const UI::DrawCommand& command, ImDrawList& target, float screenHeight);
    void DrawShape(const UI::Shape& shape, const Mapping& map, unsigned int color, const Wedge* wedge,
                   ImDrawList& target);

    std::vector<std::pair<float, ImFont*>> fonts;  // baked size, font; ascending
    std::shared_ptr<const UI::SpriteAtlas> atlas;
    std::unordered_set<std::string> warned;
};

}  // namespace Engine
