/*
 * Reads the content folder's JSON files into one set of assets, or into a list of problem lines
 * when something in them breaks a rule. LoadGameConfig drives it: a file becomes a Document, its
 * reader turns that into a config object, and then come the checks that span files, the level, the
 * animators, the buildings, the icon names and the pose rigs. The readers share one Problems list
 * and go on past a bad value, so a single run can report many mistakes. The order matters, as
 * later steps use what earlier ones read: the level refers to the block and monster kinds, and the
 * buildings to the highest building level. Assets are handed out only when the list ends up empty.
 */
#include "content/GameConfigLoader.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <set>
#include <sstream>

#include "analytics/AbTestGroup.h"
#include "config/FloatText.h"
#include "config/JsonFields.h"
#include "content/BuildingsLoader.h"
#include "content/LevelLoader.h"
#include "engine/storage/JsonText.h"

namespace Tessaloom::Gorvex::Content {

namespace fs = std::filesystem;
using namespace Configuration;
using AnalyticsSystems::AbTestData;
using AnalyticsSystems::AbTestGroup;
using Model::PowerUpType;
using Model::ResourceType;
using Model::SpecType;

namespace {

constexpr const char* kGameFile = "config/game.json";
constexpr const char* kFormulasFile = "config/formulas.json";
constexpr const char* kSpecsFile = "config/specs.json";
constexpr const char* kCharacterFile = "config/character.json";
// ReadPlacement compares the booster factors with this by exact inequality. That works because 2
// has an exact float form: 2 and 2.0 in the JSON pass, while 2.1 is reported.
constexpr float kBoosterFactor = 2;
constexpr const char* kBlocksFile = "config/blocks.json";
constexpr const char* kMonstersFile = "config/monsters.json";
constexpr const char* kVfxsFile = "config/vfxs.json";
constexpr const char* kIconsFile = "config/icons.json";
constexpr const char* kShopFile = "config/shop.json";
constexpr const char* kPricesFile = "config/prices.json";
constexpr const char* kRewardedAdsFile = "config/rewarded_ads.json";

// The readers cast a name's position in this list straight to the enum, so the list has to follow
// the enumerators' values from 0. The count of 6 appears again in LoadGameConfig, where the
// power-up icons are rebuilt; both must change together when a power-up type is added.
const std::vector<std::string>& PowerUpNames() {
    static const auto names = EnumNames<PowerUpType>(6);
    return names;
}
const std::vector<std::string>& BlockTypeNames() {
    static const auto names = EnumNames<BlockType>(4);
    return names;
}
// An A/B entry may use one of these five names, but ReadGame insists on entries for A, B and C
// alone.
const std::vector<std::string>& AbTestGroupNames() {
    static const auto names = EnumNames<AbTestGroup>(5);
    return names;
}

// A parsed file; `root` is null when it could not be read or parsed.
struct Document {
    std::string file;
    Json root;
    // Readers that touch `root` directly test this first, since a null root by itself does not
    // tell a failed read from a file whose whole text is the JSON word null.
    bool ok = false;
};

// A failure is reported here, once, and the Document comes back with ok false. The caller still
// runs the file's reader on it, so that the rest of the load can go on with a default-like config
// object. The file is opened in binary mode so that the parser sees its bytes without line-end
// translation.
Document ReadDocument(const std::string& contentDir, const char* file, Problems& problems) {
    Document doc{file, {}, false};
    const fs::path path = fs::path(contentDir) / file;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        problems.Add(file, "", "(file)", "cannot be read from " + path.string());
        return doc;
    }
    std::ostringstream text;
    // An empty file inserts no characters, which sets the failbit on `text`. That does not matter
    // here: str() still returns an empty string, and the parser judges it.
    text << in.rdbuf();
    Engine::JsonProblem problem;
    if (auto parsed = Engine::ReadJsonText<Json>(text.str(), problem)) {
        doc.root = std::move(*parsed);
        doc.ok = true;
    } else {
        problems.Add(file, problem.path, "(file)", problem.what + (problem.detail.empty() ? "" : ": " + problem.detail));
    }
    return doc;
}

// The reader keeps to the path "" so that the problem paths start at the file's root. It is given
// a pointer into `doc`, so the Document has to outlive it. For a failed read the pointer is null,
// and the file readers call the result without testing ok first; they rely on ObjectReader
// accepting that.
ObjectReader Root(Document& doc, Problems& problems) {
    return ObjectReader(problems, doc.file, "", doc.ok ? &doc.root : nullptr);
}

// Items that are not strings are reported with their index and left out, so the result can be
// shorter than the array and later items move up. For ["a", 3, "b"] the problem path ends in "/1"
// and the result is {"a", "b"}. An array that cannot be read gives an empty list.
std::vector<std::string> ReadStringArray(ObjectReader& parent, std::string_view key) {
    std::vector<std::string> out;
    const Json* array = parent.Array(key);
    if (!array) return out;
    for (std::size_t i = 0; i < array->size(); ++i) {
        const Json& item = (*array)[i];
        if (!item.is_string()) {
            parent.GetProblems().Add(parent.File(), parent.PathOf(key) + "/" + std::to_string(i), ValueText(item),
                                     "must be a string");
            continue;
        }
        out.push_back(item.get<std::string>());
    }
    return out;
}

// The key may be absent, which means white and is no problem. A value of the wrong shape is
// reported and also gives white. With four entries, a bad component is reported by its own index
// and replaced by 1 while the others are kept: [0.5, 2, 0, 1] reports "/1" and yields (0.5, 1, 0,
// 1).
Engine::Color ReadColor(ObjectReader& parent, std::string_view key) {
    const Json* value = parent.Optional(key);
    if (!value) return Engine::Color::White();
    const std::string path = parent.PathOf(key);
    if (!value->is_array() || value->size() != 4) {
        parent.GetProblems().Add(parent.File(), path, ValueText(*value), "must be [r, g, b, a] with values 0 to 1");
        return Engine::Color::White();
    }
    float c[4];
    for (int i = 0; i < 4; ++i)
        c[i] = ReadFloat(parent.GetProblems(), parent.File(), path + "/" + std::to_string(i), (*value)[i],
                         Between(0, 1))
                   .value_or(1.0f);
    return Engine::Color(c[0], c[1], c[2], c[3]);
}

// The fields are not written out here: the list macro GORVEX_FORMULAS_CONFIG_FIELDS calls GORVEX_X
// once per field, and each call becomes one read with that field's rule. A formula constant added
// to that list is therefore read without a change in this function.
FormulasConfig ReadFormulas(Document& doc, Problems& problems) {
    ObjectReader r = Root(doc, problems);
    FormulasConfig::Fields f;
// The member's name is turned into the JSON key with #field, so renaming a member in the list also
// renames the key that config/formulas.json must use.
#define GORVEX_X(field, Property, rule) f.field = r.Float(#field, rule());
// An entry of the list whose rule is Finite calls AnyNumber() here. Both macros are undefined
// straight after use so that neither name reaches the code below.
#define Finite AnyNumber
    GORVEX_FORMULAS_CONFIG_FIELDS(GORVEX_X)
#undef Finite
#undef GORVEX_X
    r.Finish();
    return FormulasConfig(f);
}

// Besides the single values, this keeps a rule over the whole list: each spec type appears exactly
// once. Duplicates are caught while reading, and absent types by the loop afterwards. A duplicate
// is still added to the list, which does no more than carry it to the later checks, as its problem
// line already makes the load fail.
SpecsConfig ReadSpecs(Document& doc, Problems& problems) {
    ObjectReader r = Root(doc, problems);
    SpecsConfig::Fields f;
    f.specLevelsPerBuildingLevel = r.Int("specLevelsPerBuildingLevel", AtLeast(1));
    f.maxBuildingsLevel = r.Int("maxBuildingsLevel", AtLeast(1));
    f.buildingLevelUpIncrease = r.Float("buildingLevelUpIncrease", NonNegative());
    f.buttonTextUpgrade = r.String("buttonTextUpgrade", true);
    f.buttonTextMax = r.String("buttonTextMax", true);
    std::set<SpecType> seen;
    ForEachObject(r, "specViewInfos", [&](ObjectReader& e, std::size_t i) {
        SpecViewInfo::Fields v;
        v.type = static_cast<SpecType>(e.Name("type", SpecNames()));
        v.prefabIcon = e.String("prefabIcon");
        v.name = e.String("name", true);
        v.description = e.String("description");
        if (!seen.insert(v.type).second)
            problems.Add(doc.file, "/specViewInfos/" + std::to_string(i) + "/type", "\"" + ToString(v.type) + "\"",
                         "each spec type may appear only once");
        f.specViewInfos.emplace_back(v);
    });
    // Without this guard a file that could not be read would draw 13 more lines, one per spec
    // type, on top of the line that tells the real cause. The 13 is the number of spec types:
    // SpecNames() is indexed with it, so it has to follow the enum.
    if (doc.ok && r.Valid())
        for (int i = 0; i < 13; ++i)
            if (!seen.contains(static_cast<SpecType>(i)))
                problems.Add(doc.file, "/specViewInfos", "(no " + SpecNames()[i] + ")",
                             "needs an entry for every spec type");
    r.Finish();
    return SpecsConfig(std::move(f));
}

// Keys as [time, value, inTangent, outTangent]; at least one, times strictly rising.
Engine::AnimationCurve ReadCurve(ObjectReader& r, std::string_view key) {
    std::vector<Engine::Keyframe> keys;
    const Json* array = r.Array(key);
    if (!array) return {};
    const std::string path = r.PathOf(key);
    for (std::size_t i = 0; i < array->size(); ++i) {
        const Json& key4 = (*array)[i];
        const std::string at = path + "/" + std::to_string(i);
        if (!key4.is_array() || key4.size() != 4) {
            r.GetProblems().Add(r.File(), at, ValueText(key4), "must be [time, value, inTangent, outTangent]");
            continue;
        }
        float v[4] = {};
        // The loop goes through all four numbers even after a bad one, so that one run reports
        // each of them. Only then is the key as a whole dropped; the zeros in `v` never reach the
        // curve.
        bool ok = true;
        for (std::size_t j = 0; j < 4; ++j) {
            auto number = ReadFloat(r.GetProblems(), r.File(), at + "/" + std::to_string(j), key4[j], AnyNumber());
            ok = ok && number.has_value();
            if (number) v[j] = *number;
        }
        if (!ok) continue;
        // The comparison is with the last accepted key, not the last listed one. With the times 0,
        // 0.5, 0.5, 1 the third key is reported and skipped, and the fourth is then compared with
        // 0.5 and accepted.
        if (!keys.empty() && v[0] <= keys.back().time) {
            r.GetProblems().Add(r.File(), at + "/0", ValueText(key4[0]), "key times must rise strictly");
            continue;
        }
        keys.push_back({v[0], v[1], v[2], v[3]});
    }
    // This also fires when the array had entries but all of them were rejected, so such a curve
    // gets this line in addition to those of its keys.
    if (keys.empty()) r.Report(key, ValueText(*array), "needs at least one key");
    return Engine::AnimationCurve(std::move(keys));
}

// The reader is taken by value because the caller passes the temporary that Object() returns. When
// the avatarScene object cannot be used, the struct's defaults come back at once and none of its
// fields is looked up.
CharacterConfig::AvatarScene ReadAvatarScene(ObjectReader r) {
    CharacterConfig::AvatarScene a;
    if (!r.Valid()) return a;
    a.joystickCurve = ReadCurve(r, "joystickCurve");
    a.referenceDPI = r.Int("referenceDPI", Positive());
    a.maxDeviationCm = r.Float("maxDeviationCm", Positive());
    a.joystickDebug = r.Bool("joystickDebug");
    if (const Json* offset = r.Array("cameraOffset")) {
        // A wrong length leaves the default offset untouched. With three entries the components
        // are set one at a time, so a bad one is reported by index and keeps its default while the
        // other two are taken.
        if (offset->size() != 3) r.Report("cameraOffset", ValueText(*offset), "must be [x, y, z]");
        else
            for (std::size_t i = 0; i < 3; ++i)
                if (auto v = ReadFloat(r.GetProblems(), r.File(), r.PathOf("cameraOffset") + "/" + std::to_string(i),
                                       (*offset)[i], AnyNumber()))
                    a.cameraOffset[static_cast<int>(i)] = *v;
    }
    a.cameraLerpValue = r.Float("cameraLerpValue", Positive());
    a.delayBeforeShowReviewEffect = r.Float("delayBeforeShowReviewEffect", NonNegative());
    a.delayBeforeShowApplyingBonusEffect = r.Float("delayBeforeShowApplyingBonusEffect", NonNegative());
    ObjectReader hints = r.Object("hints");
    if (hints.Valid()) {
        // Reads one hint's look. A hint without an "icon" key keeps the default of HintLook and is
        // no problem. The three keys passed in below are repeated as paths in CheckIconNames, so a
        // renamed hint has to change in both places for its problem lines to point at the right
        // value.
        auto look = [&](const char* key) {
            CharacterConfig::HintLook h;
            ObjectReader e = hints.Object(key);
            if (!e.Valid()) return h;
            h.text = e.String("text", true);
            if (e.Optional("icon")) h.icon = e.String("icon", true);
            e.Finish();
            return h;
        };
        a.noSpaceHint = look("noSpace");
        a.criticalDamageHint = look("criticalHit");
        a.attackSplashHint = look("splash");
        hints.Finish();
    }
    r.Finish();
    return a;
}

CharacterConfig ReadCharacter(Document& doc, Problems& problems) {
    ObjectReader r = Root(doc, problems);
    CharacterConfig::Fields f;
    f.characterStatusAutosavePeriodMs = r.Int("characterStatusAutosavePeriodMs", Positive());
    f.detectionRadius = r.Float("detectionRadius", Positive());
    f.attackRadius = r.Float("attackRadius", Positive());
    f.splashAttackRadius = r.Float("splashAttackRadius", NonNegative());
    f.attackAnimationDelay = r.Float("attackAnimationDelay", NonNegative());
    f.idleDelayAfterAttackTimer = r.Float("idleDelayAfterAttackTimer", NonNegative());
    f.criticalAttackMultiplexer = r.Float("criticalAttackMultiplexer", Positive());
    f.rotationSpeedFactor = r.Float("rotationSpeedFactor", Positive());
    f.hintNoSpaceTimeout = r.Float("hintNoSpaceTimeout", NonNegative());
    f.characterSkins = ReadStringArray(r, "characterSkins");
    f.avatarScene = ReadAvatarScene(r.Object("avatarScene"));
    r.Finish();
    return CharacterConfig(std::move(f));
}

// The file has two parts with two ways out: the shared settings are returned, while the block
// kinds are appended to `infos` in file order. LoadGameConfig passes the assets' own list, which
// is how ReadLevel can already look block kinds up by id.
BlocksConfig ReadBlocks(Document& doc, Problems& problems, std::vector<std::shared_ptr<const BlockInfo>>& infos) {
    ObjectReader root = Root(doc, problems);
    ObjectReader r = root.Object("blocksConfig");
    BlocksConfig::Fields f;
    if (r.Valid()) {
        f.blockPrefab = r.String("blockPrefab", true);
        f.hiddenBlockPrefab = r.String("hiddenBlockPrefab", true);
        f.changeSkinEffect = r.String("changeSkinEffect");
        f.blocksZoneView = r.String("blocksZoneView");
        f.hideResourcesDelay = r.Float("hideResourcesDelay", NonNegative());
        f.generationCellSize = r.Float("generationCellSize", Positive());
        f.skinScaleAnimationDuration = r.Float("skinScaleAnimationDuration", NonNegative());
        r.Finish();
    }
    std::set<std::string> ids;
    ForEachObject(root, "blockInfos", [&](ObjectReader& e, std::size_t i) {
        BlockInfo::Fields b;
        b.id = e.String("id", true);
        // An empty id is kept out of the uniqueness check; otherwise two entries with a blank id
        // would also be reported as duplicates of each other.
        if (!b.id.empty() && !ids.insert(b.id).second)
            problems.Add(doc.file, "/blockInfos/" + std::to_string(i) + "/id", "\"" + b.id + "\"",
                         "block ids must be unique");
        b.healthPoints = e.Int("healthPoints", Positive());
        b.weight = e.Int("weight", NonNegative());
        b.respawnDelay = e.Float("respawnDelay", NonNegative());
        b.type = static_cast<BlockType>(e.Name("type", BlockTypeNames()));
        b.skin = e.String("skin", true);
        b.hiddenSkin = e.String("hiddenSkin");
        b.loot = ReadLoot(e, "loot");
        b.shardsPrefabs = ReadStringArray(e, "shardsPrefabs");
        b.shardsZoneMinRadius = e.Float("shardsZoneMinRadius", NonNegative());
        b.shardsZoneMaxRadius = e.Float("shardsZoneMaxRadius", NonNegative());
        // Equal radii are allowed: 0.5 and 0.5 pass, 0.6 and 0.5 are reported. The line is placed
        // on the minimum and quotes the maximum, so both numbers can be seen at once.
        if (b.shardsZoneMinRadius > b.shardsZoneMaxRadius)
            e.Report("shardsZoneMinRadius", ShortestText(b.shardsZoneMinRadius),
                     "must not be above shardsZoneMaxRadius (" + ShortestText(b.shardsZoneMaxRadius) + ")");
        b.shardsCount = e.Int("shardsCount", NonNegative());
        b.shardsFadeDuration = e.FloatOr("shardsFadeDuration", 1.0f, Positive());
        // The kind is added even when some of its fields were reported. Code that looks it up by
        // id later in the same load then still finds it, instead of adding a second, misleading
        // line about an unknown block.
        infos.push_back(std::make_shared<const BlockInfo>(std::move(b)));
    });
    root.Finish();
    return BlocksConfig(std::move(f));
}

// Monster kinds are the keys of the enemyInfos object rather than items of an array, so the kind's
// name comes from the key and ends up as the key of `infos`. That name is also what FindEnemyInfo
// searches for and what CheckAnimators uses as the controller's file name.
MonstersConfig ReadMonsters(Document& doc, Problems& problems,
                            std::map<std::string, std::shared_ptr<const EnemyInfo>, std::less<>>& infos) {
    ObjectReader root = Root(doc, problems);
    ObjectReader r = root.Object("monstersConfig");
    MonstersConfig::Fields f;
    if (r.Valid()) {
        f.enemyPrefab = r.String("enemyPrefab", true);
        f.hideResourcesDelay = r.Float("hideResourcesDelay", NonNegative());
        f.generationCellSize = r.Float("generationCellSize", Positive());
        f.deadBodyLifeTime = r.Float("deadBodyLifeTime", NonNegative());
        f.healthBarOffsetFromModelUpperPart = r.Float("healthBarOffsetFromModelUpperPart");
        f.damagePointsOffsetFromHealthBar = r.Float("damagePointsOffsetFromHealthBar");
        f.resourcesViewOffsetFromHealthBar = r.Float("resourcesViewOffsetFromHealthBar");
        f.corpseScalingTimer = r.Float("corpseScalingTimer", NonNegative());
        r.Finish();
    }
    ObjectReader kinds = root.Object("enemyInfos");
    // The test for the key comes before the index below because `root` is not const, and indexing
    // a non-const JSON object with an absent key would insert a null under it.
    if (kinds.Valid() && doc.root.contains("enemyInfos")) {
        const Json& object = doc.root["enemyInfos"];
        for (auto it = object.begin(); it != object.end(); ++it) {
            // Each kind gets a reader of its own whose path includes the kind's name, so a problem
            // reads like "/enemyInfos/<kind>/hp". A kind whose value is not usable is skipped and
            // does not reach the map.
            ObjectReader e(problems, doc.file, kinds.PathOf(it.key()), &it.value());
            kinds.Optional(it.key());
            if (!e.Valid()) continue;
            EnemyInfo::Fields m;
            m.hp = e.Float("hp", Positive());
            m.bodyRadius = e.Float("bodyRadius", Positive());
            m.damage = e.Float("damage", NonNegative());
            m.attackRadius = e.Float("attackRadius", Positive());
            m.attackTime = e.Float("attackTime", NonNegative());
            m.attackDelayTime = e.Float("attackDelayTime", NonNegative());
            m.attackRechargeTime = e.Float("attackRechargeTime", NonNegative());
            m.walkingSpeed = e.Float("walkingSpeed", Positive());
            m.runningSpeed = e.Float("runningSpeed", Positive());
            m.skin = e.String("skin", true);
            m.experienceAmount = e.Float("experienceAmount", NonNegative());
            m.meatAmount = e.Float("meatAmount", NonNegative());
            m.weightForBackpack = e.Int("weightForBackpack", NonNegative());
            m.minWaitTimeInIdle = e.Float("minWaitTimeInIdle", NonNegative());
            m.maxWaitTimeInIdle = e.Float("maxWaitTimeInIdle", NonNegative());
            if (m.minWaitTimeInIdle > m.maxWaitTimeInIdle)
                e.Report("minWaitTimeInIdle", ShortestText(m.minWaitTimeInIdle),
                         "must not be above maxWaitTimeInIdle (" + ShortestText(m.maxWaitTimeInIdle) + ")");
            m.pursuitDetectionRadius = e.Float("pursuitDetectionRadius", Positive());
            m.targetDetectionRadius = e.Float("targetDetectionRadius", Positive());
            e.Finish();
            // The object is made non-const because Validate() may correct its target detection
            // radius; it becomes const when it is stored in the map.
            auto info = std::make_shared<EnemyInfo>(std::move(m));
            info->Validate();
            // The raw radius was already checked, but the correction can push it down to zero or
            // below, so it is checked again afterwards. For example, a pursuit radius of 0.15
            // passes its own rule, yet a target radius corrected from it would be 0.15 - 0.2 =
            // -0.05, and that is reported here.
            if (info->TargetDetectionRadius() <= 0)
                e.Report("targetDetectionRadius", ShortestText(info->TargetDetectionRadius()),
                         "must stay > 0 after the automatic correction (pursuitDetectionRadius - 0.2)");
            infos.emplace(it.key(), std::move(info));
        }
    }
    root.Finish();
    return MonstersConfig(std::move(f));
}

VFXsConfig ReadVfxs(Document& doc, Problems& problems) {
    ObjectReader r = Root(doc, problems);
    VFXsConfig::Fields f;
    f.revivePlayer = r.String("revivePlayer");
    f.spawnBuilding = r.String("spawnBuilding");
    f.applyBonusToPlayer = r.String("applyBonusToPlayer");
    r.Finish();
    return VFXsConfig(std::move(f));
}

// Serves both backpack-fill icon lists, which have the same shape. Whether the list covers the
// resources that are needed is not decided here, since that depends on the offers in another file;
// CheckAcrossFiles does it.
std::vector<ResourceIcon> ReadResourceIcons(ObjectReader& r, std::string_view key) {
    std::vector<ResourceIcon> icons;
    ForEachObject(r, key, [&](ObjectReader& e, std::size_t) {
        ResourceIcon icon;
        icon.resourceType = static_cast<ResourceType>(e.Name("resourceType", ResourceNames()));
        icon.sprite = e.String("sprite", true);
        icons.push_back(std::move(icon));
    });
    return icons;
}

IconsConfig ReadIcons(Document& doc, Problems& problems) {
    ObjectReader r = Root(doc, problems);
    IconsConfig::Fields f;
    f.imageGift = r.String("imageGift", true);
    f.smallImageCoin = r.String("smallImageCoin");
    f.smallImageDollar = r.String("smallImageDollar");
    f.smallImageMeat = r.String("smallImageMeat");
    f.smallImageGem = r.String("smallImageGem", true);
    f.imageSpeedBoost = r.String("imageSpeedBoost", true);
    f.imageDamageBoost = r.String("imageDamageBoost", true);
    f.fillBackpackRewardedAdIcons = ReadResourceIcons(r, "fillBackpackRewardedAdIcons");
    f.fillBackpackRewardedAdBigIcons = ReadResourceIcons(r, "fillBackpackRewardedAdBigIcons");
    ForEachObject(r, "shopPowerUpIcons", [&](ObjectReader& e, std::size_t) {
        PowerUpIcon icon;
        icon.powerUpType = static_cast<PowerUpType>(e.Name("powerUpType", PowerUpNames()));
        icon.sprite = e.String("sprite", true);
        f.shopPowerUpIcons.push_back(std::move(icon));
    });
    r.Finish();
    return IconsConfig(std::move(f));
}

// Product ids must be unique among the hard money products, and each power-up type may have one
// product at most; the soft money products have no such rule. Whether a power-up's price still
// fits its type cannot be told from this file alone, so maxLevel is judged in CheckAcrossFiles
// with the formulas.
ShopConfig ReadShop(Document& doc, Problems& problems) {
    ObjectReader r = Root(doc, problems);
    ShopConfig::Fields f;
    std::set<std::string> productIds;
    ForEachObject(r, "hardMoneyProducts", [&](ObjectReader& e, std::size_t i) {
        IapProductInfo::Fields p;
        p.productId = e.String("productId", true);
        if (!p.productId.empty() && !productIds.insert(p.productId).second)
            problems.Add(doc.file, "/hardMoneyProducts/" + std::to_string(i) + "/productId",
                         "\"" + p.productId + "\"", "product ids must be unique");
        p.priceAndroidUsd = e.Double("priceAndroidUsd", NonNegative());
        p.priceIosUsd = e.Double("priceIosUsd", NonNegative());
        p.gemsAmount = e.Int("gemsAmount", Positive());
        p.freeProduct = e.Float("freeProduct", NonNegative());
        p.mostPopular = e.Bool("mostPopular");
        p.bestValue = e.Bool("bestValue");
        p.picture = e.String("picture", true);
        p.analyticsProductName = e.String("analyticsProductName", true);
        f.hardMoneyProducts.emplace_back(std::move(p));
    });
    ForEachObject(r, "softMoneyProducts", [&](ObjectReader& e, std::size_t) {
        InGameProductInfo::Fields p;
        p.productType = static_cast<ResourceType>(e.Name("productType", ResourceNames()));
        // Gems do not convert into gems: there is no rate for them.
        if (p.productType == ResourceType::Gems)
            e.Report("productType", "\"Gems\"", "must be Dollars, Meat or Coins (gems have no gem rate)");
        p.freeProductPercent = e.Float("freeProductPercent", NonNegative());
        p.cost = e.Int("cost", Positive());
        p.mostPopular = e.Bool("mostPopular");
        p.bestValue = e.Bool("bestValue");
        p.picture = e.String("picture", true);
        p.analyticsProductName = e.String("analyticsProductName", true);
        f.softMoneyProducts.emplace_back(std::move(p));
    });
    std::set<PowerUpType> powerUps;
    ForEachObject(r, "powerUpProducts", [&](ObjectReader& e, std::size_t i) {
        InGameUpgradableProductInfo::Fields p;
        p.productType = static_cast<PowerUpType>(e.Name("productType", PowerUpNames()));
        if (!powerUps.insert(p.productType).second)
            problems.Add(doc.file, "/powerUpProducts/" + std::to_string(i) + "/productType",
                         "\"" + Model::ToString(p.productType) + "\"", "one product per power-up type");
        // Read as unsigned, so negative levels are out. Zero is possible and is handled by the
        // price check in CheckAcrossFiles.
        p.maxLevel = e.UInt("maxLevel");
        p.headerText = e.String("headerText", true);
        p.analyticsProductName = e.String("analyticsProductName", true);
        f.powerUpProducts.emplace_back(std::move(p));
    });
    r.Finish();
    return ShopConfig(std::move(f));
}

PriceConfig ReadPrices(Document& doc, Problems& problems) {
    ObjectReader r = Root(doc, problems);
    PriceConfig::Fields f;
    f.oneGemForResource = r.Float("oneGemForResource", Positive());
    f.defaultDollarsForGem = r.Float("defaultDollarsForGem", Positive());
    f.defaultMeatForGem = r.Float("defaultMeatForGem", Positive());
    f.defaultCoinsForGem = r.Float("defaultCoinsForGem", Positive());
    f.dailyGiftBonusResourcesInGems = r.Int("dailyGiftBonusResourcesInGems", NonNegative());
    f.fillBackpackResourcesInGems = r.Int("fillBackpackResourcesInGems", NonNegative());
    f.gemsForRewardedSpeed = r.Int("gemsForRewardedSpeed", NonNegative());
    f.gemsForRewardedAttack = r.Int("gemsForRewardedAttack", NonNegative());
    f.gemsForRewardedRevive = r.Int("gemsForRewardedRevive", NonNegative());
    f.gemsForRewardedFillBackpack = r.Int("gemsForRewardedFillBackpack", NonNegative());
    f.gemsForRewardedDoubleBackpack = r.Int("gemsForRewardedDoubleBackpack", NonNegative());
    f.gemsForDollarsPowerUpMining = r.Int("gemsForDollarsPowerUpMining", NonNegative());
    f.gemsForCoinsPowerUpMining = r.Int("gemsForCoinsPowerUpMining", NonNegative());
    f.gemsForMeatPowerUpMining = r.Int("gemsForMeatPowerUpMining", NonNegative());
    f.gemsForGemsPowerUpMining = r.Int("gemsForGemsPowerUpMining", NonNegative());
    f.gemsForPowerUpAttackEnemies = r.Int("gemsForPowerUpAttackEnemies", NonNegative());
    f.gemsForPowerUpAttackBlocks = r.Int("gemsForPowerUpAttackBlocks", NonNegative());
    r.Finish();
    return PriceConfig(f);
}

// What a backpack-fill offer can reward, for the icon check.
struct OfferRewards {
    std::map<ResourceType, std::string> firstNamedAt;  // resource -> JSON path where it first appears
};

// The position in this list is the `kind` that ReadPlacement switches on: 0 and 1 are the
// boosters, 2 is FillBackpack, and FillBackpackGems is taken by the default branch. Names must not
// be reordered without the switch, and a name added at the end would be read as a gems offer until
// it gets a case of its own.
const std::vector<std::string>& OfferKinds() {
    static const std::vector<std::string> kinds{"DamageBooster", "SpeedBooster", "FillBackpack", "FillBackpackGems"};
    return kinds;
}

// Reads one placement's offers, each as the class that fits its kind, after the fields common to
// all kinds. Besides the returned data it notes in `rewards` which resources the backpack offers
// can give; both placements write to the same object, so the icon check sees them together.
RewardedAdConfigData ReadPlacement(ObjectReader& parent, std::string_view key, OfferRewards& rewards) {
    RewardedAdConfigData data;
    ObjectReader r = parent.Object(key);
    if (!r.Valid()) return data;
    data.elementsAmount = r.UInt("elementsAmount");
    ForEachObject(r, "configs", [&](ObjectReader& e, std::size_t) {
        const std::size_t kind = e.Name("kind", OfferKinds());
        RewardedAdConfig::Fields base;
        base.cooldownSec = e.Float("cooldownSec", NonNegative());
        base.showTimeSec = e.Float("showTimeSec", Positive());
        base.icon = e.String("icon");
        base.iconColor = ReadColor(e, "iconColor");
        base.description = e.String("description", true);
        // A booster's description is filled in with its seconds.
        if ((kind == 0 || kind == 1) && base.description.find("{0}") == std::string::npos)
            e.Report("description", "\"" + base.description + "\"", "must hold {0}, where the booster's seconds are written");
        base.analyticsRewardedName = e.String("analyticsRewardedName", true);
        switch (kind) {
            case 0: {
                // The factor and the duration are read inside the case, as each kind has its own
                // key for the factor. An offer with the wrong factor is reported and still built,
                // so the remaining fields of the entry get their checks too.
                const float multiplexer = e.Float("damageMultiplexer", Positive());
                // The offer's button reads "X2" whatever the factor: the factor must match it.
                if (multiplexer != kBoosterFactor)
                    e.Report("damageMultiplexer", Configuration::ShortestText(multiplexer), "must be 2, as the offer's label \"X2\" says");
                const std::int32_t timeout = e.Int("boostTimeout", Positive());
                data.configs.push_back(
                    std::make_shared<const DamageBoosterRewardedAdConfig>(std::move(base), multiplexer, timeout));
                break;
            }
            case 1: {
                const float multiplexer = e.Float("speedMultiplexer", Positive());
                // The offer's button reads "X2" whatever the factor: the factor must match it.
                if (multiplexer != kBoosterFactor)
                    e.Report("speedMultiplexer", Configuration::ShortestText(multiplexer), "must be 2, as the offer's label \"X2\" says");
                const std::int32_t timeout = e.Int("boostTimeout", Positive());
                data.configs.push_back(
                    std::make_shared<const SpeedBoosterRewardedAdConfig>(std::move(base), multiplexer, timeout));
                break;
            }
            case 2: {
                const float maxFill = e.Float("maxBackpackFillToShow", Between(0, 1));
                const float lootMultiplier = e.Float("lootMultiplier", NonNegative());
                std::vector<ResourceType> order;
                const Json* array = e.Array("rewardsTypesOrder");
                if (array) {
                    if (array->empty())
                        e.Report("rewardsTypesOrder", "[]", "must name at least one resource");
                    for (std::size_t i = 0; i < array->size(); ++i) {
                        const std::string path = e.PathOf("rewardsTypesOrder") + "/" + std::to_string(i);
                        auto index = ReadName(e.GetProblems(), e.File(), path, (*array)[i], ResourceNames());
                        // A name that is not a resource has its line from ReadName; skipping it
                        // keeps the valid ones in their given order, which is what the offer is
                        // built with.
                        if (!index) continue;
                        const auto type = static_cast<ResourceType>(*index);
                        order.push_back(type);
                        // emplace leaves an entry that is already there alone, so the path kept is
                        // the first one that named the resource, even if later offers or the other
                        // placement name it again.
                        rewards.firstNamedAt.emplace(type, path);
                    }
                }
                data.configs.push_back(std::make_shared<const FillBackpackRewardedAdConfig>(
                    std::move(base), maxFill, lootMultiplier, std::move(order)));
                break;
            }
            default: {
                const std::int32_t gems = e.Int("gemsAmount", Positive());
                // This kind lists no resources but always gives gems, so the gem icons become
                // required. The path is that of the whole entry, as there is no single field that
                // names the resource.
                rewards.firstNamedAt.emplace(ResourceType::Gems, e.Path());
                data.configs.push_back(std::make_shared<const FillBackpackGemsRewardedAdConfig>(std::move(base), gems));
                break;
            }
        }
    });
    r.Finish();
    return data;
}

// The two placements are read last and in this order, with one `rewards` for both. A resource that
// occurs in both is therefore traced to rewardedAdResourcesData in the icon check's lines.
RewardedAdsConfig ReadRewardedAds(Document& doc, Problems& problems, OfferRewards& rewards) {
    ObjectReader r = Root(doc, problems);
    RewardedAdsConfig::Fields f;
    f.initializedAfterTutorialStep = r.Int("initializedAfterTutorialStep", NonNegative());
    f.delayBeforeInitialized = r.Float("delayBeforeInitialized", NonNegative());
    f.rewardedAdRefreshPeriod = r.Float("rewardedAdRefreshPeriod", Positive());
    f.delayPlayBonusAppearanceSound = r.Float("delayPlayBonusAppearanceSound", NonNegative());
    f.rewardedAdButtonCooldown = r.Float("rewardedAdButtonCooldown", NonNegative());
    {
        ObjectReader m = r.Object("multiplyLootRewardedAdConfig");
        if (m.Valid()) {
            MultiplyLootRewardedAdConfig::Fields mf;
            mf.delayBeforeOfferMs = m.Int("delayBeforeOfferMs", NonNegative());
            mf.minShowAfter = m.Int("minShowAfter", NonNegative());
            mf.maxShowAfter = m.Int("maxShowAfter", NonNegative());
            // Equal bounds are fine, such as 3 and 3; 4 and 3 is reported on the minimum.
            if (mf.minShowAfter > mf.maxShowAfter)
                m.Report("minShowAfter", std::to_string(mf.minShowAfter),
                         "must not be above maxShowAfter (" + std::to_string(mf.maxShowAfter) + ")");
            mf.minBackpackFillToShow = m.Float("minBackpackFillToShow", Between(0, 1));
            mf.hideBannerAfterSec = m.Float("hideBannerAfterSec", Positive());
            mf.analyticsRewardedName = m.String("analyticsRewardedName", true);
            m.Finish();
            // Assigned inside the branch, so an unusable object leaves the default banner settings
            // in place.
            f.multiplyLootRewardedAdConfig = MultiplyLootRewardedAdConfig(std::move(mf));
        }
    }
    f.rewardedAdResourcesData = ReadPlacement(r, "rewardedAdResourcesData", rewards);
    f.rewardedAdSpecsData = ReadPlacement(r, "rewardedAdSpecsData", rewards);
    r.Finish();
    return RewardedAdsConfig(std::move(f));
}

// Holds what config/game.json gives until LoadGameConfig copies it into the root config, where
// these values are direct fields instead of a config object of their own. The A/B entries are
// needed before that, for the price check in CheckAcrossFiles.
struct GameScalars {
    std::int32_t deadPopupDelayMs = 0;
    float radiusTriggerBuilding = 0;
    float radiusTriggerGates = 0;
    std::string abTestKey;
    std::string abTestDefaultValue;
    std::vector<AbTestData> abTests;
    bool enableAdaptiveResolution = false;
    std::int32_t minTargetFrameRate = 0;
    float minResolutionResize = 0;
    float resolutionResizeStep = 0;
    float startOptimizationDelay = 0;
};

// Collects the groups it meets while reading and then asks for A, B and C. A group given twice is
// not reported here, and both entries stay in the list.
GameScalars ReadGame(Document& doc, Problems& problems) {
    ObjectReader r = Root(doc, problems);
    GameScalars g;
    g.deadPopupDelayMs = r.Int("deadPopupDelayMs", NonNegative());
    g.radiusTriggerBuilding = r.Float("radiusTriggerBuilding", Positive());
    g.radiusTriggerGates = r.Float("radiusTriggerGates", Positive());
    g.abTestKey = r.String("abTestKey", true);
    g.abTestDefaultValue = r.String("abTestDefaultValue");
    std::set<AbTestGroup> groups;
    ForEachObject(r, "abTests", [&](ObjectReader& e, std::size_t) {
        AbTestData::Fields t;
        t.abTestGroup = static_cast<AbTestGroup>(e.Name("abTestGroup", AbTestGroupNames()));
        t.powerUpPriceMultiplier = e.Float("powerUpPriceMultiplier", Positive());
        t.adsButtonsDelayMultiplier = e.Float("adsButtonsDelayMultiplier", NonNegative());
        t.adsRewardMultiplier = e.Float("adsRewardMultiplier", NonNegative());
        t.bannerRewardMultiplier = e.Float("bannerRewardMultiplier", NonNegative());
        t.bannerRewardTimerMultiplier = e.Float("bannerRewardTimerMultiplier", Positive());
        t.gatesUnlockPriceMultiplier = e.Float("gatesUnlockPriceMultiplier", NonNegative());
        groups.insert(t.abTestGroup);
        g.abTests.emplace_back(t);
    });
    // Testing for the array first keeps an absent or mistyped abTests from adding three lines
    // about groups. An array that is present but empty does get all three.
    if (doc.ok && r.Valid() && doc.root.contains("abTests") && doc.root["abTests"].is_array())
        for (AbTestGroup group : {AbTestGroup::A, AbTestGroup::B, AbTestGroup::C})
            if (!groups.contains(group))
                problems.Add(doc.file, "/abTests", "(no " + AnalyticsSystems::ToString(group) + ")",
                             "needs an entry for each of the groups A, B and C");
    g.enableAdaptiveResolution = r.Bool("enableAdaptiveResolution");
    g.minTargetFrameRate = r.Int("minTargetFrameRate", Positive());
    g.minResolutionResize = r.Float("minResolutionResize", Between(0.05, 1));
    g.resolutionResizeStep = r.Float("resolutionResizeStep", {0.0, true, 1.0});
    g.startOptimizationDelay = r.Float("startOptimizationDelay", NonNegative());
    r.Finish();
    return g;
}

// Checks that need more than one file.
void CheckAcrossFiles(const FormulasConfig& formulas, const SpecsConfig& specs, const ShopConfig& shop,
                      const IconsConfig::Fields& icons, const OfferRewards& rewards, const GameScalars& game,
                      bool formulasOk, bool specsOk, bool shopOk, bool iconsOk, bool offersOk, bool gameOk,
                      Problems& problems) {
    // The ok flags decide which checks run: a check is made only if each file it draws on was read
    // without a problem. Otherwise it would judge fallback values and report mistakes the content
    // does not have.
    if (formulasOk && specsOk) {
        // The recharge time is the reciprocal of the attack rate: it must stay positive.
        const int maxLevel = specs.SpecLevelsPerBuildingLevel() * specs.MaxBuildingsLevel();
        // Level 0 is included, so attackSpeedB alone must be positive too. With B = 1 and K =
        // -0.25 the rate at level 4 is 1 - 1 = 0, which is reported if the highest level is 4 or
        // more. With 5 spec levels per building level and 10 building levels the loop runs to 50.
        for (int level = 0; level <= maxLevel; ++level) {
            const float rate = formulas.AttackSpeedB() + formulas.AttackSpeedK() * static_cast<float>(level);
            // Written as a negation so that a rate that is not a number fails as well.
            if (!(rate > 0)) {
                problems.Add(kFormulasFile, "/attackSpeedK", ShortestText(formulas.AttackSpeedK()),
                             "attackSpeedB + attackSpeedK * L must stay > 0 for every spec level up to " +
                                 std::to_string(maxLevel) + " (it is " + ShortestText(rate) + " at level " +
                                 std::to_string(level) + ")");
                // The first failing level is enough; with a falling rate all the levels after it
                // would fail too and flood the list.
                break;
            }
        }
    }
    if (formulasOk && shopOk && gameOk) {
        // The gem price of the last purchase must fit the 32-bit price, A/B multiplier included.
        float maxMultiplier = 1;
        // Starting from 1 means that multipliers below 1 cannot lower the tested price: the plain
        // price has to fit as well.
        for (const AbTestData& t : game.abTests) maxMultiplier = std::max(maxMultiplier, t.PowerUpPriceMultiplier());
        for (std::size_t i = 0; i < shop.PowerUpProducts().size(); ++i) {
            const auto& product = shop.PowerUpProducts()[i];
            float b = 0, k = 0;
            // Picks the base price b and the growth k of this power-up. The same pairing of type
            // and constants has to hold wherever the price is worked out, or this check would test
            // another price than the one asked for.
            switch (product.ProductType()) {
                case PowerUpType::DollarsMining: b = formulas.DollarsPriceMiningPowerUpB(); k = formulas.DollarsPriceMiningPowerUpK(); break;
                case PowerUpType::CoinsMining: b = formulas.CoinsPriceMiningPowerUpB(); k = formulas.CoinsPriceMiningPowerUpK(); break;
                case PowerUpType::MeatMining: b = formulas.MeatPriceMiningPowerUpB(); k = formulas.MeatPriceMiningPowerUpK(); break;
                case PowerUpType::GemsMining: b = formulas.GemsPriceMiningPowerUpB(); k = formulas.GemsPriceMiningPowerUpK(); break;
                case PowerUpType::BlocksAttack: b = formulas.AttackBlockPricePowerUpB(); k = formulas.AttackBlockPricePowerUpK(); break;
                case PowerUpType::EnemiesAttack: b = formulas.AttackEnemyPricePowerUpB(); k = formulas.AttackEnemyPricePowerUpK(); break;
            }
            // The level is turned into a double before 1 is taken from it, since an unsigned 0
            // would wrap round; at level 0 the price is simply b times the multiplier. The term
            // 0.5 * l * (l - 1) is the sum of 0 to l - 1. With b = 10, k = 5 and level 4 it is 6,
            // so the price is 10 + 30 = 40, or 80 with a multiplier of 2.
            const double l = static_cast<double>(product.MAXLevel());
            const double price = (b + k * 0.5 * l * (l - 1)) * maxMultiplier;
            if (price > std::numeric_limits<std::int32_t>::max())
                problems.Add(kShopFile, "/powerUpProducts/" + std::to_string(i) + "/maxLevel",
                             std::to_string(product.MAXLevel()),
                             "the gem price of the last level must fit a 32-bit integer");
        }
    }
    // The shop decides what is needed: a power-up that is not sold may lack an icon. The line is
    // put on the icons file but names the shop entry that asks for it.
    if (shopOk && iconsOk)
        for (std::size_t i = 0; i < shop.PowerUpProducts().size(); ++i) {
            const PowerUpType type = shop.PowerUpProducts()[i].ProductType();
            bool found = false;
            for (const PowerUpIcon& icon : icons.shopPowerUpIcons) found = found || icon.powerUpType == type;
            if (!found)
                problems.Add(kIconsFile, "/shopPowerUpIcons", "(no " + Model::ToString(type) + ")",
                             "needs a PowerUpIcon for every power-up of the shop (" + std::string(kShopFile) +
                                 " /powerUpProducts/" + std::to_string(i) + ")");
        }
    if (offersOk && iconsOk) {
        // Each rewarded resource must be in both lists, the normal and the big icons. A resource
        // in neither gives two lines, each pointing back to the offer that first named it.
        for (const auto& [type, where] : rewards.firstNamedAt) {
            for (const auto& [list, key] :
                 {std::pair{&icons.fillBackpackRewardedAdIcons, "/fillBackpackRewardedAdIcons"},
                  std::pair{&icons.fillBackpackRewardedAdBigIcons, "/fillBackpackRewardedAdBigIcons"}}) {
                bool found = false;
                for (const ResourceIcon& icon : *list) found = found || icon.resourceType == type;
                if (!found)
                    problems.Add(kIconsFile, key, "(no " + Model::ToString(type) + ")",
                                 "needs a ResourceIcon for every resource a backpack-fill offer rewards (" +
                                     std::string(kRewardedAdsFile) + " " + where + ")");
            }
        }
    }
}

// Every animated thing has its controller, declaring the parameters its code sets.
void CheckAnimators(const std::string& contentDir, const AnimatorControllers& animators,
                    const std::map<std::string, std::shared_ptr<const EnemyInfo>, std::less<>>& enemyInfos,
                    Problems& problems) {
    // With an error_code the file system queries return false on a failure instead of throwing, so
    // an unreadable folder cannot break off the load here.
    std::error_code error;
    if (!fs::is_directory(fs::path(contentDir) / "animation", error)) return;  // reported once already
    auto require = [&](const std::string& name, const auto& parameters, const std::string& user,
                       const std::string& neededBy) {
        auto it = animators.find(name);
        if (it != animators.end()) {
            RequireParameters(name, *it->second, parameters, user, problems);
            return;
        }
        // A file that is there but failed to read has its own lines already.
        if (fs::exists(fs::path(contentDir) / "animation" / (name + ".json"), error)) return;
        problems.Add("animation/" + name + ".json", "", "(missing)", "needs a controller for " + neededBy);
    };
    // The avatar and the gates have fixed controller names, while a monster's controller is named
    // after its kind: a kind "Wolf" needs animation/Wolf.json. The monsters are held to the same
    // parameters as the avatar.
    require(kAvatarAnimator, CharacterAnimatorParameters(), "the avatar's animation", "the avatar's skin");
    require(kGatesAnimator, GatesAnimatorParameters(), "the gates' opening", "the gates' leaf");
    std::map<std::string, std::string> kindOfSkin;
    for (const auto& [kind, info] : enemyInfos) {
        require(kind, CharacterAnimatorParameters(), "the monsters' animation",
                "the monster kind " + std::string(kMonstersFile) + " /enemyInfos/" + kind);
        // The skin model carries the animator, so a skin plays one kind's controller.
        auto [it, added] = kindOfSkin.emplace(info->Skin(), kind);
        // When the skin is taken, emplace does not replace it and `it` points to the kind that had
        // it first. The map goes through the kinds in name order, so if "Bear" and "Wolf" share a
        // skin, the line is put on Wolf and names Bear.
        if (!added)
            problems.Add(kMonstersFile, "/enemyInfos/" + kind + "/skin", "\"" + info->Skin() + "\"",
                         "is the skin of " + it->second + " too; each monster kind needs a skin of its own, which "
                         "plays the kind's animator controller");
    }
}

}  // namespace

