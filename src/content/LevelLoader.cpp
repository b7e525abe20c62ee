/*
 * Reads the level file into a Level and checks it on the way. Problems do not stop the reading
 * once the JSON has parsed: a bad field adds a line to the shared Problems list and work goes on,
 * so one run reports as many as it can. The order matters. Visuals come first and fill the sets of
 * known names, zones are then checked against those sets and against the blocks and monsters
 * already in ConfigAssets, and the tutorial comes last because it needs the full set of zone ids.
 * Closing the root reader reports top-level keys that nothing read.
 */
#include "content/LevelLoader.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

#include "config/JsonFields.h"
#include "content/GameConfigLoader.h"
#include "engine/storage/JsonText.h"

namespace Tessaloom::Gorvex::Content {

namespace {

namespace fs = std::filesystem;
using Engine::Vector3;

// The index of a name is cast straight to ModelVisual::Kind, so the order here must match the
// enum's. A missing or unknown name gives index 0, Plain, along with its problem.
const std::vector<std::string>& ModelKindNames() {
    static const std::vector<std::string> names{"Plain", "BlockSkin", "EnemySkin", "CharacterSkin"};
    return names;
}
// Order matters twice: the index is cast to Engine::ParticleShape, and ReadEffect uses the literal
// 2 for Hemisphere when an effect names no shape.
const std::vector<std::string>& ShapeNames() {
    static const std::vector<std::string> names{"Point", "Sphere", "Hemisphere", "Cone"};
    return names;
}

// Accepts one or two numbers, none below zero. [3] builds the range from the single value 3, [2,
// 4] gives 2 to 4, and [4, 2] is reported but still returned as it stands, since reading goes on
// after a problem.
Engine::FloatRange ReadRange(ObjectReader& r, std::string_view key, Engine::FloatRange fallback) {
    auto v = ReadNumbers(r, key, 1, 2, NonNegative(), {fallback.min, fallback.max}, "must be [min, max] or [value]");
    if (v.size() == 1) return {v[0]};
    if (v[0] > v[1]) r.Report(key, "[" + std::to_string(v[0]) + ", " + std::to_string(v[1]) + "]", "min must not be above max");
    return {v[0], v[1]};
}

// The kind is read first because it decides which further keys are read. A bodyRadius on a
// BlockSkin, for instance, stays unread, and unread keys are what Finish reports as unknown.
// Passing the model's own members as fallbacks keeps most defaults in ModelVisual.
ModelVisual ReadModel(ObjectReader& e) {
    ModelVisual m;
    m.name = e.String("name", true);
    m.kind = static_cast<ModelVisual::Kind>(e.Name("kind", ModelKindNames()));
    ForEachObject(e, "parts", [&](ObjectReader& p) {
        PrimitivePart part;
        part.mesh = static_cast<Engine::MeshKind>(p.Name("mesh", MeshNames()));
        part.color = ReadRgba(p, "color");
        part.position = ReadVector(p, "position", {0, 0, 0});
        part.scale = ReadVector(p, "scale", {1, 1, 1});
        part.rotation = ReadVector(p, "rotation", {0, 0, 0});
        m.parts.push_back(part);
    });
    // The effect's name cannot be checked yet, since models are read before effects; ReadLevel
    // does it once both lists are in. An empty name skips that check.
    if (m.kind == ModelVisual::Kind::BlockSkin) m.destructionEffect = e.String("destructionEffect");
    if (m.kind == ModelVisual::Kind::EnemySkin) {
        m.hitPoint = ReadVector(e, "hitPoint", m.hitPoint);
        m.upperPart = ReadVector(e, "upperPart", m.upperPart);
        m.bodyRadius = e.FloatOr("bodyRadius", m.bodyRadius, Positive());
        m.bodyHeight = e.FloatOr("bodyHeight", m.bodyHeight, Positive());
    }
    if (m.kind == ModelVisual::Kind::CharacterSkin) m.hitPoint = ReadVector(e, "hitPoint", {0, 1, 0.3f});
    return m;
}

// Turns one entry of visuals/effects into particle settings. Keys the entry leaves out take the
// fallbacks given here, while the end tint, the simulation space and the other burst numbers are
// fixed for all effects and cannot be set from content.
EffectVisual ReadEffect(ObjectReader& e) {
    EffectVisual fx;
    fx.name = e.String("name", true);
    Engine::ParticleSettings& s = fx.particles;
    const Engine::Color a = ReadRgba(e, "color");
    // Without color2 both ends of the range are the same, so the particles start in one colour.
    const Engine::Color b = e.Optional("color2") ? ReadRgba(e, "color2") : a;
    s.startColor = Engine::ColorRange(a, b);
    s.endTint = Engine::Color(1, 1, 1, 0);
    const std::int32_t count = e.Int("count", Between(1, 500));
    s.bursts = {{0, count, count, 1, 0.1f}};
    s.duration = e.FloatOr("duration", 0.3f, Positive());
    s.startSpeed = ReadRange(e, "speed", {2, 4});
    s.startSize = ReadRange(e, "size", {0.1f, 0.2f});
    s.startLifetime = ReadRange(e, "lifetime", {0.4f, 0.7f});
    s.gravity = e.FloatOr("gravity", 0.5f);
    // 2 is the index of Hemisphere in ShapeNames.
    s.shape = static_cast<Engine::ParticleShape>(e.Optional("shape") ? e.Name("shape", ShapeNames()) : 2);
    s.radius = e.FloatOr("radius", 0.2f, NonNegative());
    if (e.Optional("mesh")) s.mesh = static_cast<Engine::MeshKind>(e.Name("mesh", MeshNames()));
    s.space = Engine::ParticleSpace::World;
    return fx;
}

// Names collected while the visuals are read, used to check references made later in the file. If
// the visuals section is missing both sets stay empty, and every non-empty reference to a model or
// effect is then reported.
struct KnownVisuals {
    std::set<std::string, std::less<>> models;
    std::set<std::string, std::less<>> effects;
};

// Reports a model name that visuals/models does not have, at the key that led to it. The name
// often comes from the block or monster record and not from this file, so `what` tells which role
// it plays. An empty name passes.
void NeedModel(ObjectReader& r, const KnownVisuals& names, std::string_view key, const std::string& name, const char* what) {
    if (!name.empty() && !names.models.count(name))
        r.Report(key, "\"" + name + "\"", std::string(what) + " must name a model of visuals/models");
}


// Shared by the level's own zones and the tutorial's zone. Checking that the id is unique is left
// to the callers, as is closing the reader: the tutorial reads triggerRadius from the same object
// afterwards.
LevelBlocksZone ReadBlocksZone(ObjectReader& e, const ConfigAssets& assets, const KnownVisuals& names) {
    LevelBlocksZone z;
    z.id = e.String("id", true);
    z.position = ReadVector(e, "position", {0, 0, 0});
    z.zoneWidthInCells = e.Int("zoneWidthInCells", AtLeast(1));
    z.zoneHeightInCells = e.Int("zoneHeightInCells", AtLeast(1));
    // Zero is allowed here, as it is for the weight of a kind; both count as 1 when left out.
    z.weightOfVoid = e.Optional("weightOfVoid") ? e.Int("weightOfVoid", NonNegative()) : 1;
    ForEachObject(e, "kinds", [&](ObjectReader& k) {
        LevelBlockKind kind;
        const std::string id = k.String("blockInfo", true);
        kind.weight = k.Optional("weight") ? k.Int("weight", NonNegative()) : 1;
        kind.blockInfo = assets.FindBlockInfo(id);
        if (!id.empty() && !kind.blockInfo) {
            k.Report("blockInfo", "\"" + id + "\"", "must name a block of config/blocks.json");
            return;
        }
        // Reached without a block only when the id is empty, which is the business of the
        // non-empty check in the String call above.
        if (!kind.blockInfo) return;
        const auto& info = *kind.blockInfo;
        // The record's visuals are checked here, where a zone uses it, so a block that no zone
        // lists may name models this level lacks. The text built for `what` is a temporary that
        // lasts until the call ends, which is enough because NeedModel copies it into the rule.
        NeedModel(k, names, "blockInfo", info.Skin(), ("the skin of " + id).c_str());
        NeedModel(k, names, "blockInfo", info.HiddenSkin(), ("the hidden skin of " + id).c_str());
        for (const auto& shard : info.ShardsPrefabs())
            NeedModel(k, names, "blockInfo", shard, ("a shard of " + id).c_str());
        if (!info.HiddenSkin().empty() && info.Type() == Configuration::BlockType::None)
            k.Report("blockInfo", "\"" + id + "\"", "a block of type None cannot have a hidden skin");
        z.kinds.push_back(std::move(kind));
    });
    // Kinds whose block was not found are dropped above, so a zone that lists a single unknown
    // block gets two lines: one for the name and this one.
    if (z.kinds.empty()) e.Report("kinds", "[]", "a block zone needs at least one kind");
    if (e.Optional("groundColor")) z.groundColor = ReadRgba(e, "groundColor");
    return z;
}

// Must follow the order of LevelTutorialStep::Kind, since the index is cast to it. A new kind
// needs its name at the same place here and a case in ReadTutorialStep.
const std::vector<std::string>& TutorialStepKindNames() {
    static const std::vector<std::string> names{"PlaceCharacter",
                                                "PlayerTrigger",
                                                "SetupCompass",
                                                "SetupCompassToMainBuilding",
                                                "SetupTutorialView",
                                                "SetupTutorialViewWithDelay",
                                                "ShowCollectResourcesUi",
                                                "WaitForDamageInBlocksZone",
                                                "WaitForScreenClick",
                                                "WaitingForMonsterDeath",
                                                "WaitingForResourcesCollection"};
    return names;
}
// The index is stored as the step's uiStep. CollectedResources must stay at index 4, which
// ReadTutorialStep compares against for delayed views.
const std::vector<std::string>& TutorialViewNames() {
    static const std::vector<std::string> names{"HideTutorial", "ShowMainCanvas", "Movement", "Mining",
                                                "CollectedResources"};
    return names;
}
// Same order as LevelTutorialBuildingStep::Kind, whose values are cast from these indexes.
const std::vector<std::string>& BuildingStepKindNames() {
    static const std::vector<std::string> names{"SpecBuildingCompass", "GatesCompass", "WaitForBuilding"};
    return names;
}

// An absent list is fine and gives an empty result. Bad entries are reported and left out while
// the good ones are kept: ["a", 3, ""] returns just "a" and adds two problems.
std::vector<std::string> ReadStrings(ObjectReader& r, std::string_view key) {
    std::vector<std::string> out;
    const Json* list = r.Optional(key);
    if (!list) return out;
    if (!list->is_array()) {
        r.Report(key, ValueText(*list), "must be a list of texts");
        return out;
    }
    for (const Json& item : *list) {
        if (item.is_string() && !item.get<std::string>().empty()) out.push_back(item.get<std::string>());
        else r.Report(key, ValueText(item), "every entry must be a non-empty text");
    }
    return out;
}

// Reads the fields common to all steps, then those of its kind; the rest keep the defaults of
// LevelTutorialStep. messageCount must be the final number of messages, so the messages have to be
// read before the steps.
LevelTutorialStep ReadTutorialStep(ObjectReader& e, std::size_t messageCount) {
    using Kind = LevelTutorialStep::Kind;
    LevelTutorialStep step;
    step.kind = static_cast<Kind>(e.Name("kind", TutorialStepKindNames()));
    // With 5 messages, 4 is the highest number accepted and 5 is reported. A step without the key
    // keeps -1, which shows no message.
    if (e.Optional("waitMessage")) {
        step.waitMessage = e.Int("waitMessage", NonNegative());
        // Too few messages is a problem of its own, reported once.
        if (messageCount >= kTutorialMessageCount && static_cast<std::size_t>(step.waitMessage) >= messageCount)
            e.Report("waitMessage", std::to_string(step.waitMessage),
                     "must number one of the tutorial's " + std::to_string(messageCount) + " messages");
    }
    if (e.Optional("isSaved")) step.isSaved = e.Bool("isSaved");
    if (e.Optional("isIgnoreInProgress")) step.isIgnoreInProgress = e.Bool("isIgnoreInProgress");
    // Naming an event is what turns the report on; there is no separate key for isAnalyticReport.
    if (e.Optional("analyticsEventName")) {
        step.analyticsEventName = e.String("analyticsEventName", true);
        step.isAnalyticReport = true;
    }
    switch (step.kind) {
        case Kind::PlaceCharacter:
            step.position = ReadVector(e, "position", step.position);
            step.rotationY = e.FloatOr("rotationY", 0);
            break;
        // Both kinds take a position, but the radius belongs to the trigger alone; on a
        // SetupCompass step it stays unread.
        case Kind::PlayerTrigger:
        case Kind::SetupCompass:
            step.position = ReadVector(e, "position", step.position);
            if (step.kind == Kind::PlayerTrigger) step.radius = e.FloatOr("radius", step.radius, Positive());
            break;
        case Kind::SetupTutorialView:
        case Kind::SetupTutorialViewWithDelay:
            step.uiStep = static_cast<std::int32_t>(e.Name("uiStep", TutorialViewNames()));
            if (step.kind == Kind::SetupTutorialViewWithDelay) {
                step.delay = e.Float("delay", NonNegative());
                // Only the collected-resources view ends the delayed step: another would hold the chain.
                if (step.uiStep != 4)
                    e.Report("uiStep", "\"" + TutorialViewNames()[static_cast<std::size_t>(step.uiStep)] + "\"",
                             "a delayed view step must use CollectedResources, the only view it finishes with");
            }
            break;
        case Kind::ShowCollectResourcesUi:
            step.resourcesDelay = e.Float("resourcesDelay", NonNegative());
            step.messageDelay = e.Float("messageDelay", NonNegative());
            break;
        case Kind::WaitingForMonsterDeath:
            step.uiFadeOutTime = e.Float("uiFadeOutTime", NonNegative());
            step.searchRadius = e.Float("searchRadius", Positive());
            step.searchTimeout = e.Float("searchTimeout", Positive());
            break;
        // These kinds have no fields of their own, so something like a position given to them is
        // never read.
        case Kind::SetupCompassToMainBuilding:
        case Kind::WaitForDamageInBlocksZone:
        case Kind::WaitForScreenClick:
        case Kind::WaitingForResourcesCollection:
            break;
    }
    return step;
}

// Returns nothing when the level has no tutorial or its value cannot be read as an object. zoneIds
// must already hold the ids of all block and monster zones. Inside, messages and blocksZone are
// read before the steps, because the steps are checked against both.
std::optional<LevelTutorial> ReadTutorial(ObjectReader& root, const ConfigAssets& assets, const KnownVisuals& names,
                                          const std::set<std::string, std::less<>>& zoneIds) {
    if (!root.Optional("tutorial")) return std::nullopt;
    ObjectReader t = root.Object("tutorial");
    if (!t.Valid()) return std::nullopt;
    LevelTutorial tutorial;
    tutorial.destroyGatesTime = t.FloatOr("destroyGatesTime", tutorial.destroyGatesTime, NonNegative());
    tutorial.buildingsCameraSpeed = t.FloatOr("buildingsCameraSpeed", tutorial.buildingsCameraSpeed, Positive());
    tutorial.buildingsCameraWaitUiTime =
        t.FloatOr("buildingsCameraWaitUiTime", tutorial.buildingsCameraWaitUiTime, NonNegative());
    tutorial.buildingArrowJumpHeight = t.FloatOr("buildingArrowJumpHeight", tutorial.buildingArrowJumpHeight);
    tutorial.buildingArrowJumpPeriod = t.FloatOr("buildingArrowJumpPeriod", tutorial.buildingArrowJumpPeriod, Positive());
    tutorial.timeoutHideTextViewItem =
        t.FloatOr("timeoutHideTextViewItem", tutorial.timeoutHideTextViewItem, NonNegative());
    if (t.Optional("progressTitle")) tutorial.progressTitle = t.String("progressTitle");
    if (t.Optional("showProgress")) tutorial.showProgress = t.Bool("showProgress");

    ForEachObject(t, "messages", [&](ObjectReader& m) {
        LevelTutorialMessage message;
        // The presence of parts picks the form of the message: with parts the two timings are read
        // as well, without them a non-empty text is needed and the timings keep their defaults.
        if (m.Optional("parts")) {
            message.parts = ReadStrings(m, "parts");
            if (message.parts.empty()) m.Report("parts", "[]", "a message of parts needs at least one part");
            message.delayShowItem = m.Float("delayShowItem", NonNegative());
            message.lifeTime = m.Float("lifeTime", Positive());
        } else {
            message.text = m.String("text", true);
        }
        tutorial.messages.push_back(std::move(message));
    });
    // The steps show messages by fixed numbers, so a shorter list is an error even if no
    // waitMessage refers to the missing ones. With 3 messages this single line is reported, and
    // ReadTutorialStep then leaves its own number check out.
    if (tutorial.messages.size() < kTutorialMessageCount)
        t.Report("messages", std::to_string(tutorial.messages.size()) + " messages",
                 "the steps show messages 0 to " + std::to_string(kTutorialMessageCount - 1));

    // LevelTutorial holds its zone by value, so an absent zone looks like a default one; this flag
    // keeps the difference for the check of the steps. It is set even if the zone had problems,
    // which spares a second, misleading line.
    bool hasZone = false;
    if (t.Optional("blocksZone")) {
        ObjectReader z = t.Object("blocksZone");
        if (z.Valid()) {
            tutorial.blocksZone = ReadBlocksZone(z, assets, names);
            tutorial.blocksZoneTriggerRadius = z.FloatOr("triggerRadius", tutorial.blocksZoneTriggerRadius, Positive());
            if (zoneIds.count(tutorial.blocksZone.id))
                z.Report("id", "\"" + tutorial.blocksZone.id + "\"", "zone ids must be unique");
            // Must follow the read of triggerRadius, or that key would be reported as unknown.
            z.Finish();
            hasZone = true;
        }
    }

    ForEachObject(t, "steps", [&](ObjectReader& e) {
        LevelTutorialStep step = ReadTutorialStep(e, tutorial.messages.size());
        if (step.kind == LevelTutorialStep::Kind::WaitForDamageInBlocksZone && !hasZone)
            e.Report("kind", "\"WaitForDamageInBlocksZone\"", "needs the tutorial's blocksZone");
        tutorial.steps.push_back(std::move(step));
    });
    if (tutorial.steps.empty()) t.Report("steps", "[]", "a tutorial needs at least one step");

    // The building steps' ids share one list with the free steps' positions: the manager is
    // free step 0, so ids start at 1.
    std::set<std::int32_t> ids;
    ForEachObject(t, "buildingSteps", [&](ObjectReader& e) {
        using Kind = LevelTutorialBuildingStep::Kind;
        LevelTutorialBuildingStep step;
        step.kind = static_cast<Kind>(e.Name("kind", BuildingStepKindNames()));
        step.uniqueId = e.Int("uniqueId", AtLeast(1));
        if (!ids.insert(step.uniqueId).second)
            e.Report("uniqueId", std::to_string(step.uniqueId), "building step ids must be unique");
        step.gates = ReadStrings(e, "gates");
        // A wait step carries its own place, price and text, whereas the compass kinds name a
        // building instead. The gates are read for all kinds and may be left out.
        if (step.kind == Kind::WaitForBuilding) {
            step.position = ReadVector(e, "position", step.position);
            step.cost = ReadLoot(e, "cost");
            step.text = e.String("text", true);
        } else {
            step.building = e.String("building", true);
        }
        tutorial.buildingSteps.push_back(std::move(step));
    });
    t.Finish();
    return tutorial;
}

}  // namespace

// Never returns null: a file that cannot be opened or parsed gives a Level without content from
// it, so the caller must go by the problems and not by the result. The blocks and monsters in
// assets must be loaded before this call, since zones look them up by id and name.
std::shared_ptr<const Level> ReadLevel(const std::string& contentDir, const ConfigAssets& assets, Problems& problems) {
    const std::string file = kLevelFile;
    auto level = std::make_shared<Level>();
    const fs::path path = fs::path(contentDir) / file;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        problems.Add(file, "", "(file)", "cannot be read from " + path.string());
        return level;
    }
    std::ostringstream text;
    text << in.rdbuf();
    // The mesh file is optional, so its absence is not a problem and leaves the cache empty.
    // Stream buffer iterators copy the bytes exactly, where formatted reading would skip those
    // that look like white space.
    if (std::ifstream cache(fs::path(contentDir) / kNavMeshFile, std::ios::binary); cache)
        level->navMeshCache.assign(std::istreambuf_iterator<char>(cache), std::istreambuf_iterator<char>());
    // The readers below keep pointers into this document, so it must outlive them and must not be
    // changed while they are in use.
    Json doc;
    Engine::JsonProblem problem;
    if (auto parsed = Engine::ReadJsonText<Json>(text.str(), problem)) {
        doc = std::move(*parsed);
    } else {
        problems.Add(file, problem.path, "(file)", problem.what + (problem.detail.empty() ? "" : ": " + problem.detail));
        return level;
    }
    // The root path is empty, which makes the path of a key "/visuals" and so on, the same form as
    // the one built by hand for the destruction effects below.
    ObjectReader root(problems, file, "", &doc);

