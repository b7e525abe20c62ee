// The bundled rigs and models: every block and monster kind looks like itself, and the
// rigs move the models in time with their animators' clips, through real frames.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "content/ContentCopy.h"
#include "content/GameConfigLoader.h"
#include "content/MapBuilder.h"
#include "content/PoseLoader.h"
#include "content/WorldTemplates.h"
#include "engine/animation/Animator.h"
#include "engine/animation/ProceduralPose.h"
#include "engine/scene/Transform.h"
#include "support/CaseName.h"
#include "support/GameFixtures.h"

namespace GORVEX_TEST_FILE {

namespace {

using namespace Tessaloom::Gorvex;
using nlohmann::json;

// One problem per line, for the messages of failed checks; an empty list gives an empty text.
std::string Lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) text += line + "\n";
    return text;
}

// The content is loaded on the first call and kept until the program ends, so references and
// pointers into it stay valid across tests. The check is an EXPECT because GoogleTest's fatal
// assertions can't be used in a function that returns a value.
const Content::ConfigAssets& Bundled() {
    static const auto loaded = Content::LoadGameConfig(GORVEX_SOURCE_DATA_DIR);
    EXPECT_TRUE(loaded.Ok()) << Lines(loaded.problems);
    return *loaded.assets;
}

// Searches the level's models before the map's, so the level's wins if both hold the name. Gives
// null for an unknown name; otherwise the pointer leads into the content Bundled keeps.
const Content::ModelVisual* FindModel(const std::string& name) {
    const auto& assets = Bundled();
    for (const auto& m : assets.level->models)
        if (m.name == name) return &m;
    for (const auto& m : assets.map->models)
        if (m.name == name) return &m;
    return nullptr;
}

// What a model looks like, without its name: its primitives' shapes, colours and places.
std::string Looks(const Content::ModelVisual& model) {
    std::string text;
    for (const auto& p : model.parts) {
        char line[256];
        // Colours are rounded to three decimals, places and sizes to two, so models that differ by
        // less count as the same look. The order of the primitives matters, and their rotation
        // isn't part of the text.
        std::snprintf(line, sizeof line, "%d %.3f %.3f %.3f %.2f %.2f %.2f %.2f %.2f %.2f;", static_cast<int>(p.mesh),
                      p.color.r, p.color.g, p.color.b, p.position.x, p.position.y, p.position.z, p.scale.x, p.scale.y,
                      p.scale.z);
        text += line;
    }
    return text;
}

TEST(ModelLooks, EveryBlockKindHasAModelOfItsOwn) {
    const auto& assets = Bundled();
    std::set<std::string> looks;
    std::set<Configuration::BlockType> types;
    for (const auto& info : assets.blockInfos) {
        SCOPED_TRACE(info->Id());
        const Content::ModelVisual* skin = FindModel(info->Skin());
        ASSERT_NE(skin, nullptr);
        EXPECT_EQ(skin->kind, Content::ModelVisual::Kind::BlockSkin);
        EXPECT_GE(skin->parts.size(), 3u) << "a model, not a box";
        // insert() reports false in `second` when the text is already there. Visible and hidden
        // skins go into the same set, so a hidden look may not match any skin seen so far either.
        EXPECT_TRUE(looks.insert(Looks(*skin)).second) << "looks like another kind";
        types.insert(info->Type());
        if (!info->HiddenSkin().empty()) {
            const Content::ModelVisual* hidden = FindModel(info->HiddenSkin());
            ASSERT_NE(hidden, nullptr);
            EXPECT_TRUE(looks.insert(Looks(*hidden)).second) << "the hidden look gives the kind away or repeats one";
        }
        ASSERT_FALSE(info->ShardsPrefabs().empty());
        for (const auto& shard : info->ShardsPrefabs()) EXPECT_NE(FindModel(shard), nullptr) << shard;
    }
    EXPECT_EQ(types.size(), 3u) << "ore, chests and pouches are all on the map";
}

