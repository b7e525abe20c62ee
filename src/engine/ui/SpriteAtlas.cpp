/*
 * Turns the JSON description of vector sprites into an atlas of shapes, checking it strictly and
 * stopping at the first mistake. Parse walks the root object, passes each entry of a shapes list
 * to ReadShape and resolves aliases after the sprites with shapes are stored. The small readers
 * throw a Problem that carries the dotted path of the field at fault; Parse catches it, copies the
 * message to the error string and returns nullptr, so no half-filled atlas gets out. Load adds the
 * file reading and puts the path in front of the message.
 */
#include "engine/ui/SpriteAtlas.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace Engine::UI {
namespace {

using nlohmann::json;

// A type of its own, so Parse can tell these messages apart from the exceptions of the JSON
// library.
struct Problem {
    std::string message;
};

// Never returns, so the readers use a value right after its check without an else branch. A
// message looks like "sprites.coin.size: must be positive".
[[noreturn]] void Fail(const std::string& where, const std::string& what) { throw Problem{where + ": " + what}; }

// Takes exactly two numbers: a third coordinate is an error, not ignored.
Vector2 ReadVector(const json& value, const std::string& where) {
    if (!value.is_array() || value.size() != 2 || !value[0].is_number() || !value[1].is_number())
        Fail(where, "expected [x, y]");
    return {value[0].get<float>(), value[1].get<float>()};
}

// Accepts both letter cases; -1 marks a character that is no hex digit, which ReadColor tests as a
// value below zero.
int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

Color ReadColor(const json& value, const std::string& where) {
    if (!value.is_string()) Fail(where, "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
    const std::string text = value.get<std::string>();
    // The length is settled before any character is indexed, so the loop below stays inside the
    // string.
    if (text.size() != 7 && text.size() != 9) Fail(where, "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
    // Alpha starts at 1, so the six-digit form gives an opaque colour.
    float channels[4] = {1, 1, 1, 1};
    // Runs three times for 7 characters and four times for 9; the last digit read is at index 6 or
    // 8.
    for (std::size_t k = 0; k * 2 + 1 < text.size(); ++k) {
        const int hi = Hex(text[1 + k * 2]), lo = Hex(text[2 + k * 2]);
        if (text[0] != '#' || hi < 0 || lo < 0) Fail(where, "\"" + text + "\" is not a colour");
        // Two digits make one channel: "80" is 8 * 16 + 0 = 128, and 128 / 255 is about 0.502.
        channels[k] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    return {channels[0], channels[1], channels[2], channels[3]};
}

// For optional fields: a missing key gives the fallback, but a key that is present with another
// type is still an error.
float ReadNumber(const json& object, const char* key, const std::string& where, float fallback) {
    auto it = object.find(key);
    if (it == object.end()) return fallback;
    if (!it->is_number()) Fail(where + "." + key, "expected a number");
    return it->get<float>();
}

// Signed area in y-down coordinates: positive when the points run clockwise on screen.
float SignedArea(const std::vector<Vector2>& points) {
    // Shoelace sum over the edges. For (0,0), (1,0), (1,1) the terms are 0, 1 and 0, which gives
    // an area of 0.5: positive, so clockwise with y down.
    float area = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const Vector2 a = points[i], b = points[(i + 1) % points.size()];
        area += a.x * b.y - b.x * a.y;
    }
    return area * 0.5f;
}

// Compares the turn at successive corners: one turn to the left and one to the right make the
// outline concave. The direction itself doesn't matter, so either winding gives the same answer.
bool IsConvex(const std::vector<Vector2>& points) {
    const std::size_t n = points.size();
    if (n < 4) return true;
    int sign = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const Vector2 a = points[i], b = points[(i + 1) % n], c = points[(i + 2) % n];
        const float cross = (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x);
        // Points in a straight line or on top of each other turn neither way, so they must not set
        // or contradict the sign.
        if (std::fabs(cross) < 1e-6f) continue;
        const int s = cross > 0 ? 1 : -1;
        if (sign != 0 && s != sign) return false;
        sign = s;
    }
    return true;
}

// The fields of all kinds together: a misspelt name is caught, a field that belongs to another
// kind is not. A new field has to be added here too, or ReadShape rejects it.
const std::vector<std::string> kShapeFields = {"type",   "color", "min",   "max",  "center", "radius", "innerRadius",
                                               "thickness", "from", "to", "count", "points", "text", "size"};

// Reads the fields that the shape's type uses; the others keep the defaults of Shape.
Shape ReadShape(const json& value, const std::string& where) {
    if (!value.is_object()) Fail(where, "expected a shape object");
    for (const auto& [key, unused] : value.items())
        if (std::find(kShapeFields.begin(), kShapeFields.end(), key) == kShapeFields.end())
            Fail(where + "." + key, "unknown field");
    Shape shape;
    const auto type = value.find("type");
    if (type == value.end() || !type->is_string()) Fail(where + ".type", "missing");
    const std::string kind = type->get<std::string>();
    // For required fields. It returns a reference into value, without copying, so the result is
    // valid only as long as value is.
    const auto need = [&](const char* key) -> const json& {
        auto it = value.find(key);
        if (it == value.end()) Fail(where + "." + key, "missing for a " + kind);
        return *it;
    };
    const auto number = [&](const char* key) {
        const json& v = need(key);
        if (!v.is_number()) Fail(where + "." + key, "expected a number");
        return v.get<float>();
    };
    if (auto c = value.find("color"); c != value.end()) shape.color = ReadColor(*c, where + ".color");
    // Read before the kind is looked at because several kinds share it; arcs and lines refuse the
    // 0 that a missing field gives.
    shape.thickness = ReadNumber(value, "thickness", where, 0);
    if (kind == "rect") {
        shape.kind = ShapeKind::Rect;
        shape.min = ReadVector(need("min"), where + ".min");
        shape.max = ReadVector(need("max"), where + ".max");
        shape.radius = ReadNumber(value, "radius", where, 0);
    } else if (kind == "circle" || kind == "arc" || kind == "star") {
        shape.kind = kind == "circle" ? ShapeKind::Circle : kind == "arc" ? ShapeKind::Arc : ShapeKind::Star;
        shape.center = ReadVector(need("center"), where + ".center");
        // The fallback of 0 fails the next check, so a missing radius is reported as "must be
        // positive".
        shape.radius = ReadNumber(value, "radius", where, 0);
        if (shape.radius <= 0) Fail(where + ".radius", "must be positive");
        if (kind == "arc") {
            shape.from = number("from");
            shape.to = number("to");
            if (shape.thickness <= 0) Fail(where + ".thickness", "an arc needs a positive thickness");
        }
        if (kind == "star") {
            // Without an inner radius the star's notches lie halfway: radius 20 gives 10.
            shape.innerRadius = ReadNumber(value, "innerRadius", where, shape.radius * 0.5f);
            // The cast drops the fraction before the check below: 5.9 counts as 5, and 2.9 becomes
            // 2 and is refused.
            shape.count = static_cast<int>(ReadNumber(value, "count", where, 5));
            // Angle 0 points right and angles grow clockwise, so -90 turns the star to point up.
            shape.from = ReadNumber(value, "from", where, -90);
            if (shape.count < 3) Fail(where + ".count", "a star needs 3 points or more");
        }
    } else if (kind == "polygon" || kind == "line") {
        shape.kind = kind == "polygon" ? ShapeKind::Polygon : ShapeKind::Line;
        const json& points = need("points");
        if (!points.is_array() || points.size() < (kind == "polygon" ? 3u : 2u))
            Fail(where + ".points", kind == "polygon" ? "needs 3 points or more" : "needs 2 points or more");
        for (std::size_t i = 0; i < points.size(); ++i)
            shape.points.push_back(ReadVector(points[i], where + ".points[" + std::to_string(i) + "]"));
        if (kind == "line" && shape.thickness <= 0) Fail(where + ".thickness", "a line needs a positive thickness");
        if (kind == "polygon") {
            // Clockwise on screen: the renderer's antialiased fill wants that winding.
            if (SignedArea(shape.points) < 0) std::reverse(shape.points.begin(), shape.points.end());
            shape.convex = IsConvex(shape.points);
        }
    } else if (kind == "text") {
        shape.kind = ShapeKind::Text;
        const json& text = need("text");
        // The type is tested first, since get on a value that is no string would throw the
        // library's own exception, without the path of the field.
        if (!text.is_string() || text.get<std::string>().empty()) Fail(where + ".text", "expected a text");
        shape.text = text.get<std::string>();
        shape.center = ReadVector(need("center"), where + ".center");
        // A text keeps its font size in radius; Shape has no field of its own for it.
        shape.radius = number("size");
    } else {
        Fail(where + ".type", "\"" + kind + "\" is not one of rect, circle, polygon, line, arc, star, text");
    }
    return shape;
}

}  // namespace

// The map is keyed by std::string, so the view is copied for the lookup. The atlas keeps ownership
// of the sprite it returns.
const Sprite* SpriteAtlas::Find(std::string_view name) const {
    auto it = sprites.find(std::string(name));
    return it == sprites.end() ? nullptr : it->second.get();
}

// Sorted because an unordered_map has no dependable order; aliases are listed along with the
// sprites.
std::vector<std::string> SpriteAtlas::Names() const {
    std::vector<std::string> names;
    for (const auto& [name, unused] : sprites) names.push_back(name);
    std::sort(names.begin(), names.end());
    return names;
}

std::shared_ptr<SpriteAtlas> SpriteAtlas::Parse(std::string_view text, std::string& error) {
    auto atlas = std::make_shared<SpriteAtlas>();
    try {
        const json root = json::parse(text);
        // The order matters: reading a missing key with [] from a const object is undefined, so
        // contains comes first.
        if (!root.is_object() || !root.contains("sprites") || !root["sprites"].is_object())
            Fail("sprites", "expected an object of sprites by name");
        // "about" is allowed for notes and is not read.
        for (const auto& [key, unused] : root.items())
            if (key != "sprites" && key != "about") Fail(key, "unknown field");
        // Kept aside until the loop is over, so an alias may stand before its target in the file.
        std::vector<std::pair<std::string, std::string>> aliases;
        for (const auto& [name, value] : root["sprites"].items()) {
            const std::string where = "sprites." + name;
            if (!value.is_object()) Fail(where, "expected a sprite object");
            if (auto alias = value.find("alias"); alias != value.end()) {
                if (value.size() != 1 || !alias->is_string()) Fail(where, "an alias holds only \"alias\": \"name\"");
                aliases.emplace_back(name, alias->get<std::string>());
                continue;
            }
            for (const auto& [field, unused2] : value.items())
                if (field != "size" && field != "sliced" && field != "shapes") Fail(where + "." + field, "unknown field");
            auto sprite = std::make_shared<Sprite>();
            sprite->name = name;
            // Without a size the sprite keeps the default of 64 by 64.
            if (auto size = value.find("size"); size != value.end()) sprite->size = ReadVector(*size, where + ".size");
            if (sprite->size.x <= 0 || sprite->size.y <= 0) Fail(where + ".size", "must be positive");
            if (auto sliced = value.find("sliced"); sliced != value.end()) {
                if (!sliced->is_boolean()) Fail(where + ".sliced", "expected true or false");
                sprite->sliced = sliced->get<bool>();
            }
            const auto shapes = value.find("shapes");
            if (shapes == value.end() || !shapes->is_array() || shapes->empty())
                Fail(where + ".shapes", "expected a list of shapes");
            for (std::size_t i = 0; i < shapes->size(); ++i)
                sprite->shapes.push_back(ReadShape((*shapes)[i], where + ".shapes[" + std::to_string(i) + "]"));
            atlas->sprites.emplace(name, std::move(sprite));
        }
        for (const auto& [name, target] : aliases) {
            auto it = atlas->sprites.find(target);
            if (it == atlas->sprites.end())
                Fail("sprites." + name + ".alias", "\"" + target + "\" is not a sprite with shapes");
            // The alias shares the target's Sprite object, so the sprite found under it still
            // carries the target's name.
            atlas->sprites.emplace(name, it->second);
        }
    } catch (const Problem& p) {
        error = p.message;
        return nullptr;
    } catch (const json::exception& e) {
        // Malformed JSON ends here; the library's message tells the position in the text, not the
        // sprite.
        error = e.what();
        return nullptr;
    }
    return atlas;
}

std::shared_ptr<SpriteAtlas> SpriteAtlas::Load(const std::string& path, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = path + ": cannot be read";
        return nullptr;
    }
    std::stringstream text;
    text << in.rdbuf();
    auto atlas = Parse(text.str(), error);
    // Parse knows nothing of the file, so its message is completed here, as in "ui/sprites.json:
    // sprites.coin.size: must be positive".
    if (!atlas) error = path + ": " + error;
    return atlas;
}

}  // namespace Engine::UI