    KnownVisuals names;
    ObjectReader visuals = root.Object("visuals");
    if (visuals.Valid()) {
        ForEachObject(visuals, "models", [&](ObjectReader& e) {
            ModelVisual m = ReadModel(e);
            // A second model of the same name is reported but still added to the list; the set is
            // only there for checking.
            if (!m.name.empty() && !names.models.insert(m.name).second)
                e.Report("name", "\"" + m.name + "\"", "model names must be unique");
            level->models.push_back(std::move(m));
        });
        ForEachObject(visuals, "effects", [&](ObjectReader& e) {
            EffectVisual fx = ReadEffect(e);
            if (!fx.name.empty() && !names.effects.insert(fx.name).second)
                e.Report("name", "\"" + fx.name + "\"", "effect names must be unique");
            level->effects.push_back(std::move(fx));
        });
        visuals.Finish();
    }
    auto needEffect = [&](ObjectReader& r, std::string_view key, const std::string& name) {
        if (!name.empty() && !names.effects.count(name))
            r.Report(key, "\"" + name + "\"", "must name an effect of visuals/effects");
    };
    // Second pass over the models, possible only now that all effect names are known. The reader
    // made here serves to report at the right path; it must not be finished, because it has read
    // no key and would report all of them as unknown.
    for (std::size_t i = 0; i < level->models.size(); ++i) {
        const ModelVisual& m = level->models[i];
        if (m.destructionEffect.empty()) continue;
        ObjectReader at(problems, file, "/visuals/models/" + std::to_string(i), &doc["visuals"]["models"][i]);
        needEffect(at, "destructionEffect", m.destructionEffect);
    }
    level->blockHitEffect = root.String("blockHitEffect");
    needEffect(root, "blockHitEffect", level->blockHitEffect);
    level->monsterHitEffect = root.String("monsterHitEffect");
    needEffect(root, "monsterHitEffect", level->monsterHitEffect);