TEST(ModelLooks, EveryMonsterKindHasAModelOfItsOwn) {
    const auto& assets = Bundled();
    ASSERT_GE(assets.enemyInfos.size(), 2u);
    std::set<std::string> looks;
    // Heights of the upper part in tenths, rounded: 1.16 and 1.24 both become 12 and would count
    // as one height, while 1.26 becomes 13.
    std::set<int> heights;
    for (const auto& [kind, info] : assets.enemyInfos) {
        SCOPED_TRACE(kind);
        const Content::ModelVisual* skin = FindModel(info->Skin());
        ASSERT_NE(skin, nullptr);
        EXPECT_EQ(skin->kind, Content::ModelVisual::Kind::EnemySkin);
        EXPECT_TRUE(looks.insert(Looks(*skin)).second);
        // Told apart at a glance: each kind stands at its own height.
        EXPECT_TRUE(heights.insert(static_cast<int>(std::lround(skin->upperPart.y * 10))).second);
        // Posed: a rig moves the kind's model from the kind's own controller.
        auto rig = assets.poses.find(kind);
        ASSERT_TRUE(rig != assets.poses.end()) << "no rig for " << kind;
        EXPECT_THAT(rig->second->models, testing::Contains(info->Skin())) << kind;
    }
}

// A model of the bundled content in a scene, on an object playing its rig's controller, or
// playing it itself when the model carries its animator.
struct PosedModel {
    TestSupport::ClockedScene world;
    // The animator that really moves the model, and so the one a test must send its triggers to:
    // the holder's, or the model's own if it has one.
    Engine::Animator* animator = nullptr;
    Engine::SceneObject* model = nullptr;

    PosedModel(const std::string& rigName, const std::string& modelName) {
        const auto& assets = Bundled();
        // Controllers, rig and model are put into the scene first, because Instantiate finds the
        // model by name. Both names must exist in the bundled content: at() throws for an unknown
        // rig, and FindModel's result is dereferenced directly.
        Content::InstallAnimators(world.scene, assets.animators);
        Content::InstallPoseRigs(world.scene, assets.poses);
        Content::RegisterModel(world.scene, *FindModel(modelName));
        Engine::SceneObject& holder = world.scene.CreateObject("Holder");
        animator = &holder.AddComponent<Engine::Animator>(assets.animators.at(rigName));
        model = &world.scene.Instantiate(modelName, &holder.transform());
        // A look that carries its own animator (the avatar's) is posed from that one.
        if (auto* own = model->GetComponent<Engine::Animator>()) {
            // Switched off so that two animators don't play side by side, one of them never
            // receiving the test's triggers.
            holder.GetComponent<Engine::Animator>()->SetEnabled(false);
            animator = own;
        }
    }
    // Run at least one frame before calling this, since the parts aren't resolved until then. A
    // part's position in the rig's list of names is also its index in the pose.
    Engine::Transform& Part(const std::string& name) {
        Engine::ProceduralPose* pose = model->GetComponent<Engine::ProceduralPose>();
        EXPECT_NE(pose, nullptr);
        const auto& parts = pose->Rig().parts;
        auto it = std::find(parts.begin(), parts.end(), name);
        EXPECT_THAT(parts, testing::Contains(name));
        Engine::Transform* part = pose->Part(static_cast<std::size_t>(it - parts.begin()));
        EXPECT_NE(part, nullptr) << name << ": parts are found in the first frame posed";
        return *part;
    }
};

// Swing about x of a limb hanging from its pivot, in degrees.
float SwingX(const Engine::Transform& t) {
    // Turns the straight-down direction by the part's rotation and measures its angle in the y-z
    // plane. Hanging down gives 0, pointing along +z gives -90, pointing along -z gives 90, and
    // straight up is 180 either way. Parents' turns aren't included, as the rotation is local.
    const Engine::Vector3 down = t.LocalRotation() * Engine::Vector3{0, -1, 0};
    return std::atan2(-down.z, -down.y) * 57.29578f;
}

struct Walker {
    const char* rig;
    const char* model;
    const char* leg;
};
// The rig name selects the controller, the model name the look. The three avatar looks share one
// rig and are checked one by one, because each has to swing its own leg.
const Walker kWalkers[] = {{"avatar", "avatar_miner", "LegL"},
                           {"avatar", "avatar_explorer", "LegR"},
                           {"avatar", "avatar_knight", "LegL"},
                           {"wolf", "skin_wolf", "LegFL"},
                           {"boar", "skin_boar", "LegBR"},
                           {"bear", "skin_bear", "LegFR"}};

