/*
 * Reads the map's buildings file into a MapContent and releases it only when no problem was found.
 * LoadMapContent goes through the models, the main building, the buildings and the map zones,
 * while a Reader carries the highest level, the model names and the model references between the
 * steps. Zones must follow the buildings, because they are checked against the gate ids gathered
 * there. Model references are checked last, so a name may be used anywhere in the file.
 */
#include "content/BuildingsLoader.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <limits>
#include <set>
#include <sstream>

#include "analytics/Analytics.h"
#include "config/JsonFields.h"
#include "engine/core/Exceptions.h"
#include "engine/storage/JsonText.h"

namespace Tessaloom::Gorvex::Content {

namespace {

namespace fs = std::filesystem;
using Engine::Vector3;
using Model::SpecType;

// LoadMapContent compares the index with 1 for AutoMine and 2 for Gates and takes the rest as
// PlayerUpgrades, so the order is part of the logic.
const std::vector<std::string>& KindNames() {
    static const std::vector<std::string> names{"PlayerUpgrades", "AutoMine", "Gates"};
    return names;
}
// The ids the analytics know; a spec or mine building must carry one of them.
const std::set<std::string>& SpecBuildingIds() {
    // Filled once, on the first call, from the keys of the analytics mapping.
    static const std::set<std::string> ids = [] {
        std::set<std::string> known;
        for (const auto& [id, key] : AnalyticsSystems::Analytics::MappingBuildIDToAnalyticKeyBuild()) known.insert(id);
        return known;
    }();
    return ids;
}

// Joins the ids in the set's sorted order, so the message reads the same each time.
std::string SpecBuildingIdList() {
    std::string list;
    for (const std::string& id : SpecBuildingIds()) list += (list.empty() ? "" : ", ") + id;
    return list;
}

// Divides the specs between the two kinds of building: player-upgrades buildings refuse these,
// mines refuse all others.
bool IsMineSpec(SpecType t) {
    return t == SpecType::MoneyMineSpeed || t == SpecType::MoneyMineCapacity || t == SpecType::MeatMineSpeed ||
           t == SpecType::MeatMineCapacity;
}

// Returns only the usable items and reports each bad one under its index, so positions can shift:
// ["a", "", "b"] gives two items and a problem at index 1. A missing array gives an empty list.
std::vector<std::string> ReadStringList(ObjectReader& parent, std::string_view key) {
    std::vector<std::string> out;
    const Json* array = parent.Array(key);
    if (!array) return out;
    for (std::size_t i = 0; i < array->size(); ++i) {
        const Json& item = (*array)[i];
        if (!item.is_string() || item.get<std::string>().empty()) {
            parent.GetProblems().Add(parent.File(), parent.PathOf(key) + "/" + std::to_string(i), ValueText(item),
                                     "must be a non-empty string");
            continue;
        }
        out.push_back(item.get<std::string>());
    }
    return out;
}

ModelVisual ReadBuildingModel(ObjectReader& e) {
    ModelVisual m;
    m.name = e.String("name", true);
    ForEachObject(e, "parts", [&](ObjectReader& p, std::size_t) {
        PrimitivePart part;
        // The index is cast to the engine's enumeration, so MeshNames has to keep that order.
        part.mesh = static_cast<Engine::MeshKind>(p.Name("mesh", MeshNames()));
        part.color = ReadRgba(p, "color");
        part.position = ReadVector(p, "position", {0, 0, 0});
        part.scale = ReadVector(p, "scale", {1, 1, 1});
        part.rotation = ReadVector(p, "rotation", {0, 0, 0});
        m.parts.push_back(part);
    });
    return m;
}

// Shared by gates and spec buildings. Optional texts that are absent keep the defaults of
// BuildingTexts.
BuildingTexts ReadTexts(ObjectReader& e) {
    BuildingTexts t;
    t.id = e.String("id", true);
    t.groundLabelText = e.String("groundLabelText");
    // Gates have no popup texts of their own.
    if (e.Optional("buildingName")) t.buildingName = e.String("buildingName");
    if (e.Optional("buildingDescription")) t.buildingDescription = e.String("buildingDescription");
    // The placeholder is demanded only when the text is given: "Damage +{0}%" passes, "More
    // damage" is reported.
    if (e.Optional("buildingGoalText")) {
        t.buildingGoalText = e.String("buildingGoalText");
        // The popup fills in the increase a building level brings, as a whole percentage.
        if (t.buildingGoalText.find("{0}") == std::string::npos)
            e.Report("buildingGoalText", "\"" + t.buildingGoalText + "\"",
                     "must hold {0}, where the level-up increase is written");
    }
    return t;
}

// Holds what the building steps share. Spec and Gates only note which models they refer to;
// LoadMapContent fills the names and compares the two at the end.
struct Reader {
    // Zero or less means that the highest level is not known, and the level checks are then
    // looser.
    int maxBuildingsLevel;
    std::set<std::string> models;
    std::vector<std::pair<std::string, std::string>> modelRefs;  // (JSON path, name)

