/*
 * Turns a UI draw list into ImGui draw-list calls, one command at a time and in list order. Draw
 * sets the command's clip rectangle and hands it to DrawImage or DrawText. DrawImage settles the
 * fill and the mapping from sprite units to pixels, then DrawShape builds outlines as points for
 * Fill, FillFan or Stroke, which also cut them to a radial wedge. Commands measure y upwards and
 * ImGui downwards, so positions are flipped with the screen height. AddFonts fills the font list
 * that FontFor searches; while it is empty, texts use ImGui's current font.
 */
#include "engine/render/UiRenderer.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>

#include "engine/core/Log.h"
#include "engine/ui/DrawList.h"
#include "engine/ui/SpriteAtlas.h"

namespace Engine {
namespace {

using UI::operator*;
using UI::Shape;
using UI::ShapeKind;
using Points = std::vector<ImVec2>;

// Multiplying by this turns degrees into radians; dividing by it turns radians back into degrees.
constexpr float kDegrees = std::numbers::pi_v<float> / 180.0f;
// Baked sizes of the UI font; texts scale down from the nearest size above.
constexpr float kFontSizes[] = {16, 24, 34, 48, 68};

// Channels are clamped before packing, since a value above 255 would spill into the neighbouring
// channel. They round to the nearest step: 0.5 becomes 127.5 and then 128.
ImU32 ToU32(const Color& c) {
    auto byte = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return IM_COL32(byte(c.r), byte(c.g), byte(c.b), byte(c.a));
}

// With y growing downwards, a positive result means b lies clockwise from a on screen: right (1,
// 0) and down (0, 1) give 1.
float Cross(ImVec2 a, ImVec2 b) { return a.x * b.y - a.y * b.x; }
ImVec2 Sub(ImVec2 a, ImVec2 b) { return {a.x - b.x, a.y - b.y}; }

// Unit vector for an angle on screen: 0 is right, 90 is down, -90 is up.
ImVec2 Direction(float degrees) { return {std::cos(degrees * kDegrees), std::sin(degrees * kDegrees)}; }

// Larger circles get more segments within fixed bounds: radius 50 gives 45, radius 10 is raised to
// 12 and radius 200 is cut to 96.
int Segments(float radius) { return std::clamp(static_cast<int>(radius * 0.9f), 12, 96); }

// Points of an elliptic arc, angles in degrees growing clockwise on screen.
void AppendArc(Points& out, ImVec2 c, float rx, float ry, float from, float to, int segments) {
    // Both ends are included, so this adds segments + 1 points, and a full turn ends on a copy of
    // its first point.
    for (int i = 0; i <= segments; ++i) {
        const float a = (from + (to - from) * static_cast<float>(i) / static_cast<float>(segments)) * kDegrees;
        out.push_back({c.x + std::cos(a) * rx, c.y + std::sin(a) * ry});
    }
}

// Keeps the part of a polygon on the side of the ray from c along d that lies
// clockwise from it (Sutherland-Hodgman against one half-plane).
Points ClipHalfPlane(const Points& in, ImVec2 c, ImVec2 d, bool clockwiseSide) {
    Points out;
    const auto side = [&](ImVec2 p) {
        // Positive when p lies clockwise from d. The sign is turned for the other side, so the
        // loop below can always keep values of zero and up.
        const float s = Cross(d, Sub(p, c));
        return clockwiseSide ? s : -s;
    };
    // Walks each edge from a to b, with the modulo supplying the closing edge. A corner on the
    // kept side is copied, and an edge that changes sides adds its crossing point, which keeps the
    // output in outline order.
    for (std::size_t i = 0; i < in.size(); ++i) {
        const ImVec2 a = in[i], b = in[(i + 1) % in.size()];
        const float sa = side(a), sb = side(b);
        if (sa >= 0) out.push_back(a);
        if ((sa >= 0) != (sb >= 0)) {
            // The two sides differ here, so the divisor can't be zero. With sa = 3 and sb = -1, t
            // is 0.75, three quarters of the way to b.
            const float t = sa / (sa - sb);
            out.push_back({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t});
        }
    }
    return out;
}

}  // namespace

// Sprite units to screen pixels (y down) inside the command's rectangle.
struct UiRenderer::Mapping {
    // The topLeft and size fields are in screen pixels, box is the sprite's own size in sprite
    // units, and sx and sy apply only when the sprite isn't sliced.
    ImVec2 topLeft, size;
    Vector2 box;
    bool sliced = false;
    float slice = 1;  // pixels per sprite unit of a sliced sprite
    float sx = 1, sy = 1;