// A linear search that returns the first match, or null when no kind has the id. After a clean
// load the ids are unique, so the first match is the only one.
std::shared_ptr<const BlockInfo> ConfigAssets::FindBlockInfo(std::string_view id) const {
    for (const auto& info : blockInfos)
        if (info->Id() == id) return info;
    return nullptr;
}

// Gives, for each resource by itself, the highest amount that one unit of backpack weight can
// bring, over the block and monster kinds. Blocks with 6 dollars at weight 3 and 5 dollars at
// weight 1 have the rates 2 and 5, so Dollars becomes 5. The four results may come from different
// kinds. BuildGame hands them to the game controller.
Model::Loot LootPerWeight(const ConfigAssets& assets) {
    Model::Loot most;
    const auto take = [&most](const Model::Loot& loot, std::int32_t weight) {
        for (double Model::Loot::*amount : {&Model::Loot::Dollars, &Model::Loot::Meat, &Model::Loot::Coins, &Model::Loot::Gems}) {
            // Amounts of zero are passed over before the weight is looked at; otherwise a
            // weightless kind would set the rate to infinity for resources it does not even drop.
            if (!(loot.*amount > 0)) continue;
            // Loot without weight has no upper limit per unit of weight, so its rate is infinity.
            // This also avoids a division by zero, and once set it stays the maximum.
            const double rate = weight > 0 ? loot.*amount / weight : std::numeric_limits<double>::infinity();
            most.*amount = std::max(most.*amount, rate);
        }
    };
    for (const auto& info : assets.blockInfos)
        if (info) take(info->Loot(), info->Weight());
    // Monsters count for meat alone, so the other three amounts are given as 0 and skipped by
    // `take`.
    for (const auto& [name, info] : assets.enemyInfos)
        if (info) take(Model::Loot(0, info->MeatAmount(), 0, 0), info->WeightForBackpack());
    return most;
}