    // An absent optional key leaves `out` untouched. An empty name is not noted, so it brings no
    // second report about an unknown model.
    void Model(ObjectReader& r, std::string_view key, Configuration::TemplateName& out, bool required) {
        if (!required && !r.Optional(key)) return;
        out = r.String(key, required);
        if (!out.empty()) modelRefs.emplace_back(r.PathOf(key), out);
    }

    // Reads a player-upgrades building or a mine. The two share all fields but the resource, and
    // `kind` decides which specs are allowed. A problem does not stop the reading, so one load can
    // report several.
    SpecBuildingContent Spec(ObjectReader& e, SpecBuildingContent::Kind kind) {
        SpecBuildingContent c;
        c.kind = kind;
        c.texts = ReadTexts(e);
        if (!c.texts.id.empty() && !SpecBuildingIds().count(c.texts.id))
            e.Report("id", c.texts.id, "must be one of " + SpecBuildingIdList());
        c.position = ReadVector(e, "position", {0, 0, 0});
        c.isBuilt = e.Bool("isBuilt");
        ForEachObject(e, "lvlupCosts", [&](ObjectReader& l, std::size_t) { c.lvlupCosts.push_back(ReadLoot(l)); });
        // With a highest level of 5 this asks for at least five entries: the purchase and the
        // prices at levels 1 to 4. More are accepted, and with an unknown level one is still
        // required. The max also keeps a negative level from turning into a huge unsigned number.
        if (c.lvlupCosts.size() < static_cast<std::size_t>(std::max(maxBuildingsLevel, 1)))
            e.Report("lvlupCosts", std::to_string(c.lvlupCosts.size()) + " entries",
                     "needs the purchase and one price per level below " + std::to_string(maxBuildingsLevel));
        Model(e, "prefabFundamentSkin", c.prefabFundamentSkin, true);
        // Serves both the check for repeated specs and, further down, the check that a mine has
        // the specs it needs.
        std::set<SpecType> types;
        ForEachObject(e, "specInfos", [&](ObjectReader& s, std::size_t) {
            const auto type = static_cast<SpecType>(s.Name("type", SpecNames()));
            // Without a known highest level (its own file is broken) only the lower bound is checked.
            const std::int32_t unlock = s.Int(
                "unlockLevel", Between(1, maxBuildingsLevel > 0 ? maxBuildingsLevel : std::numeric_limits<std::int32_t>::max()));
            if (!types.insert(type).second) s.Report("type", Model::ToString(type), "must not repeat in a building");
            if (kind == SpecBuildingContent::Kind::PlayerUpgrades && IsMineSpec(type))
                s.Report("type", Model::ToString(type), "a player-upgrades building carries only the avatar's specs");
            if (kind == SpecBuildingContent::Kind::AutoMine && !IsMineSpec(type))
                s.Report("type", Model::ToString(type), "a mine carries only its speed and capacity specs");
            c.specInfos.emplace_back(type, unlock);
        });
        c.iconPrefab = e.String("iconPrefab");
        for (const std::string& skin : ReadStringList(e, "skins")) {
            c.skins.push_back(skin);
            // The positions in the list are lost by now, so an unknown skin is reported under the
            // path of the whole list, together with its name.
            modelRefs.emplace_back(e.PathOf("skins"), skin);
        }
        // Also applies when the list had entries but all of them were refused.
        if (c.skins.empty()) e.Report("skins", "[]", "needs at least the look of level 1");
        if (e.Optional("priceCallout")) c.priceCallout = e.Bool("priceCallout");
        if (kind == SpecBuildingContent::Kind::AutoMine) {
            c.resourceType = static_cast<Model::ResourceType>(e.Name("resourceType", ResourceNames()));
            const bool dollars = c.resourceType == Model::ResourceType::Dollars;
            if (!dollars && c.resourceType != Model::ResourceType::Meat)
                e.Report("resourceType", Model::ToString(c.resourceType), "a mine produces Dollars or Meat");
            // A Dollars mine must list MoneyMineSpeed and MoneyMineCapacity, a Meat mine the two
            // Meat specs; each missing one gets its own line.
            for (SpecType needed : {dollars ? SpecType::MoneyMineSpeed : SpecType::MeatMineSpeed,
                                    dollars ? SpecType::MoneyMineCapacity : SpecType::MeatMineCapacity})
                if (!types.count(needed))
                    e.Report("specInfos", Model::ToString(needed), "the mine needs this spec for its resource");
        }
        return c;
    }