    ImVec2 Point(Vector2 p) const {
        if (!sliced) return {topLeft.x + p.x * sx, topLeft.y + p.y * sy};
        // A point in the left half keeps its distance from the left edge and one in the right half
        // its distance from the right edge, so corners keep their shape and only the middle
        // stretches. With a box 100 wide, slice 1 and 300 pixels, x = 10 lands at 10 and x = 90 at
        // 290.
        const float x = p.x <= box.x * 0.5f ? topLeft.x + p.x * slice : topLeft.x + size.x - (box.x - p.x) * slice;
        const float y = p.y <= box.y * 0.5f ? topLeft.y + p.y * slice : topLeft.y + size.y - (box.y - p.y) * slice;
        return {x, y};
    }
    // A thickness or corner radius has a single value, so under uneven scaling it follows the
    // smaller scale.
    float Length(float l) const { return sliced ? l * slice : l * std::min(sx, sy); }
    // Circles keep both scales and become ellipses when the sprite is stretched unevenly.
    ImVec2 Radii(float r) const { return sliced ? ImVec2(r * slice, r * slice) : ImVec2(r * sx, r * sy); }
};

// The visible part of a radial fill: from start, sweep degrees clockwise, in
// pieces of at most half a turn (each the meeting of two half-planes).
struct UiRenderer::Wedge {
    ImVec2 center;
    float start = 0, sweep = 360;