TEST(PoseRigs, FeetMeetTheGroundAtTheFootstepsOfWalkAndRun) {
    for (const Walker& w : kWalkers)
        for (const char* gait : {"Walk", "Run"}) {
            SCOPED_TRACE(std::string(w.rig) + " " + gait);
            PosedModel p(w.rig, w.model);
            std::vector<double> steps;
            p.animator->OnEvent("OnStepAnimationEvent").AddUnowned([&](const Engine::AnimationEvent&) {
                steps.push_back(p.world.scene.GetTime().TimeSinceStart());
            });
            p.world.Frames(1);
            p.animator->SetTrigger(gait);
            p.world.Frames(20);  // past the fade from idle
            // Steps heard during the fade are dropped, because the leg was still blended with the
            // idle pose then and its crossings weren't being recorded.
            steps.clear();
            Engine::Transform& leg = p.Part(w.leg);
            std::vector<double> crossings;
            float before = SwingX(leg);
            float widest = 0;
            for (int i = 0; i < 150; ++i) {
                p.world.Frames(1);
                const float now = SwingX(leg);
                widest = std::max(widest, std::fabs(now));
                // A crossing is a change of sign between two frames, stamped with the later one:
                // from -2 to 3 degrees counts. Exactly 0 goes with the negative side, so 5, 0, -3
                // gives one crossing and not two.
                if ((before > 0) != (now > 0)) crossings.push_back(p.world.scene.GetTime().TimeSinceStart());
                before = now;
            }
            // Without a real swing, tiny jitter around zero would produce crossings enough to
            // match any footstep.
            EXPECT_GT(widest, 15) << "the leg swings";
            ASSERT_GE(steps.size(), 4u);
            // Each footstep falls within a frame of a zero crossing of the leg.
            for (double step : steps) {
                const auto nearest = std::min_element(crossings.begin(), crossings.end(), [&](double a, double b) {
                    return std::fabs(a - step) < std::fabs(b - step);
                });
                // min_element returns end() for an empty list, so this has to stand before the
                // iterator is dereferenced.
                ASSERT_FALSE(crossings.empty()) << "the leg never crosses zero";
                // One frame of tolerance, as a crossing is noticed up to a frame late, plus a
                // hundredth of a frame for rounding.
                EXPECT_NEAR(*nearest, step, 1.01 / 60) << step;
            }
        }
}

TEST(PoseRigs, IdleBreathingStaysSmall) {
    for (const Walker& w : kWalkers) {
        SCOPED_TRACE(w.rig);
        PosedModel p(w.rig, w.model);
        // This frame resolves the parts; without it there would be no poses to take as the
        // starting point below.
        p.world.Frames(1);
        Engine::ProceduralPose& pose = *p.model->GetComponent<Engine::ProceduralPose>();
        // The reference is the pose after the first idle frame, so the limits below apply to the
        // distance from that pose and not from the model's unposed shape.
        std::vector<Engine::Vector3> rest;
        std::vector<Engine::Quaternion> restRotation;
        for (std::size_t i = 0; i < pose.Rig().parts.size(); ++i) {
            rest.push_back(pose.Part(i)->LocalPosition());
            restRotation.push_back(pose.Part(i)->LocalRotation());
        }
        float moved = 0, turned = 0;
        for (int frame = 0; frame < 240; ++frame) {
            p.world.Frames(1);
            for (std::size_t i = 0; i < rest.size(); ++i) {
                moved = std::max(moved, glm::length(pose.Part(i)->LocalPosition() - rest[i]));
                // The dot product of two unit quaternions is the cosine of half the angle between
                // them, so 0.9962 means 5 degrees doubled to 10. The absolute value is needed
                // because q and -q are the same rotation, and the cap at 1 because acos of a
                // slightly larger value is not a number.
                const float dot = std::min(1.0f, std::fabs(glm::dot(pose.Part(i)->LocalRotation(), restRotation[i])));
                turned = std::max(turned, 2 * std::acos(dot) * 57.29578f);
            }
        }
        // Distance and degrees are added just to see that something changed at all; a rig may
        // breathe by moving, by turning or by both.
        EXPECT_GT(moved + turned, 0) << "it breathes";
        EXPECT_LT(moved, 0.05f);
        EXPECT_LT(turned, 13.0f);
    }
}