    ObjectReader ground = root.Object("ground");
    if (ground.Valid()) {
        const Vector3 lo = ReadVector(ground, "min", {-50, 0, -50});
        const Vector3 hi = ReadVector(ground, "max", {50, 0, 50});
        // The ground is a rectangle on the x-z plane: the y of both corners is read and dropped,
        // and z becomes the second component.
        level->groundMin = {lo.x, lo.z};
        level->groundMax = {hi.x, hi.z};
        // Equal bounds are refused too: a min and max that both have x at 50 leave no ground to
        // walk on.
        if (!(lo.x < hi.x && lo.z < hi.z)) ground.Report("max", "", "must lie above min on x and z");
        if (ground.Optional("rimColor")) level->rimColor = ReadRgba(ground, "rimColor");
        ground.Finish();
    }
    ForEachObject(root, "walls", [&](ObjectReader& e) {
        LevelWall w;
        w.from = ReadVector(e, "from", {0, 0, 0});
        w.to = ReadVector(e, "to", {0, 0, 0});
        w.thickness = e.Float("thickness", Positive());
        w.height = e.Float("height", Positive());
        if (e.Optional("color")) w.color = ReadRgba(e, "color");
        const Vector3 d = w.to - w.from;
        // Height is ignored, so a wall from (0, 0, 0) to (0, 3, 0) has no length and is reported.
        // The limit is a squared length: 1e-4 stands for 0.01 units on the ground.
        if (d.x * d.x + d.z * d.z < 1e-4f) e.Report("to", "", "must lie apart from from on the ground");
        level->walls.push_back(w);
    });