    bool Contains(ImVec2 p) const {
        // The angle is between -180 and 180 and start can be as low as -450 or as high as 180, so
        // adding 720 keeps the fmod argument from going negative. With start -90, a point at 180
        // is 270 degrees into the sweep.
        const float angle = std::atan2(p.y - center.y, p.x - center.x) / kDegrees;
        const float relative = std::fmod(angle - start + 720.0f, 360.0f);
        return relative <= sweep;
    }
    std::vector<Points> Clip(const Points& convex) const {
        std::vector<Points> pieces;
        // Two half-planes can only bound a wedge of up to 180 degrees, so a wider sweep is split.
        // A sweep of 270 from -90 gives the pieces -90 to 90 and 90 to 180. The input must be
        // convex for each piece to stay one simple polygon.
        for (float from = start, left = sweep; left > 0; from += 180, left -= 180) {
            const float to = from + std::min(left, 180.0f);
            Points p = ClipHalfPlane(convex, center, Direction(from), true);
            p = ClipHalfPlane(p, center, Direction(to), false);
            if (p.size() >= 3) pieces.push_back(std::move(p));
        }
        return pieces;
    }
};

namespace {

void FillConvex(ImDrawList& list, const Points& p, ImU32 color) {
    if (p.size() >= 3) list.AddConvexPolyFilled(p.data(), static_cast<int>(p.size()), color);
}

// Star-shaped polygons: a fan of triangles from the centroid, drawn without
// antialiasing (fringes would show at the inner seams), then an antialiased
// outline for the outer edge.
void FillFan(ImDrawList& list, const Points& p, ImU32 color, const UiRenderer::Wedge* wedge, bool outline) {
    // A null wedge means the whole shape is drawn. The centroid has to see every corner, or the
    // triangles would overlap or leave the outline.
    ImVec2 centroid{0, 0};
    for (const ImVec2& q : p) centroid = {centroid.x + q.x, centroid.y + q.y};
    centroid = {centroid.x / static_cast<float>(p.size()), centroid.y / static_cast<float>(p.size())};
    // The flags belong to the shared draw list, so they are put back after the fan; otherwise
    // later commands would lose their antialiasing too.
    const ImDrawListFlags flags = list.Flags;
    list.Flags &= ~ImDrawListFlags_AntiAliasedFill;
    for (std::size_t i = 0; i < p.size(); ++i) {
        Points triangle{centroid, p[i], p[(i + 1) % p.size()]};
        if (!wedge) {
            FillConvex(list, triangle, color);
            continue;
        }
        // The whole shape may be concave, but each triangle is convex, as Clip needs.
        for (const Points& piece : wedge->Clip(triangle)) FillConvex(list, piece, color);
    }
    list.Flags = flags;
    // The outline runs round the full shape, so it is left out when a wedge has cut part of it
    // away.
    if (outline && !wedge) list.AddPolyline(p.data(), static_cast<int>(p.size()), color, ImDrawFlags_Closed, 1.0f);
}

// Convex polygons go to ImGui directly or are clipped whole; others take the fan. Fewer than three
// points enclose no area and draw nothing.
void Fill(ImDrawList& list, const Points& p, bool convex, ImU32 color, const UiRenderer::Wedge* wedge) {
    if (p.size() < 3) return;
    if (!convex) return FillFan(list, p, color, wedge, true);
    if (!wedge) return FillConvex(list, p, color);
    for (const Points& piece : wedge->Clip(p)) FillConvex(list, piece, color);
}

void Stroke(ImDrawList& list, const Points& p, bool closed, float thickness, ImU32 color,
            const UiRenderer::Wedge* wedge) {
    if (p.size() < 2) return;
    if (!wedge) {
        list.AddPolyline(p.data(), static_cast<int>(p.size()), color, closed ? ImDrawFlags_Closed : 0, thickness);
        return;
    }
    // Fine steps, then the runs of points inside the wedge.
    Points dense;
    // An open path of n points has n - 1 edges; a closed one has one more, back to the start.
    const std::size_t edges = closed ? p.size() : p.size() - 1;
    for (std::size_t i = 0; i < edges; ++i) {
        const ImVec2 a = p[i], b = p[(i + 1) % p.size()];
        const float length = std::hypot(b.x - a.x, b.y - a.y);
        // Steps are about two pixels long, which bounds how far a cut end can miss the wedge's
        // edge. An edge of 9 pixels gives 4 steps of 2.25.
        const int steps = std::max(1, static_cast<int>(length / 2.0f));
        for (int k = 0; k < steps; ++k) {
            const float t = static_cast<float>(k) / static_cast<float>(steps);
            dense.push_back({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t});
        }
    }
    // Each edge adds its start but not its end, so the last point of an open path must be added
    // here.
    if (!closed) dense.push_back(p.back());
    if (closed) {
        // Start outside the wedge, so that no run is split where the loop closes.
        auto outside = std::find_if(dense.begin(), dense.end(), [&](ImVec2 q) { return !wedge->Contains(q); });
        // The whole loop lies inside the wedge, so the original points are drawn closed; as a run
        // it would be left open.
        if (outside == dense.end()) {
            list.AddPolyline(p.data(), static_cast<int>(p.size()), color, ImDrawFlags_Closed, thickness);
            return;
        }
        std::rotate(dense.begin(), outside, dense.end());
    }
    Points run;
    // Draws the collected run as an open line and empties it for the next one. A single point has
    // no length and is dropped.
    auto flush = [&] {
        if (run.size() >= 2) list.AddPolyline(run.data(), static_cast<int>(run.size()), color, 0, thickness);
        run.clear();
    };
    for (const ImVec2& q : dense) {
        if (wedge->Contains(q)) run.push_back(q);
        else flush();
    }
    // A path that ends inside the wedge has no outside point after it to flush its last run.
    flush();
}

}  // namespace

// Needs a current ImGui context. The error code overload makes a failed file check return false
// instead of throwing.
bool UiRenderer::AddFonts(const std::string& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        Log::Warning("UI font " + path + " not found; UI texts use ImGui's built-in font");
        return false;
    }
    ImGuiIO& io = ImGui::GetIO();
    // Sizes are added in ascending order, which FontFor relies on. A size that fails to load is
    // skipped, and the result is false if none loaded.
    for (float size : kFontSizes) {
        ImFontConfig config;
        // Large sizes gain little from oversampling and cost atlas space.
        config.OversampleH = size < 30 ? 2 : 1;
        config.OversampleV = 1;
        if (ImFont* font = io.Fonts->AddFontFromFileTTF(path.c_str(), size, &config)) fonts.emplace_back(size, font);
    }
    return !fonts.empty();
}

