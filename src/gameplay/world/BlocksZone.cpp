/*
 * Runs one zone of blocks: fills it from a save or at random, moves broken blocks to a waiting
 * list and takes them back when they respawn. SetupZone comes first, as sizes, prefabs and the
 * countdown all need its config. A live block stands in blocks; its break event moves it to
 * destroyedObjects, wakes the respawn routine and saves the zone. For zones with gems a countdown
 * shows the time to the nearest gem respawn. UpdateUi sets it, and RefreshUi skips that work while
 * the shown text is still right.
 */
#include "gameplay/world/BlocksZone.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/physics/Collider.h"
#include "engine/core/Exceptions.h"
#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "gameplay/world/Block.h"
#include "model/SpawnerZoneSaveData.h"
#include "model/PlayerStats.h"
#include "persistence/Persistence.h"
#include "gameplay/views/ResourceViews.h"
#include "gameplay/views/WorldViews.h"

namespace Tessaloom::Gorvex::Gameplay::Spawners {

// The countdown floats above the blocks rather than among them.
constexpr Engine::Vector3 kViewLift{0, 2.5f, 0};

// The base is built before the members, so settings.id is read before the parameter is moved from.
BlocksZone::BlocksZone(Settings settings) : SpawnZone(settings.id), settings(std::move(settings)) {}

// The centre point is optional; without it the zone is centred on its own object.
Engine::Vector3 BlocksZone::Center() const {
    return settings.centerPoint ? settings.centerPoint->Position() : transform().Position();
}
// Cells times cell size: 10 cells of 1.5 make 15. Reads config, so it can be called only once
// SetupZone has stored it; Height works the same way.
float BlocksZone::Width() const {
    return config->GenerationCellSize() * static_cast<float>(settings.zoneWidthInCells);
}
float BlocksZone::Height() const {
    return config->GenerationCellSize() * static_cast<float>(settings.zoneHeightInCells);
}

void BlocksZone::SetupZone(const Configuration::BlocksConfig& blocksConfig, bool hasPlayerInZone,
                           const Model::PlayerStats* stats,
                           std::function<void(const std::string&)> onZoneChangedCallback) {
    // Stored before the rest, because the view, the trigger size and the blocks made below all
    // read it.
    config = &blocksConfig;
    onZoneChanged = std::move(onZoneChangedCallback);
    playerStats = stats;
    playerIsInside = hasPlayerInZone;

    // One kind with gems in its loot is enough for the zone to need a countdown. Other zones leave
    // blocksZoneView null, which the UI methods test for.
    const bool hasGems = std::any_of(settings.spawnObjects.begin(), settings.spawnObjects.end(),
                                     [](const SpawnObject& o) { return o.blockInfo->Loot().Gems > 0; });
    if (hasGems) {
        if (!blocksZoneView) CreateView();
        // Hidden until UpdateUi finds a gem block waiting.
        blocksZoneView->sceneObject().SetActive(false);
    }

    AddBoxTrigger({Width(), 2, Height()});

    std::optional<SpawnerZoneSaveData> saved;
    // The save is used only if it loads and its ids pass the check; otherwise the zone is
    // generated anew.
    if (Model::Persistence::TryLoadObj(saved, id) && CheckZoneSavedIds(*saved)) SetupSavedZone(*saved);
    else SetupZoneWithRandom();

    // Waiting blocks are subscribed here as well, because AddObjectToActiveObjects puts a
    // returning block back without subscribing it again.
    for (Block* block : blocks) Subscribe(*block);
    for (const DestroyedObject& waiting : destroyedObjects)
        if (auto* block = dynamic_cast<Block*>(waiting.object.Get())) Subscribe(*block);
    WakeRespawnRoutine();
}

// Content may give its own template of the countdown; without one (or with one lacking
// the view) the standard countdown stands over the zone.
void BlocksZone::CreateView() {
    const Configuration::TemplateName& name = config->BlocksZoneView();
    if (!name.empty() && scene().HasTemplate(name)) {
        Engine::SceneObject& view = scene().Instantiate(name, transform().Position(), Engine::IdentityRotation());
        // The true also finds a view on an inactive child, so a template may come switched off.
        blocksZoneView = view.GetComponentInChildren<UI::Components::BlocksZoneView>(true);
        if (blocksZoneView) return;
        Engine::Log::Warning("Template " + name + " of zone " + id + " has no BlocksZoneView");
        // Removes the useless instance before the standard countdown takes its place.
        scene().Destroy(view);
    }
    blocksZoneView = &UI::Components::BuildBlocksZoneCountdown(scene(), transform().Position() + kViewLift);
}

void BlocksZone::OnDestroy() {
    // The view was not made as a child of the zone, so it would not go away with it.
    if (blocksZoneView) scene().Destroy(blocksZoneView->sceneObject());
}

// One unknown id rejects the whole save: with kinds A and B in the settings, a save holding A, B
// and C gives false, and the zone is generated at random. An empty list is rejected too.
bool BlocksZone::CheckZoneSavedIds(const SpawnerZoneSaveData& data) const {
    if (data.objects.empty()) {
        Engine::Log::Error("Zone " + id + " has wrong blocks data and will be restored");
        return false;
    }
    for (const SpawnerZoneSavedObjectData& entry : data.objects) {
        const bool known = std::any_of(settings.spawnObjects.begin(), settings.spawnObjects.end(),
                                       [&](const SpawnObject& o) { return o.blockInfo->Id() == entry.infoID; });
        if (!known) {
            Engine::Log::Error("Zone " + id + " has wrong blocks ids and will be restored");
            return false;
        }
    }
    return true;
}

// Makes the block as a child of the zone and sets it up at once, so callers never hold one without
// its info and config.
Block& BlocksZone::CreateBlock(const Configuration::TemplateName& prefab, const Configuration::BlockInfo& info,
                               const Engine::Vector3& position, const Engine::Quaternion& rotation) {
    Engine::SceneObject& object = scene().Instantiate(prefab, position, rotation, &transform());
    auto* block = object.GetComponent<Block>();
    if (!block) {
        // Destroyed before the throw, so that no stray object is left in the zone.
        scene().Destroy(object);
        throw Engine::ArgumentException("The block template " + prefab + " of zone " + id + " has no Block");
    }
    block->Setup(info, *config);
    return *block;
}

void BlocksZone::SetupSavedZone(const SpawnerZoneSaveData& saved) {
    // RepairSavedCells works on this copy, and the caller's data stays as it was loaded.
    SpawnerZoneSaveData data = saved;
    RepairSavedCells(data, SpawnInfo(0, config->GenerationCellSize(), Center(), Width(), Height()));
    std::vector<std::pair<std::string, Engine::SceneObject*>> toPlace;
    for (const SpawnerZoneSavedObjectData& entry : data.objects) {
        auto kind = std::find_if(settings.spawnObjects.begin(), settings.spawnObjects.end(),
                                 [&](const SpawnObject& o) { return o.blockInfo->Id() == entry.infoID; });
        // Keeps an entry without a matching kind from being dereferenced below; it is skipped and
        // the others are still restored.
        if (kind == settings.spawnObjects.end()) {
            Engine::Log::Warning("Zone " + id + " has wrong block with " + entry.infoID + " info id");
            continue;
        }
        // The position is provisional: live blocks get theirs from PutInSavedPositions, after the
        // loop.
        Block& block = CreateBlock(GetBlockPrefab(*config, *kind), *kind->blockInfo, kNoCellPosition,
                                   Engine::IdentityRotation());
        block.SetId(entry.cellID);
        // An entry without a cell is a block that was waiting to respawn. It goes to the waiting
        // list with its saved timer and takes no place on the grid.
        if (entry.cellID.empty()) {
            destroyedObjects.push_back({entry.timer, &block, block.RespawnDelay()});
            continue;
        }
        toPlace.emplace_back(entry.cellID, &block.sceneObject());
        blocks.push_back(&block);
    }
    // Built after the loop because it needs the number of blocks that really take a cell.
    spawnInfo.emplace(static_cast<std::uint32_t>(toPlace.size()), config->GenerationCellSize(), Center(), Width(),
                      Height());
    ObjectsSpawner::PutInSavedPositions(*spawnInfo, toPlace, scene().GetRandom());

    // Comes after the loop, when every waiting block is in destroyedObjects.
    RestoreWaitingObjects();
}

void BlocksZone::SetupZoneWithRandom() {
    // The two lists run in parallel: weights[i] belongs to prefabs[i], so each push to one needs a
    // push to the other.
    std::vector<SpawnPrefab> prefabs;
    std::vector<std::int32_t> weights;
    for (const SpawnObject& kind : settings.spawnObjects) {
        // kind refers to the element in settings, not to a local copy, so the maker stays valid as
        // long as settings.spawnObjects is not changed.
        prefabs.emplace_back([this, &kind]() -> Engine::SceneObject& {
            return CreateBlock(GetBlockPrefab(*config, kind), *kind.blockInfo, kNoCellPosition,
                               Engine::IdentityRotation())
                .sceneObject();
        });
        weights.push_back(kind.weight);
    }
    // An entry without a maker stands for an empty cell. Kinds weighing 3 and 1 with a void of 4
    // give weights 3, 1, 4, so the void holds half of the total.
    if (settings.weightOfVoid > 0) {
        prefabs.emplace_back();
        weights.push_back(settings.weightOfVoid);
    }
    spawnInfo.emplace(std::move(prefabs), std::move(weights), config->GenerationCellSize(), Center(), Width(),
                      Height());
    blocks = ObjectsSpawner::GenerateObjects<Block>(*spawnInfo, scene().GetRandom());
}

// Picks the plain prefab for a kind without a hidden skin, or when the player's damage is above
// its full health: against 10 health points, damage 11 gives the plain one and 10 the hidden one.
// Without player stats a kind with a hidden skin stays hidden.
const Configuration::TemplateName& BlocksZone::GetBlockPrefab(const Configuration::BlocksConfig& blocksConfig,
                                                             const SpawnObject& spawnObject) const {
    const Configuration::BlockInfo& info = *spawnObject.blockInfo;
    if (info.HiddenSkin().empty()) return blocksConfig.BlockPrefab();
    if (playerStats && playerStats->Damage() > static_cast<float>(info.HealthPoints())) return blocksConfig.BlockPrefab();
    return blocksConfig.HiddenBlockPrefab();
}

// To be called once per block object: a second subscription would run the handler twice for one
// break and list the block twice for respawn.
void BlocksZone::Subscribe(Block& block) {
    block.OnDestroyed().Add(*this, [this](Block& broken) { OnBlockOnDestroyed(broken); });
}

// Runs inside the block's own Destroy, so the block is only switched off, not destroyed.
void BlocksZone::OnBlockOnDestroyed(Block& block) {
    block.SetActive(false);
    // Moved from the live list to the waiting one before SaveZone, which hands the live list to
    // Save.
    blocks.erase(std::remove(blocks.begin(), blocks.end(), &block), blocks.end());
    // Holds the moment of return, not the time left: broken at 100 with a delay of 30, the block
    // is due at 130.
    destroyedObjects.push_back({Now() + block.RespawnDelay(), &block, block.RespawnDelay()});
    WakeRespawnRoutine();
    SaveZone();
}

void BlocksZone::AddObjectToActiveObjects(Common::DamageableMapObject& obj, bool isPlayAnimationSpawn) {
    auto* block = dynamic_cast<Block*>(&obj);
    if (!block) return;
    auto* hidden = dynamic_cast<HiddenBlock*>(block);
    // Compares with the current hp, so the block's health must be restored before this call; at 0
    // hp any damage would pass.
    if (hidden && playerStats && playerStats->Damage() >= hidden->Hp()) {
        // Strong enough now: the kind is shown plainly from here on.
        Engine::Transform& at = hidden->transform();
        Block& plain = CreateBlock(config->BlockPrefab(), hidden->BlockInfo(), at.Position(), at.Rotation());
        // The new block takes over the id, and so the cell, of the one it replaces.
        plain.SetId(hidden->Id());
        scene().Destroy(hidden->sceneObject());
        // A new object has no listener yet; without this its break would never reach the zone.
        Subscribe(plain);
        if (isPlayAnimationSpawn) plain.AnimateSpawn();
        blocks.push_back(&plain);
        return;
    }
    if (isPlayAnimationSpawn) block->AnimateSpawn();
    blocks.push_back(block);
}

// The ids of the live blocks only, so the cells of waiting blocks are not excluded.
std::vector<std::string> BlocksZone::GetExcludedIds() const {
    std::vector<std::string> ids;
    ids.reserve(blocks.size());
    for (const Block* b : blocks) ids.push_back(b->Id());
    return ids;
}

// The earliest respawn of a block with gems that is not past yet. At 100, with gem blocks due at
// 95, 130 and 110, it gives 110; if the one due at 110 had no gems, it would give 130.
std::optional<float> BlocksZone::NextGemRespawn(float now) const {
    std::optional<float> next;
    for (const DestroyedObject& waiting : destroyedObjects) {
        auto* block = dynamic_cast<Block*>(waiting.object.Get());
        if (!block || waiting.time < now || block->BlockInfo().Loot().Gems == 0) continue;
        if (!next || waiting.time < *next) next = waiting.time;
    }
    return next;
}

void BlocksZone::UpdateUi() {
    // Both times are cleared first, so the early returns below leave no refresh pending.
    uiChangeRealTime = kNever;
    uiTickGameTime = kNever;
    if (!blocksZoneView) return;
    const float now = Now();
    const std::optional<float> next = NextGemRespawn(now);
    if (!next) {
        blocksZoneView->sceneObject().SetActive(false);
        return;
    }
    blocksZoneView->sceneObject().SetActive(true);
    const float left = *next - now;
    blocksZoneView->Setup(left);
    // The text shows whole seconds: it changes when the time left drops below the next
    // whole second. The view's own countdown, restarted by Setup, would tick a second on.
    uiChangeRealTime = left > 0 ? *next - std::floor(left) : -kNever;
    uiTickGameTime = scene().GetTime().TimeSinceStart() + 1;
}

// Brings the countdown up to date like UpdateUi, but leaves the view alone when it already shows
// the right thing. If a respawn is due but the view is hidden, or the reverse, it goes on to the
// full update.
void BlocksZone::RefreshUi() {
    if (!blocksZoneView) return;
    const float now = Now();
    const std::optional<float> next = NextGemRespawn(now);
    const bool shown = blocksZoneView->sceneObject().ActiveSelf();
    if (!next && !shown) {
        uiChangeRealTime = kNever;
        uiTickGameTime = kNever;
        return;
    }
    // Shown, with the text it would be set to, and well before the view's own tick: setting
    // the view again would change nothing anyone sees.
    if (next && shown) {
        const float left = *next - now;
        // The 0.25 is the margin before the view's own tick: with a tick at 51, scene time 50.5
        // passes (50.75) and 50.8 does not (51.05), so Setup restarts the view's countdown in
        // time.
        if (left > 0 && scene().GetTime().TimeSinceStart() + 0.25 < uiTickGameTime &&
            blocksZoneView->TimerText().GetText() == UI::Components::CountdownText(left)) {
            // Only the next text change is worked out anew; uiTickGameTime stays, as the view's
            // countdown was not restarted.
            uiChangeRealTime = *next - std::floor(left);
            return;
        }
    }
    UpdateUi();
}

void BlocksZone::SaveZone() const {
    // Save takes base-class pointers, so the list is copied into a vector of that type.
    std::vector<Common::DamageableMapObject*> objects(blocks.begin(), blocks.end());
    Save(objects);
}

void BlocksZone::OnTriggerEnter(Engine::Collider& other) {
    if (!IsPlayer(other)) return;
    // Set before the routine is woken and the callback runs, so both find the new state.
    playerIsInside = true;
    WakeRespawnRoutine();
    // The callback is optional, and calling an empty std::function would throw.
    if (onZoneChanged) onZoneChanged(id);
    SaveZone();
}

void BlocksZone::OnTriggerExit(Engine::Collider& other) {
    // An exit without a recorded entry is ignored, so the callback does not report leaving twice.
    if (!IsPlayer(other) || !playerIsInside) return;
    playerIsInside = false;
    WakeRespawnRoutine();
    if (onZoneChanged) onZoneChanged("");
}

}  // namespace Tessaloom::Gorvex::Gameplay::Spawners
