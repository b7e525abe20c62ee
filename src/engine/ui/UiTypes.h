#pragma once
// Small value types of the UI toolkit. Canvas and screen coordinates have their
// origin at the bottom left with y up, like touches.
#include <algorithm>

#include "engine/core/Math.h"

namespace Engine::UI {

struct Rect {
    float x = 0, y = 0;  // bottom-left corner
    float width = 0, height = 0;

    static Rect MinMax(Vector2 min, Vector2 max) { return {min.x, min.y, max.x - min.x, max.y - min.y}; }

    float XMin() const { return x; }
    float YMin() const { return y; }
    float XMax() const { return x + width; }
    float YMax() const { return y + height; }
    Vector2 Min() const { return {x, y}; }
    Vector2 Max() const { return {x + width, y + height}; }
    Vector2 Size() const { return {width, height}; }
    Vector2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }

    // Edges on the minimum side belong to the rectangle, those on the maximum side
    // do not, so two rectangles side by side never both contain a point.
    bool Contains(Vector2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }

    Rect Intersect(const Rect& o) const {
        Vector2 lo = glm::max(Min(), o.Min()), hi = glm::min(Max(), o.Max());
        return MinMax(lo, glm::max(lo, hi));
    }
    Rect Scaled(float factor) const { return {x * factor, y * factor, width * factor, height * factor}; }

    bool operator==(const Rect&) const = default;
};

// Where content sits inside a rectangle (texts, children of layout groups).
enum class Alignment {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};

// 0, 0.5 or 1 from the left, and 0, 0.5 or 1 from the top.
inline Vector2 AlignmentFraction(Alignment a) {
    const int i = static_cast<int>(a);
    return {static_cast<float>(i % 3) * 0.5f, static_cast<float>(i / 3) * 0.5f};
}

enum class Axis { Horizontal = 0, Vertical = 1 };

inline Color operator*(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

}  // namespace Engine::UI