// Takes the first size that is big enough, with 2% slack so that a text slightly over a baked size
// doesn't jump to the next: 24.4 pixels still uses 24, while 25 uses 34. Beyond the largest size,
// the largest is enlarged.
ImFont* UiRenderer::FontFor(float pixels) const {
    for (const auto& [size, font] : fonts)
        if (size >= pixels * 0.98f) return font;
    return fonts.empty() ? ImGui::GetFont() : fonts.back().second;
}

void UiRenderer::Draw(const UI::DrawList& list, ImDrawList& target, int width, int height) {
    // A list laid out for another screen size (a resize this frame) is stretched to fit.
    const float sx = list.width > 0 ? static_cast<float>(width) / static_cast<float>(list.width) : 1.0f;
    const float sy = list.height > 0 ? static_cast<float>(height) / static_cast<float>(list.height) : 1.0f;
    // At matching sizes the commands are used in place; a command is copied only when its
    // rectangles have to be scaled.
    const bool same = std::fabs(sx - 1) < 1e-4f && std::fabs(sy - 1) < 1e-4f;
    for (const UI::DrawCommand& original : list.commands) {
        const UI::DrawCommand* command = &original;
        UI::DrawCommand scaled;
        if (!same) {
            scaled = original;
            scaled.rect = {original.rect.x * sx, original.rect.y * sy, original.rect.width * sx, original.rect.height * sy};
            scaled.clip = {original.clip.x * sx, original.clip.y * sy, original.clip.width * sx, original.clip.height * sy};
            command = &scaled;
        }
        const UI::Rect& clip = command->clip;
        // The top edge on screen comes from YMax. At height 1080, a clip from y 100 to 300 covers
        // 780 to 980 from the top. It is intersected with the clip already in force, so it can
        // only narrow it.
        const float h = static_cast<float>(height);
        target.PushClipRect({clip.XMin(), h - clip.YMax()}, {clip.XMax(), h - clip.YMin()}, true);
        if (command->kind == UI::DrawCommand::Kind::Image) DrawImage(*command, target, h);
        else DrawText(*command, target, h);
        target.PopClipRect();
    }
}