TEST(PoseRigs, TheAvatarsStrikeLandsWhenTheHitDoes) {
    // The hit lands attackAnimationDelay into the swing: the body then leans furthest into
    // it, at every attack speed.
    const auto& character = Bundled().gameConfig->CharacterConfig();
    // The delay shrinks as speed grows: a delay of 0.4 s would have to land at 0.25 s for speed
    // 1.6 and at 0.5 s for 0.8.
    for (float speed : {1.0f, 1.6f, 0.8f}) {
        SCOPED_TRACE(speed);
        PosedModel p("avatar", "avatar_miner");
        p.world.Frames(1);
        p.animator->SetFloat("AttackSpeed", speed);
        p.animator->SetTrigger("Attack");
        // Taken before the frame that handles the trigger, so times measured from here hold one
        // frame too many; the comparison below takes 1/60 off again.
        const double start = p.world.scene.GetTime().TimeSinceStart();
        Engine::Transform& body = p.Part("Body");
        Engine::Transform& arm = p.Part("ArmR");
        double strikeAt = 0;
        float deepest = 0, raised = 0;
        p.world.Frames(1);
        // Stops when the attack state ends, so a lean from the next state can't be taken for the
        // strike. The limit of 120 frames keeps a swing that never ends from hanging the test.
        for (int i = 0; i < 120 && p.animator->IsInState("Attack"); ++i) {
            const Engine::Vector3 up = body.LocalRotation() * Engine::Vector3{0, 1, 0};
            // The angle of the body's up direction towards +z: upright gives 0, and an up of (0,
            // 0.94, 0.34) about 20 degrees.
            const float lean = std::atan2(up.z, up.y) * 57.29578f;
            // Strictly greater, so if the body holds its deepest lean for several frames, the
            // first of them is the moment of the strike.
            if (lean > deepest) deepest = lean, strikeAt = p.world.scene.GetTime().TimeSinceStart() - start;
            raised = std::min(raised, SwingX(arm));
            p.world.Frames(1);
        }
        // The swing starts at the end of the frame that sets the trigger.
        EXPECT_NEAR(strikeAt - 1.0 / 60, character.AttackAnimationDelay() / speed, 1.5 / 60);
        // By SwingX, -90 is level with the arm pointing along +z, so anything below -120 points
        // well above the shoulder.
        EXPECT_LT(raised, -120) << "the pick is raised over the head before the strike";
    }
}

TEST(PoseRigs, TheGateLeafTurnsRoundWhenBoughtAndStaysTurnedAsItFlies) {
    PosedModel p("gates", "gates_leaf");
    p.world.Frames(30);
    Engine::Transform& leaf = p.Part("Leaf");
    // The leaf's heading about the vertical axis, from -180 to 180. The two ends are the same
    // direction, so the checks near half a turn compare the absolute value.
    auto facing = [&] {
        const Engine::Vector3 f = leaf.LocalRotation() * Engine::kForward;
        return std::atan2(f.x, f.z) * 57.29578f;
    };
    EXPECT_NEAR(facing(), 0, 1e-3f) << "a closed gate stands still";
    p.animator->SetTrigger("Flip");
    p.world.Frames(16);
    EXPECT_NEAR(std::fabs(facing()), 90, 12) << "half way round at half the flip";
    p.world.Frames(15);
    // The tolerance drops from 12 degrees to 1 here: halfway the leaf is turning fast and a frame
    // makes a difference, while after 31 frames the turn has to be complete.
    EXPECT_NEAR(std::fabs(facing()), 180, 1);
    p.animator->SetTrigger("FlyUp");
    // Checked in each frame, as a fade between the two states could swing the leaf back for a
    // moment and still end at the right angle.
    for (int i = 0; i < 60; ++i) {
        p.world.Frames(1);
        EXPECT_NEAR(std::fabs(facing()), 180, 12) << i;
    }
}