// The map compares with std::less<>, which lets a string_view be looked up without making a
// std::string of it. Null means there is no such kind.
std::shared_ptr<const EnemyInfo> ConfigAssets::FindEnemyInfo(std::string_view name) const {
    auto it = enemyInfos.find(name);
    return it == enemyInfos.end() ? nullptr : it->second;
}

namespace {

constexpr const char* kSpritesFile = "ui/sprites.json";

// Every icon the content names is drawn from a sprite of the interface's sheet or a model of
// the level; a name of neither would show as a blank square.
void CheckIconNames(const std::string& contentDir, const CharacterConfig& character, const SpecsConfig& specs,
                    const Level* level, const MapContent* map, Problems& problems) {
    // The sprite sheet is read here for its names alone. If that fails, its line is already in the
    // list, and going on with no sprite names would report nearly all icons as unknown.
    Document doc = ReadDocument(contentDir, kSpritesFile, problems);
    if (!doc.ok) return;
    std::set<std::string, std::less<>> names;
    if (const auto it = doc.root.find("sprites"); it != doc.root.end() && it->is_object())
        for (const auto& [name, sprite] : it->items()) names.insert(name);
    // The level and the map add their models' names when they are there. Either may be null, and
    // then an icon that names one of its models is reported as well.
    if (level)
        for (const ModelVisual& m : level->models) names.insert(m.name);
    if (map)
        for (const ModelVisual& m : map->models) names.insert(m.name);
    // An empty name counts as "no icon" and passes here; where an icon is required, that is for
    // the reader of its file to say.
    auto need = [&](const char* file, const std::string& path, const std::string& name) {
        if (name.empty() || names.count(name)) return;
        problems.Add(file, path, "\"" + name + "\"",
                     std::string("must name a sprite of ") + kSpritesFile + " or a model of the level");
    };
    const auto& scene = character.GetAvatarScene();
    need(kCharacterFile, "/avatarScene/hints/noSpace/icon", scene.noSpaceHint.icon);
    need(kCharacterFile, "/avatarScene/hints/criticalHit/icon", scene.criticalDamageHint.icon);
    need(kCharacterFile, "/avatarScene/hints/splash/icon", scene.attackSplashHint.icon);
    const auto& infos = specs.SpecViewInfos();
    for (std::size_t i = 0; i < infos.size(); ++i)
        need(kSpecsFile, "/specViewInfos/" + std::to_string(i) + "/prefabIcon", infos[i].PrefabIcon());
    // Building icons are checked for spec buildings, the one alternative of the variant looked at
    // here. The index in the path is the position in map->buildings, so the line points to the
    // right entry as long as that list keeps the file's order.
    if (map)
        for (std::size_t i = 0; i < map->buildings.size(); ++i)
            if (const auto* spec = std::get_if<SpecBuildingContent>(&map->buildings[i]))
                need(kBuildingsFile, "/buildings/" + std::to_string(i) + "/iconPrefab", spec->iconPrefab);
}

}  // namespace