void UiRenderer::DrawImage(const UI::DrawCommand& c, ImDrawList& target, float screenHeight) {
    // An empty fill shows nothing, and leaving here keeps the fill amount positive for the code
    // below.
    if (c.filled && c.fillAmount <= 0) return;
    const ImVec2 topLeft{c.rect.XMin(), screenHeight - c.rect.YMax()};
    const ImVec2 size{c.rect.width, c.rect.height};
    if (size.x <= 0 || size.y <= 0) return;

    const UI::Sprite* sprite = nullptr;
    if (!c.sprite.empty()) {
        sprite = atlas ? atlas->Find(c.sprite) : nullptr;
        // The insert succeeds only the first time a name is seen, so a missing sprite is logged
        // once and not on each frame.
        if (!sprite && warned.insert(c.sprite).second)
            Log::Warning("UI sprite \"" + c.sprite + "\" is not in the sprite atlas; drawn as a plain rectangle");
    }

    // Linear fills cut with a clip rectangle; radial ones clip each shape.
    bool clipped = false;
    Wedge wedge;
    const Wedge* radial = nullptr;
    // A full fill needs no cut, so it is drawn like an unfilled image.
    if (c.filled && c.fillAmount < 1) {
        const float f = c.fillAmount;
        ImVec2 a = topLeft, b{topLeft.x + size.x, topLeft.y + size.y};
        switch (c.fillMethod) {
            case UI::FillMethod::Horizontal:
                // The edge opposite the origin moves. At 200 pixels wide and a fill of 0.25,
                // origin Right keeps the rightmost 50; other origins fill from the left.
                if (c.fillOrigin == UI::FillOrigin::Right) a.x = b.x - size.x * f;
                else b.x = a.x + size.x * f;
                clipped = true;
                break;
            case UI::FillMethod::Vertical:
                if (c.fillOrigin == UI::FillOrigin::Top) b.y = a.y + size.y * f;
                else a.y = b.y - size.y * f;
                clipped = true;
                break;
            case UI::FillMethod::Radial360: {
                float start = 0;
                switch (c.fillOrigin) {
                    case UI::FillOrigin::Top: start = -90; break;
                    case UI::FillOrigin::Right: start = 0; break;
                    case UI::FillOrigin::Bottom: start = 90; break;
                    case UI::FillOrigin::Left: start = 180; break;
                }
                wedge.center = {topLeft.x + size.x * 0.5f, topLeft.y + size.y * 0.5f};
                wedge.sweep = 360 * f;
                // A wedge is always swept clockwise, so a counterclockwise fill starts earlier
                // instead. From the top with a fill of 0.25, it runs from -180 to -90, the upper
                // left quarter.
                wedge.start = c.fillClockwise ? start : start - wedge.sweep;
                radial = &wedge;
                break;
            }
        }
        // This second clip lies inside the command's own and must be popped at the end, so nothing
        // in between may return early.
        if (clipped) target.PushClipRect(a, b, true);
    }

    const ImU32 tint = ToU32(c.color);
    if (!sprite) {
        Points box;
        box.push_back(topLeft);
        box.push_back({topLeft.x + size.x, topLeft.y});
        box.push_back({topLeft.x + size.x, topLeft.y + size.y});
        box.push_back({topLeft.x, topLeft.y + size.y});
        Fill(target, box, true, tint, radial);
    } else {
        Mapping map;
        map.box = sprite->size;
        map.topLeft = topLeft;
        map.size = size;
        if (sprite->sliced && !c.preserveAspect) {
            map.sliced = true;
            // The scale is capped so that the sprite's fixed borders still fit. A 40 x 40 sprite
            // in 200 x 20 pixels at pixelScale 1 gets 0.5, and its halves meet without crossing.
            map.slice = std::min({c.pixelScale, size.x / sprite->size.x, size.y / sprite->size.y});
        } else if (c.preserveAspect) {
            // The smaller scale fits the sprite inside the rectangle, and the spare space is split
            // evenly. A 100 x 50 sprite in 200 x 200 is drawn at scale 2 with 50 pixels above and
            // below.
            const float s = std::min(size.x / sprite->size.x, size.y / sprite->size.y);
            map.sx = map.sy = s;
            map.topLeft = {topLeft.x + (size.x - sprite->size.x * s) * 0.5f, topLeft.y + (size.y - sprite->size.y * s) * 0.5f};
        } else {
            map.sx = size.x / sprite->size.x;
            map.sy = size.y / sprite->size.y;
        }
        // Shapes are drawn in stored order, so later ones cover earlier ones, and the command's
        // colour tints each.
        for (const Shape& shape : sprite->shapes) DrawShape(shape, map, ToU32(shape.color * c.color), radial, target);
    }
    if (clipped) target.PopClipRect();
}