    std::set<std::string, std::less<>> zoneIds;
    // One set serves both lists, so a monster zone cannot reuse the id of a block zone. Empty ids
    // are not recorded, which keeps several zones without an id from being reported as duplicates
    // of each other.
    auto uniqueId = [&](ObjectReader& e, const std::string& id) {
        if (!id.empty() && !zoneIds.insert(id).second) e.Report("id", "\"" + id + "\"", "zone ids must be unique");
    };
    ForEachObject(root, "blocksZones", [&](ObjectReader& e) {
        LevelBlocksZone z = ReadBlocksZone(e, assets, names);
        uniqueId(e, z.id);
        level->blocksZones.push_back(std::move(z));
    });
    ForEachObject(root, "monstersZones", [&](ObjectReader& e) {
        LevelMonstersZone z;
        z.id = e.String("id", true);
        uniqueId(e, z.id);
        z.position = ReadVector(e, "position", {0, 0, 0});
        const std::string enemy = e.String("enemyInfo", true);
        z.enemyInfo = assets.FindEnemyInfo(enemy);
        // Unlike an unknown block kind, a zone with an unknown monster stays in the list with a
        // null enemyInfo. The problem added here is what keeps such a level from being used.
        if (!enemy.empty() && !z.enemyInfo) e.Report("enemyInfo", "\"" + enemy + "\"", "must name a monster of config/monsters.json");
        if (z.enemyInfo) NeedModel(e, names, "enemyInfo", z.enemyInfo->Skin(), ("the skin of " + enemy).c_str());
        z.monstersAmount = e.UInt("monstersAmount");
        z.respawnDelay = e.Float("respawnDelay", NonNegative());
        z.zoneDiameterInCells = e.Int("zoneDiameterInCells", AtLeast(1));
        z.safeZoneRadiusMultiplier = e.Float("safeZoneRadiusMultiplier", AtLeast(1));
        if (e.Optional("groundColor")) z.groundColor = ReadRgba(e, "groundColor");
        level->monstersZones.push_back(std::move(z));
    });
    // Comes after both zone lists so that zoneIds is complete, and before the root is finished so
    // that the tutorial key counts as read.
    level->tutorial = ReadTutorial(root, assets, names, zoneIds);
    root.Finish();
    return level;
}

}  // namespace Tessaloom::Gorvex::Content