// The decision is made at the end and not at the first bad file, so that one start of the game can
// show the problems of all files together. The result then carries either the problem lines or the
// finished assets, not both.
GameConfigLoadResult LoadGameConfig(const std::string& contentDir) {
    Problems problems;
    auto assets = std::make_shared<ConfigAssets>();

    // Each reader adds its own problems; the count before and after tells whether a file was clean.
    auto read = [&](const char* file, auto reader) {
        Document doc = ReadDocument(contentDir, file, problems);
        // Counted after the document was read, so a line from ReadDocument is not part of the
        // difference; that is why doc.ok is tested as well. The Document ends with this lambda, so
        // the values the readers return must not point into it.
        const std::size_t before = problems.Lines().size();
        auto value = reader(doc);
        return std::pair{std::move(value), doc.ok && problems.Lines().size() == before};
    };

    auto [formulas, formulasOk] = read(kFormulasFile, [&](Document& d) { return ReadFormulas(d, problems); });
    auto [specs, specsOk] = read(kSpecsFile, [&](Document& d) { return ReadSpecs(d, problems); });
    auto [character, characterOk] = read(kCharacterFile, [&](Document& d) { return ReadCharacter(d, problems); });
    // The kinds go straight into `assets`, not into the returned pair. They must be there before
    // ReadLevel below, which gets *assets while its game config, level and map are still unset.
    auto [blocks, blocksOk] =
        read(kBlocksFile, [&](Document& d) { return ReadBlocks(d, problems, assets->blockInfos); });
    auto [monsters, monstersOk] =
        read(kMonstersFile, [&](Document& d) { return ReadMonsters(d, problems, assets->enemyInfos); });
    auto [vfxs, vfxsOk] = read(kVfxsFile, [&](Document& d) { return ReadVfxs(d, problems); });
    auto [icons, iconsOk] = read(kIconsFile, [&](Document& d) { return ReadIcons(d, problems); });
    auto [shop, shopOk] = read(kShopFile, [&](Document& d) { return ReadShop(d, problems); });
    auto [prices, pricesOk] = read(kPricesFile, [&](Document& d) { return ReadPrices(d, problems); });
    // Filled as a side effect of reading the offers and used afterwards by CheckAcrossFiles, so it
    // is declared outside the lambda.
    OfferRewards rewards;
    auto [rewardedAds, offersOk] =
        read(kRewardedAdsFile, [&](Document& d) { return ReadRewardedAds(d, problems, rewards); });
    auto [game, gameOk] = read(kGameFile, [&](Document& d) { return ReadGame(d, problems); });
    (void)characterOk, (void)blocksOk, (void)monstersOk, (void)vfxsOk, (void)pricesOk;

    // The icon lists are needed for the checks; rebuilding them from the asset keeps the asset read-only.
    IconsConfig::Fields iconFields;
    {
        // A type without an icon adds nothing to the rebuilt lists, and its absence is exactly
        // what CheckAcrossFiles looks for. All four resources and, in the loop below, all six
        // power-ups are asked for.
        for (ResourceType type : {ResourceType::Dollars, ResourceType::Coins, ResourceType::Meat, ResourceType::Gems}) {
            if (auto s = icons.GetFillBackpackRewardedAdResourceIcon(type))
                iconFields.fillBackpackRewardedAdIcons.push_back({type, *s});
            if (auto s = icons.GetBigResourceIcon(type)) iconFields.fillBackpackRewardedAdBigIcons.push_back({type, *s});
        }
        for (int i = 0; i < 6; ++i)
            if (auto s = icons.GetPowerUpIcon(static_cast<PowerUpType>(i)))
                iconFields.shopPowerUpIcons.push_back({static_cast<PowerUpType>(i), *s});
    }
    CheckAcrossFiles(formulas, specs, shop, iconFields, rewards, game, formulasOk, specsOk, shopOk, iconsOk, offersOk,
                     gameOk, problems);

    // The level refers to the kinds just read; its file is checked with them.
    std::shared_ptr<const Level> level = ReadLevel(contentDir, *assets, problems);
    const std::string& skinEffect = blocks.ChangeSkinEffect();  // clang 14 cannot capture bindings
    // An empty name means that no effect is wanted. `level` is used here and further down without
    // a null test, so ReadLevel has to return an object even when it reports problems.
    if (!skinEffect.empty() &&
        std::none_of(level->effects.begin(), level->effects.end(),
                     [&](const EffectVisual& e) { return e.name == skinEffect; }))
        problems.Add(kBlocksFile, "/blocksConfig/changeSkinEffect", "\"" + skinEffect + "\"",
                     std::string("must name an effect of ") + kLevelFile + " visuals/effects");

    assets->animators = ReadAnimatorControllers(contentDir, problems);
    CheckAnimators(contentDir, assets->animators, assets->enemyInfos, problems);

    // The buildings file is checked against the highest building level just read.
    MapContentLoadResult map = LoadMapContent(contentDir, specsOk ? specs.MaxBuildingsLevel() : 0);
    // Moved into the common list, so a problem in the buildings file stops the whole load just
    // like one in the files read here.
    for (std::string& line : map.problems) problems.AddLine(std::move(line));

    CheckIconNames(contentDir, character, specs, level.get(), map.content.get(), problems);

    assets->poses = ReadPoseRigs(contentDir, problems);
    // Without the map's content the rigs of its models would be reported as naming unknown models,
    // although the fault lies in the buildings file, so the check waits for a clean one. The
    // pointers collected here stay valid because `level` and map.content keep their models until
    // the check is done.
    if (map.content) {  // the rigs name models of both level files
        std::vector<const ModelVisual*> models;
        for (const ModelVisual& m : level->models) models.push_back(&m);
        for (const ModelVisual& m : map.content->models) models.push_back(&m);
        CheckPoseRigs(assets->poses, assets->animators, models, problems);
    }

    GameConfigLoadResult result;
    // The only way past this point is an empty list, so what follows needs no further checks. On
    // this path the partly filled `assets` is dropped, with the kinds and animators read so far.
    if (!problems.Empty()) {
        result.problems = problems.Take();
        return result;
    }
    // From here on the config objects are moved from, so a new check has to go above this point.
    // That holds for `skinEffect` as well, which refers into `blocks`.
    GameConfig::Fields root;
    root.blocksConfig = std::move(blocks);
    root.monstersConfig = std::move(monsters);
    root.characterConfig = std::move(character);
    root.specsConfig = std::move(specs);
    root.vfxsConfig = std::move(vfxs);
    root.formulasConfig = formulas;
    root.shopConfig = std::move(shop);
    root.rewardedAdsConfig = std::move(rewardedAds);
    root.iconsConfig = std::move(icons);
    root.priceConfig = prices;
    root.deadPopupDelayMs = game.deadPopupDelayMs;
    root.radiusTriggerBuilding = game.radiusTriggerBuilding;
    root.radiusTriggerGates = game.radiusTriggerGates;
    root.abTestKey = std::move(game.abTestKey);
    root.abTestDefaultValue = std::move(game.abTestDefaultValue);
    root.abTests = std::move(game.abTests);
    root.enableAdaptiveResolution = game.enableAdaptiveResolution;
    root.minTargetFrameRate = game.minTargetFrameRate;
    root.minResolutionResize = game.minResolutionResize;
    root.resolutionResizeStep = game.resolutionResizeStep;
    root.startOptimizationDelay = game.startOptimizationDelay;
    // The game config, the level and the map are attached last, and the pointer is passed on only
    // after that, so the caller never sees assets that are half filled.
    assets->gameConfig = std::make_shared<const GameConfig>(std::move(root));
    assets->level = std::move(level);
    assets->map = std::move(map.content);
    result.assets = std::move(assets);
    return result;
}

}  // namespace Tessaloom::Gorvex::Content