void UiRenderer::DrawShape(const Shape& s, const Mapping& map, unsigned int color, const Wedge* wedge,
                           ImDrawList& target) {
    const float thickness = map.Length(s.thickness);
    Points p;
    switch (s.kind) {
        case ShapeKind::Rect: {
            ImVec2 a = map.Point(s.min), b = map.Point(s.max);
            // The corners are put in order so that the width and height used below can't be
            // negative.
            if (a.x > b.x) std::swap(a.x, b.x);
            if (a.y > b.y) std::swap(a.y, b.y);
            // The radius is held to half the shorter side, so opposite corners can't overlap: a
            // 100 x 20 rectangle with radius 15 gets 10.
            const float r = std::min({map.Length(s.radius), (b.x - a.x) * 0.5f, (b.y - a.y) * 0.5f});
            if (r < 0.5f) {
                p = {a, {b.x, a.y}, b, {a.x, b.y}};
            } else {
                const int n = std::clamp(static_cast<int>(r * 0.5f), 3, 16);
                // The four corners follow clockwise from the top left, so the gaps between arcs
                // become the straight sides.
                AppendArc(p, {a.x + r, a.y + r}, r, r, 180, 270, n);
                AppendArc(p, {b.x - r, a.y + r}, r, r, 270, 360, n);
                AppendArc(p, {b.x - r, b.y - r}, r, r, 0, 90, n);
                AppendArc(p, {a.x + r, b.y - r}, r, r, 90, 180, n);
            }
            if (s.thickness > 0) Stroke(target, p, true, thickness, color, wedge);
            else Fill(target, p, true, color, wedge);
            break;
        }
        case ShapeKind::Circle: {
            const ImVec2 r = map.Radii(s.radius);
            const int n = Segments(std::max(r.x, r.y));
            AppendArc(p, map.Point(s.center), r.x, r.y, 0, 360, n);
            p.pop_back();  // the last point repeats the first
            if (s.thickness > 0) Stroke(target, p, true, thickness, color, wedge);
            else Fill(target, p, true, color, wedge);
            break;
        }
        case ShapeKind::Arc: {
            const ImVec2 r = map.Radii(s.radius);
            // An arc gets its share of the full circle's segments: a quarter turn at 96 gives 24.
            // The absolute value allows arcs that run backwards.
            const int n = std::max(2, static_cast<int>(Segments(std::max(r.x, r.y)) * std::fabs(s.to - s.from) / 360.0f));
            AppendArc(p, map.Point(s.center), r.x, r.y, s.from, s.to, n);
            Stroke(target, p, false, thickness, color, wedge);
            break;
        }
        case ShapeKind::Star: {
            const ImVec2 outer = map.Radii(s.radius), inner = map.Radii(s.innerRadius);
            const ImVec2 c = map.Point(s.center);
            // Points alternate between the outer and inner radius, 180 / count degrees apart: a
            // count of 5 gives 10 points at 36 degree steps.
            for (int i = 0; i < s.count * 2; ++i) {
                const float a = (s.from + 180.0f * static_cast<float>(i) / static_cast<float>(s.count)) * kDegrees;
                const ImVec2 r = i % 2 == 0 ? outer : inner;
                p.push_back({c.x + std::cos(a) * r.x, c.y + std::sin(a) * r.y});
            }
            if (s.thickness > 0) Stroke(target, p, true, thickness, color, wedge);
            else FillFan(target, p, color, wedge, true);
            break;
        }
        case ShapeKind::Polygon:
        case ShapeKind::Line:
            for (const Vector2& q : s.points) p.push_back(map.Point(q));
            if (s.kind == ShapeKind::Line) Stroke(target, p, false, thickness, color, wedge);
            else if (s.thickness > 0) Stroke(target, p, true, thickness, color, wedge);
            else Fill(target, p, s.convex, color, wedge);
            break;
        case ShapeKind::Text: {
            const ImVec2 c = map.Point(s.center);
            // Glyphs aren't cut by the wedge; the text appears whole once its centre is inside.
            if (wedge && !wedge->Contains(c)) break;
            // For text, the shape's radius holds the font size.
            const float px = map.Length(s.radius);
            ImFont* font = FontFor(px);
            const ImVec2 extent = font->CalcTextSizeA(px, FLT_MAX, 0, s.text.c_str());
            target.AddText(font, px, {std::round(c.x - extent.x * 0.5f), std::round(c.y - extent.y * 0.5f)}, color,
                           s.text.c_str());
            break;
        }
    }
}

void UiRenderer::DrawText(const UI::DrawCommand& c, ImDrawList& target, float screenHeight) {
    ImFont* font = FontFor(c.fontSize);
    const ImU32 color = ToU32(c.color);
    Color outline = c.outlineColor;
    // The outline fades together with the text.
    outline.a *= c.color.a;
    const bool outlined = c.outlineWidth > 0 && outline.a > 0;
    const ImU32 outlineColor = ToU32(outline);
    for (const UI::TextLine& line : c.lines) {
        if (line.text.empty()) continue;
        // Whole pixels keep the glyphs sharp.
        const ImVec2 at{std::round(line.topLeft.x), std::round(screenHeight - line.topLeft.y)};
        const char* begin = line.text.c_str();
        const char* end = begin + line.text.size();
        // Eight shifted copies form the outline. They come before the text itself, which then
        // covers their middle.
        if (outlined) {
            const float w = c.outlineWidth;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if (dx || dy)
                        target.AddText(font, c.fontSize, {at.x + static_cast<float>(dx) * w, at.y + static_cast<float>(dy) * w},
                                       outlineColor, begin, end);
        }
        target.AddText(font, c.fontSize, at, color, begin, end);
    }
}

}  // namespace Engine
