#pragma once
// Sprites are named vector icons, read from data (ui/sprites.json): a box of a
// natural size holding shapes, each with its own colour. No image files: the
// renderer draws the shapes with its draw-list primitives, at any size.
//
// Coordinates are sprite units inside the box, x right and y DOWN (as icons
// are usually drawn); angles are degrees, 0 pointing right, growing clockwise.
// A sliced sprite (panels, buttons, bars) stretches like a nine-slice image:
// a point keeps its distance to the nearer edge and lengths keep their size,
// so rounded corners and borders stay round and thin on any panel.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"

namespace Engine::UI {

enum class ShapeKind {
    Rect,     // min, max, radius (corner rounding); thickness > 0 strokes it
    Circle,   // center, radius (an ellipse when the box is stretched); thickness > 0: a ring
    Polygon,  // points; thickness > 0 strokes it (closed)
    Line,     // points, thickness; an open polyline
    Arc,      // center, radius, from, to, thickness
    Star,     // center, radius (outer), innerRadius, count points, rotated by from
    Text,     // text centred on center, size = font size
};

struct Shape {
    ShapeKind kind = ShapeKind::Rect;
    Color color = Color::White();
    Vector2 min{0, 0}, max{0, 0};
    Vector2 center{0, 0};
    float radius = 0;
    float innerRadius = 0;
    float thickness = 0;  // 0: filled
    float from = 0, to = 360;
    int count = 5;
    std::vector<Vector2> points;
    bool convex = true;  // polygons: filled as one piece when convex
    std::string text;
};

struct Sprite {
    std::string name;
    Vector2 size{64, 64};
    bool sliced = false;
    std::vector<Shape> shapes;
};

class SpriteAtlas {
public:
    // nullptr for an unknown name.
    const Sprite* Find(std::string_view name) const;
    bool Contains(std::string_view name) const { return Find(name) != nullptr; }
    std::vector<std::string> Names() const;
    std::size_t Count() const { return sprites.size(); }

    // Parses the JSON text; on failure returns nullptr and error names the
    // sprite and field at fault.
    static std::shared_ptr<SpriteAtlas> Parse(std::string_view json, std::string& error);
    static std::shared_ptr<SpriteAtlas> Load(const std::string& path, std::string& error);

private:
    std::unordered_map<std::string, std::shared_ptr<const Sprite>> sprites;
};

}  // namespace Engine::UI
