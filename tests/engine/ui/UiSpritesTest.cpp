// The sprite atlas: the bundled file loads and holds every sprite the game's
// configuration names; mistakes in a sprite file are reported by path.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/ui/SpriteAtlas.h"

namespace GORVEX_TEST_FILE {

namespace {

using Engine::UI::SpriteAtlas;
namespace fs = std::filesystem;

// Every string under a key that names a sprite ("sprite", "icon", "image...", "prefabIcon").
void CollectSpriteNames(const nlohmann::json& value, const std::string& key, std::set<std::string>& names) {
    // The recursion carries the key down with the value. An object replaces it with each member's
    // own key, while an array passes on the key it was found under, so {"icon": ["a", "b"]} yields
    // both a and b.
    if (value.is_object()) {
        for (const auto& [k, v] : value.items()) CollectSpriteNames(v, k, names);
    } else if (value.is_array()) {
        for (const auto& v : value) CollectSpriteNames(v, key, names);
    } else if (value.is_string()) {
        // rfind(prefix, 0) == 0 tests for "starts with", because the search may match only at
        // position 0. A key such as "smallImage" needs its own test, as it does not begin with
        // "image". Strings under other keys are ignored, so a sprite named under a new kind of key
        // stays unchecked until that key is added here.
        const bool spriteKey = key == "sprite" || key == "icon" || key == "prefabIcon" || key.rfind("image", 0) == 0 ||
                               key.rfind("smallImage", 0) == 0;
        if (spriteKey) names.insert(value.get<std::string>());
    }
}

// Collects the names from the configuration itself, so a sprite newly named under a known key is
// checked without editing this test.
TEST(UiSprites, BundledAtlasHasEverySpriteTheConfigurationNames) {
    const fs::path data = GORVEX_SOURCE_DATA_DIR;
    std::string error;
    auto atlas = SpriteAtlas::Load((data / "ui" / "sprites.json").string(), error);
    ASSERT_NE(atlas, nullptr) << error;

    std::set<std::string> names;
    // The iterator does not descend into subdirectories: only JSON files directly in config are
    // scanned.
    for (const auto& entry : fs::directory_iterator(data / "config")) {
        if (entry.path().extension() != ".json") continue;
        std::ifstream in(entry.path());
        CollectSpriteNames(nlohmann::json::parse(in), "", names);
    }
    // Guards the loop below, which would pass without checking anything if the scan found no
    // names.
    ASSERT_GT(names.size(), 20u) << "the configuration names its icons";
    for (const std::string& name : names) EXPECT_TRUE(atlas->Contains(name)) << name;
    // These names are required whether or not a configuration file mentions them.
    for (const char* shared : {"panel", "button", "pill", "circle", "ring", "star", "star_empty", "icon_lock", "arrow"})
        EXPECT_TRUE(atlas->Contains(shared)) << shared;
}

// Each case holds one mistake, so the reported path can only refer to that one. Between them they
// cover missing, unknown, mistyped and misspelled fields, an empty shape list, an alias without a
// target and a zero size.
TEST(UiSprites, MistakesAreReportedWithTheirPath) {
    struct Case {
        const char* json;
        const char* where;
    };
    const Case cases[] = {
        {R"({"sprites": {"coin": {"shapes": [{"type": "circle", "center": [1, 2]}]}}})",
         "sprites.coin.shapes[0].radius"},
        {R"({"sprites": {"coin": {"shapes": [{"type": "blob"}]}}})", "sprites.coin.shapes[0].type"},
        {R"({"sprites": {"coin": {"shapes": [{"type": "rect", "min": [0, 0], "max": [1, 1], "color": "red"}]}}})",
         "sprites.coin.shapes[0].color"},
        {R"({"sprites": {"coin": {"shapes": [{"type": "rect", "min": [0], "max": [1, 1]}]}}})",
         "sprites.coin.shapes[0].min"},
        {R"({"sprites": {"coin": {"shapes": [{"type": "line", "points": [[0, 0], [1, 1]]}]}}})",
         "sprites.coin.shapes[0].thickness"},
        {R"({"sprites": {"coin": {"shapes": [{"type": "rect", "min": [0, 0], "max": [1, 1], "radus": 2}]}}})",
         "sprites.coin.shapes[0].radus"},
        {R"({"sprites": {"coin": {"shapes": []}}})", "sprites.coin.shapes"},
        {R"({"sprites": {"coin_small": {"alias": "coin"}}})", "sprites.coin_small.alias"},
        {R"({"sprites": {"coin": {"size": [0, 64], "shapes": [{"type": "circle", "center": [1, 1], "radius": 1}]}}})",
         "sprites.coin.size"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(SpriteAtlas::Parse(c.json, error), nullptr) << c.json;
        // Only the start of the message is compared, so the wording after the path may change
        // freely.
        EXPECT_EQ(error.rfind(c.where, 0), 0u) << "got \"" << error << "\" for " << c.json;
    }
}

TEST(UiSprites, AliasesShareTheirTargetsShapes) {
    std::string error;
    // The colour has eight hex digits, red, green, blue and alpha in that order: C9 is 201, giving
    // green 201/255, about 0.788, and 80 is 128, giving alpha 128/255, about 0.502.
    auto atlas = SpriteAtlas::Parse(
        R"({"sprites": {"coin": {"size": [32, 32], "shapes": [{"type": "circle", "center": [16, 16], "radius": 15,
            "color": "#FFC93C80"}]}, "coin_small": {"alias": "coin"}}})",
        error);
    ASSERT_NE(atlas, nullptr) << error;
    // Checked before Find, whose result is dereferenced on the next line. The shapes are read
    // through the alias, which declares none of its own.
    ASSERT_TRUE(atlas->Contains("coin_small"));
    const Engine::UI::Shape& shape = atlas->Find("coin_small")->shapes.at(0);
    EXPECT_EQ(shape.kind, Engine::UI::ShapeKind::Circle);
    EXPECT_NEAR(shape.color.r, 1.0f, 1e-6f);
    EXPECT_NEAR(shape.color.g, 0xC9 / 255.0f, 1e-6f);
    EXPECT_NEAR(shape.color.a, 0x80 / 255.0f, 1e-6f);
}

}  // namespace

}  // namespace GORVEX_TEST_FILE
