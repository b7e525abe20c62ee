// The avatar's looks of the bundled content: each one a skin the avatar can wear, cycled by the
// developer options without an error, each one moved by the avatar's animation, and a template
// that is no look leaves the avatar as it was.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "content/GameConfigLoader.h"
#include "content/Level.h"
#include "content/WorldTemplates.h"
#include "engine/core/Exceptions.h"
#include "engine/platform/Input.h"
#include "engine/core/Log.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/animation/ProceduralPose.h"
#include "engine/scene/Transform.h"
#include "gameplay/characters/CharacterSkin.h"
#include "gameplay/characters/CharacterStateMachine.h"
#include "debug/DebugGame.h"

namespace GORVEX_TEST_FILE {

namespace {

using namespace Tessaloom::Gorvex;
using Gameplay::Characters::CharacterSkin;

const Content::ModelVisual* FindModel(const std::vector<Content::ModelVisual>& models, const std::string& name) {
    for (const auto& model : models)
        if (model.name == name) return &model;
    return nullptr;
}

// The look's part of that name, wherever it sits under the skin.
Engine::Transform* Part(CharacterSkin& skin, const std::string& name) {
    std::vector<Engine::Transform*> open{&skin.transform()};
    while (!open.empty()) {
        Engine::Transform* t = open.back();
        open.pop_back();
        if (t->sceneObject().Name() == name) return t;
        for (Engine::Transform* child : t->Children()) open.push_back(child);
    }
    return nullptr;
}

// The colours of the look's primitives: what tells one look from another on screen.
std::multiset<std::string> Colours(CharacterSkin& skin) {
    std::multiset<std::string> colours;
    std::vector<Engine::Transform*> open{&skin.transform()};
    while (!open.empty()) {
        Engine::Transform* t = open.back();
        open.pop_back();
        if (auto* renderer = t->sceneObject().GetComponent<Engine::MeshRenderer>()) {
            const auto& c = renderer->GetColor();
            colours.insert(std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b));
        }
        for (Engine::Transform* child : t->Children()) open.push_back(child);
    }
    return colours;
}

TEST(AvatarSkins, EveryLookTheConfigurationNamesIsAWearableModelOfTheLevel) {
    const auto assets = DebugTest::BundledAssets();
    const auto& looks = assets->gameConfig->CharacterConfig().CharacterSkins();
    ASSERT_EQ(looks.size(), 3u);
    for (const std::string& look : looks) {
        SCOPED_TRACE(look);
        const Content::ModelVisual* model = FindModel(assets->level->models, look);
        ASSERT_NE(model, nullptr) << "no model of that name in the level";
        EXPECT_EQ(model->kind, Content::ModelVisual::Kind::CharacterSkin);
        // One rig moves every look: the same number of primitives, each index in the same role.
        EXPECT_EQ(model->parts.size(), FindModel(assets->level->models, looks.front())->parts.size());
    }
}

// Walking, for some frames, as a thumb would: down at the centre, then dragged up the screen.
void Walk(DebugTest::DebugGame& game, int frames) {
    auto& touches = game.world.scene.GetInput().touches;
    touches = {{0, Engine::TouchPhase::Began, {640, 360}}};
    game.world.Frames(1);
    for (int i = 0; i < frames; ++i) {
        touches = {{0, Engine::TouchPhase::Moved, {640, 200}}};
        game.world.Frames(1);
    }
}

void Release(DebugTest::DebugGame& game) {
    auto& touches = game.world.scene.GetInput().touches;
    touches = {{0, Engine::TouchPhase::Ended, {640, 200}}};
    game.world.Frames(1);
    touches.clear();
    game.world.Frames(30);
}

TEST(AvatarSkins, NextSkinWearsEachLookInTurnWithoutAnErrorAndTheWalkStillMovesItsLegs) {
    DebugTest::DebugGame game;
    const auto& looks = game.context.Config()->CharacterConfig().CharacterSkins();
    auto& avatar = *game.meta->Character();
    ASSERT_NE(avatar.Skin(), nullptr);
    EXPECT_EQ(avatar.Skin()->sceneObject().Name(), looks.front()) << "the avatar starts in the first look";

    Engine::Log::Capture log;
    std::vector<std::string> worn;
    std::set<std::multiset<std::string>> palettes;
    for (std::size_t i = 0; i < looks.size(); ++i) {
        game.Options().NextSkin();
        game.world.Frames(2);
        CharacterSkin* skin = avatar.Skin();
        ASSERT_NE(skin, nullptr);
        worn.push_back(skin->sceneObject().Name());
        SCOPED_TRACE(worn.back());
        // One look on the avatar at a time, where the old one stood.
        int looksOnAvatar = 0;
        for (Engine::Transform* child : avatar.transform().Children())
            if (child->sceneObject().GetComponent<CharacterSkin>()) ++looksOnAvatar;
        EXPECT_EQ(looksOnAvatar, 1);
        EXPECT_EQ(skin->transform().LocalPosition(), Engine::Vector3(0, 0, 0));
        palettes.insert(Colours(*skin));

        ASSERT_NE(skin->sceneObject().GetComponent<Engine::ProceduralPose>(), nullptr);
        ASSERT_NE(skin->AnimationController(), nullptr);
        Engine::Transform* leg = Part(*skin, "LegL");
        ASSERT_NE(leg, nullptr);
        // The walk swings the legs of the look now worn.
        float swing = 0;
        const Engine::Quaternion rest = leg->LocalRotation();
        for (int step = 0; step < 6; ++step) {
            Walk(game, 5);
            const Engine::Quaternion now = leg->LocalRotation();
            swing = std::max(swing, 1 - std::abs(now.w * rest.w + now.x * rest.x + now.y * rest.y + now.z * rest.z));
        }
        Release(game);
        EXPECT_GT(swing, 1e-3f) << "the leg did not move";
        // The backpack models of the look follow the backpack: empty now, so no load shows.
        ASSERT_NE(Part(*skin, "BackpackLoad"), nullptr);
        EXPECT_FALSE(Part(*skin, "BackpackLoad")->sceneObject().ActiveSelf());
        EXPECT_TRUE(Part(*skin, "Backpack")->sceneObject().ActiveSelf());
    }
    EXPECT_EQ(worn, (std::vector<std::string>{looks[1], looks[2], looks[0]}));
    EXPECT_EQ(palettes.size(), looks.size()) << "each look has colours of its own";
    for (const auto& entry : log.Entries())
        EXPECT_NE(entry.level, Engine::Log::Level::Error) << entry.message;
}

TEST(AvatarSkins, ATemplateThatIsNoLookFailsAndLeavesTheAvatarInTheOneItWore) {
    DebugTest::DebugGame game;
    auto& avatar = *game.meta->Character();
    CharacterSkin* before = avatar.Skin();
    ASSERT_NE(before, nullptr);
    game.world.scene.RegisterTemplate("plain_box", [](Engine::Scene& s) -> Engine::SceneObject& {
        return s.CreateObject("plain_box");
    });
    EXPECT_THROW(avatar.SetSkin("plain_box"), Engine::ArgumentException);
    game.world.Frames(2);
    EXPECT_EQ(avatar.Skin(), before);
    ASSERT_NE(avatar.Skin(), nullptr);
    int children = 0;
    for (Engine::Transform* child : avatar.transform().Children())
        if (child->sceneObject().Name() == "plain_box") ++children;
    EXPECT_EQ(children, 0) << "the rejected template is not left on the avatar";
}

}  // namespace

}  // namespace GORVEX_TEST_FILE