    GatesContent Gates(ObjectReader& e) {
        GatesContent g;
        g.texts = ReadTexts(e);
        g.position = ReadVector(e, "position", {0, 0, 0});
        g.rotationY = e.FloatOr("rotationY", 0);
        g.cost = ReadLoot(e, "cost");
        Model(e, "skin", g.skin, true);
        Model(e, "model", g.model, true);
        // Delay and height may be zero, which gives no wait or no rise, but the flight time must
        // be above zero.
        g.delayBeforeFlyUp = e.Float("delayBeforeFlyUp", NonNegative());
        g.flyUpHeight = e.Float("flyUpHeight", NonNegative());
        g.flyUpTime = e.Float("flyUpTime", Positive());
        return g;
    }
};

// Opens `path` but reports under `file`. A failure adds one problem line and leaves `root` as it
// was.
bool ReadJson(const fs::path& path, Problems& problems, const std::string& file, Json& root) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        problems.Add(file, "", "(file)", "cannot be read from " + path.string());
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    Engine::JsonProblem problem;
    if (auto parsed = Engine::ReadJsonText<Json>(text.str(), problem)) {
        root = std::move(*parsed);
    } else {
        problems.Add(file, problem.path, "(file)", problem.what + (problem.detail.empty() ? "" : ": " + problem.detail));
        return false;
    }
    return true;
}

}  // namespace

MapContentLoadResult LoadMapContent(const std::string& contentDir, int maxBuildingsLevel) {
    Problems problems;
    Json root;
    const std::string file = kBuildingsFile;
    auto content = std::make_shared<MapContent>();
    // When the file cannot be read or parsed, everything inside is skipped and the result carries
    // just that one problem.
    if (ReadJson(fs::path(contentDir) / file, problems, file, root)) {
        Reader reader{maxBuildingsLevel, {}, {}};
        ObjectReader r(problems, file, "", &root);
        ForEachObject(r, "models", [&](ObjectReader& e, std::size_t) {
            ModelVisual m = ReadBuildingModel(e);
            // The empty test comes first, so an unnamed model never enters the set and two of them
            // are not called duplicates.
            if (!m.name.empty() && !reader.models.insert(m.name).second) e.Report("name", m.name, "must be unique");
            content->models.push_back(std::move(m));
        });
        {
            ObjectReader main = r.Object("mainBuilding");
            if (main.Valid()) {
                content->mainBuilding.position = ReadVector(main, "position", {0, 0, 0});
                content->mainBuilding.respawnOffset = ReadVector(main, "respawnOffset", {0, 0, 0});
                reader.Model(main, "skin", content->mainBuilding.skin, true);
                // A reader taken through Object is finished by hand here; the ForEachObject
                // callbacks make no such call.
                main.Finish();
            }
        }
        // Gates and spec buildings share one set of ids, so a gate cannot take the id of a mine.
        // The second set holds gates alone, for the zones to refer to.
        std::set<std::string> ids;
        std::set<std::string> gateIds;
        ForEachObject(r, "buildings", [&](ObjectReader& e, std::size_t) {
            const std::size_t kind = e.Name("kind", KindNames());
            if (kind == 2) {
                GatesContent g = reader.Gates(e);
                gateIds.insert(g.texts.id);
                if (!g.texts.id.empty() && !ids.insert(g.texts.id).second) e.Report("id", g.texts.id, "must be unique");
                content->buildings.emplace_back(std::move(g));
            } else {
                SpecBuildingContent c = reader.Spec(e, kind == 1 ? SpecBuildingContent::Kind::AutoMine
                                                                 : SpecBuildingContent::Kind::PlayerUpgrades);
                if (!c.texts.id.empty() && !ids.insert(c.texts.id).second) e.Report("id", c.texts.id, "must be unique");
                // Both kinds go into one list, which keeps the order of the file.
                content->buildings.emplace_back(std::move(c));
            }
        });
        ForEachObject(r, "mapZones", [&](ObjectReader& e, std::size_t) {
            MapZoneContent z;
            z.name = e.String("name", true);
            // Empty gate names are already reported and dropped by ReadStringList, so the loop
            // below sees only real names.
            z.gates = ReadStringList(e, "gates");
            for (const std::string& gate : z.gates)
                if (!gateIds.count(gate)) e.Report("gates", gate, "must name a gates entry of buildings");
            z.dollars = e.Double("dollars", NonNegative());
            z.meat = e.Double("meat", NonNegative());
            z.coins = e.Double("coins", NonNegative());
            content->mapZones.push_back(std::move(z));
        });
        r.Finish();
        // All models and references are known at this point. A missing model is reported once for
        // each place that names it.
        for (const auto& [path, name] : reader.modelRefs)
            if (!reader.models.count(name)) problems.Add(file, path, name, "must name one of the file's models");
    }
    MapContentLoadResult result;
    // Taken before the test on the next line, which looks at the result's own list. A single
    // problem withholds the whole content, so callers get either a complete map or a null pointer.
    result.problems = problems.Take();
    if (result.problems.empty()) result.content = std::move(content);
    return result;
}

}  // namespace Tessaloom::Gorvex::Content