struct BrokenRig {
    const char* name;
    // Rigs have a file each, so unlike the level's cases these name the one to edit.
    const char* file;
    const char* pointer;
    json value;
    std::string expected;
    friend void PrintTo(const BrokenRig& c, std::ostream* os) { *os << c.name; }
};

class BrokenRigTest : public ::testing::TestWithParam<BrokenRig> {};

TEST_P(BrokenRigTest, ReportsOneLineNamingFilePathValueAndRule) {
    const BrokenRig& c = GetParam();
    TestSupport::ContentCopy content;
    content.Edit(c.file, c.pointer, c.value);
    const auto result = Content::LoadGameConfig(content.Path());
    EXPECT_EQ(result.assets, nullptr);
    // Just one problem is allowed, so a single wrong value may not set off follow-up reports from
    // later checks.
    ASSERT_EQ(result.problems.size(), 1u) << Lines(result.problems);
    EXPECT_EQ(result.problems[0], c.expected);
}

// The rules reach across files: states are checked against the controller, models against level
// and buildings, and primitives against the model's size. With 14 primitives, skin_boar takes
// indices 0 to 13, so 40 is past the end, and that line names the list and not the element.
INSTANTIATE_TEST_SUITE_P(
    Rules, BrokenRigTest,
    ::testing::Values(
        BrokenRig{"UnknownPart", "poses/wolf.json", "/states/0/channels/0/part", "Wing",
                  "poses/wolf.json: /states/0/channels/0/part: \"Wing\": must name a part of the rig"},
        BrokenRig{"UnknownWave", "poses/avatar.json", "/states/1/channels/0/wave", "Square",
                  "poses/avatar.json: /states/1/channels/0/wave: \"Square\": must be one of Sine, Swing, Ease, Pulse, "
                  "Constant"},
        BrokenRig{"ParentDeclaredLater", "poses/avatar.json", "/parts/1/parent", "LegR",
                  "poses/avatar.json: /parts/1/parent: \"LegR\": must name a part declared before this one"},
        BrokenRig{"SharedPrimitive", "poses/bear.json", "/parts/1/primitives/0", 0,
                  "poses/bear.json: /parts/1/primitives/0: 0: belongs to another part already; a primitive moves "
                  "with one part"},
        BrokenRig{"PrimitivePastTheEnd", "poses/boar.json", "/parts/0/primitives/0", 40,
                  "poses/boar.json: /parts/0/primitives: 40: is past the last primitive of skin_boar (it has 14)"},
        BrokenRig{"StateTheControllerLacks", "poses/gates.json", "/states/0/state", "Open",
                  "poses/gates.json: /states/0/state: \"Open\": must be a state of animation/gates.json"},
        BrokenRig{"UnknownModel", "poses/wolf.json", "/models/0", "skin_fox",
                  "poses/wolf.json: /models/0: \"skin_fox\": must name a model of level/level.json or "
                  "level/buildings.json"},
        BrokenRig{"PeakOutsideTheClip", "poses/avatar.json", "/states/3/channels/0/peak", 1.5,
                  "poses/avatar.json: /states/3/channels/0/peak: 1.5: must be > 0 and <= 1"},
        BrokenRig{"UnknownField", "poses/avatar.json", "/states/0/channels/0/amplitude", 2,
                  "poses/avatar.json: /states/0/channels/0/amplitude: 2: unknown field"}),
    TestSupport::CaseName());

TEST(PoseRigs, ARigWithoutItsControllerIsReported) {
    TestSupport::ContentCopy content;
    // The rig's name comes from its file name, so fox.json asks for a controller called "fox". It
    // lists a model and leaves parts and states empty, so that the absent controller is the one
    // thing reported.
    content.Write("poses/fox.json", json::parse(R"({"models": ["gates_posts"], "parts": [], "states": []})"));
    const auto result = Content::LoadGameConfig(content.Path());
    EXPECT_EQ(result.assets, nullptr);
    ASSERT_EQ(result.problems.size(), 1u) << Lines(result.problems);
    // The path is a bare "/" because the fault lies with the file as a whole and not with a value
    // in it.
    EXPECT_EQ(result.problems[0],
              "poses/fox.json: /: \"fox\": must be the name of an animator controller (animation/fox.json): its "
              "states move the rig");
}

}  // namespace

}  // namespace GORVEX_TEST_FILE
