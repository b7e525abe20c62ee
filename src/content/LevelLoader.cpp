#include "content/LevelLoader.h"

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "content/GameConfigLoader.h"
#include "content/JsonFields.h"

namespace Tessaloom::Gorvex::Content {

namespace {

namespace fs = std::filesystem;
using Engine::Vector3;

const std::vector<std::string>& ModelKindNames() {
    static const std::vector<std::string> names{"Plain", "BlockSkin", "EnemySkin"};
    return names;
}
const std::vector<std::string>& ShapeNames() {
    static const std::vector<std::string> names{"Point", "Sphere", "Hemisphere", "Cone"};
    return names;
}

Engine::FloatRange ReadRange(ObjectReader& r, std::string_view key, Engine::FloatRange fallback) {
    auto v = ReadNumbers(r, key, 1, 2, NonNegative(), {fallback.min, fallback.max}, "must be [min, max] or [value]");
    if (v.size() == 1) return {v[0]};
    if (v[0] > v[1]) r.Report(key, "[" + std::to_string(v[0]) + ", " + std::to_string(v[1]) + "]", "min must not be above max");
    return {v[0], v[1]};
}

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
    if (m.kind == ModelVisual::Kind::BlockSkin) m.destructionEffect = e.String("destructionEffect");
    if (m.kind == ModelVisual::Kind::EnemySkin) {
        m.hitPoint = ReadVector(e, "hitPoint", m.hitPoint);
        m.upperPart = ReadVector(e, "upperPart", m.upperPart);
        m.bodyRadius = e.FloatOr("bodyRadius", m.bodyRadius, Positive());
        m.bodyHeight = e.FloatOr("bodyHeight", m.bodyHeight, Positive());
    }
    return m;
}

EffectVisual ReadEffect(ObjectReader& e) {
    EffectVisual fx;
    fx.name = e.String("name", true);
    Engine::ParticleSettings& s = fx.particles;
    const Engine::Color a = ReadRgba(e, "color");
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
    s.shape = static_cast<Engine::ParticleShape>(e.Optional("shape") ? e.Name("shape", ShapeNames()) : 2);
    s.radius = e.FloatOr("radius", 0.2f, NonNegative());
    if (e.Optional("mesh")) s.mesh = static_cast<Engine::MeshKind>(e.Name("mesh", MeshNames()));
    s.space = Engine::ParticleSpace::World;
    return fx;
}

struct Names {
    std::set<std::string, std::less<>> models;
    std::set<std::string, std::less<>> effects;
};

void NeedModel(ObjectReader& r, const Names& names, std::string_view key, const std::string& name, const char* what) {
    if (!name.empty() && !names.models.count(name))
        r.Report(key, "\"" + name + "\"", std::string(what) + " must name a model of visuals/models");
}

}  // namespace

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
    Json doc;
    try {
        doc = Json::parse(text.str());
    } catch (const Json::parse_error& e) {
        problems.Add(file, "", "(file)", std::string("is not valid JSON: ") + e.what());
        return level;
    }
    ObjectReader root(problems, file, "", &doc);

    Names names;
    ObjectReader visuals = root.Object("visuals");
    if (visuals.Valid()) {
        ForEachObject(visuals, "models", [&](ObjectReader& e) {
            ModelVisual m = ReadModel(e);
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
        level->groundMin = {lo.x, lo.z};
        level->groundMax = {hi.x, hi.z};
        if (!(lo.x < hi.x && lo.z < hi.z)) ground.Report("max", "", "must lie above min on x and z");
        ground.Finish();
    }

    std::set<std::string, std::less<>> zoneIds;
    auto uniqueId = [&](ObjectReader& e, const std::string& id) {
        if (!id.empty() && !zoneIds.insert(id).second) e.Report("id", "\"" + id + "\"", "zone ids must be unique");
    };
    ForEachObject(root, "blocksZones", [&](ObjectReader& e) {
        LevelBlocksZone z;
        z.id = e.String("id", true);
        uniqueId(e, z.id);
        z.position = ReadVector(e, "position", {0, 0, 0});
        z.zoneWidthInCells = e.Int("zoneWidthInCells", AtLeast(1));
        z.zoneHeightInCells = e.Int("zoneHeightInCells", AtLeast(1));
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
            if (!kind.blockInfo) return;
            const auto& info = *kind.blockInfo;
            NeedModel(k, names, "blockInfo", info.Skin(), ("the skin of " + id).c_str());
            NeedModel(k, names, "blockInfo", info.HiddenSkin(), ("the hidden skin of " + id).c_str());
            for (const auto& shard : info.ShardsPrefabs())
                NeedModel(k, names, "blockInfo", shard, ("a shard of " + id).c_str());
            if (!info.HiddenSkin().empty() && info.Type() == Configuration::BlockType::None)
                k.Report("blockInfo", "\"" + id + "\"", "a block of type None cannot have a hidden skin");
            z.kinds.push_back(std::move(kind));
        });
        if (z.kinds.empty()) e.Report("kinds", "[]", "a block zone needs at least one kind");
        if (e.Optional("groundColor")) z.groundColor = ReadRgba(e, "groundColor");
        level->blocksZones.push_back(std::move(z));
    });
    ForEachObject(root, "monstersZones", [&](ObjectReader& e) {
        LevelMonstersZone z;
        z.id = e.String("id", true);
        uniqueId(e, z.id);
        z.position = ReadVector(e, "position", {0, 0, 0});
        const std::string enemy = e.String("enemyInfo", true);
        z.enemyInfo = assets.FindEnemyInfo(enemy);
        if (!enemy.empty() && !z.enemyInfo) e.Report("enemyInfo", "\"" + enemy + "\"", "must name a monster of config/monsters.json");
        if (z.enemyInfo) NeedModel(e, names, "enemyInfo", z.enemyInfo->Skin(), ("the skin of " + enemy).c_str());
        z.monstersAmount = e.UInt("monstersAmount");
        z.respawnDelay = e.Float("respawnDelay", NonNegative());
        z.zoneDiameterInCells = e.Int("zoneDiameterInCells", AtLeast(1));
        z.safeZoneRadiusMultiplier = e.Float("safeZoneRadiusMultiplier", AtLeast(1));
        if (e.Optional("groundColor")) z.groundColor = ReadRgba(e, "groundColor");
        level->monstersZones.push_back(std::move(z));
    });
    root.Finish();
    return level;
}

}  // namespace Tessaloom::Gorvex::Content
