/*
 * Holds stored documents as text in a queue in front of the preference store and moves them there
 * in transactions. A write enters the queue and is flushed at once, unless a batch is open, in
 * which case closing the outermost batch flushes it. Reads look in the queue first, so callers see
 * their own writes even while the store refuses them. The queue, the batch depth and the failure
 * flag are file-level state without locks, shared by the static functions and the adapter that
 * presents the queue as a store.
 */
#include "persistence/Persistence.h"

#include <map>

#include "engine/core/Log.h"
#include "model/Player.h"
#include "model/Records.h"
#include "model/GameTime.h"
#include "utils/TypeName.h"

namespace Tessaloom::Gorvex::Model {

namespace {

Engine::IPreferenceStore* store = nullptr;
// Only the game thread saves.
std::chrono::nanoseconds savingTime{0};
// Writes not yet in the store, by key, and the batches open around them.
std::map<std::string, std::string, std::less<>> queued;
int openBatches = 0;
// Set by the first refused flush and cleared by a successful one or a change of store, so logs and
// events mark transitions, not attempts.
bool failing = false;

Engine::Event<bool>& StateChanged() {
    static Engine::Event<bool> event;
    return event;
}

}  // namespace

const std::vector<std::pair<std::type_index, std::string>>& Persistence::TypeToKey() {
    static const std::vector<std::pair<std::type_index, std::string>> table{
        {typeid(Player), PLAYER_DATA_KEY},
        {typeid(CharacterStatus), CHARACTER_STATUS_DATA_KEY},
        {typeid(Gameplay::GameTimeData), GAME_TIME_DATA_KEY},
        {typeid(SettingsData), SETTINGS_DATA_KEY},
    };
    return table;
}

void Persistence::SetStore(Engine::IPreferenceStore* value) {
    if (value == store) return;
    // The queue belongs to the store it was meant for: one last try, then it goes.
    Flush();
    // Runs whether or not the flush succeeded, so nothing queued for the old store can reach the
    // new one.
    queued.clear();
    store = value;
    if (failing) {
        failing = false;
        StateChanged().Invoke(false);
    }
}

Persistence::Batch::Batch() { ++openBatches; }

// With two nested batches the inner close takes the depth from 2 to 1 and writes nothing; the
// outer one reaches 0 and flushes.
Persistence::Batch::~Batch() {
    if (--openBatches == 0) Flush();
}

void Persistence::Queue(std::string key, std::string text) {
    // A later text for the same key replaces the waiting one, so two saves of one document in a
    // batch reach the store as one entry.
    queued.insert_or_assign(std::move(key), std::move(text));
    if (openBatches == 0) Flush();
}

std::optional<std::string> Persistence::Text(const std::string& key) {
    if (auto it = queued.find(key); it != queued.end()) return it->second;
    return Store().Get(key);
}

bool Persistence::Flush() {
    if (queued.empty()) return true;
    if (!store) return false;
    // A copy, so the queue is still whole if the store throws.
    const Engine::PreferenceEntries entries(queued.begin(), queued.end());
    try {
        store->SetAll(entries);
    } catch (const Engine::StorageException& e) {
        // Three refused saves in a row give one error line and one event.
        if (!failing) {
            failing = true;
            Engine::Log::Error(std::string("Saving failed (") + e.what() +
                               "); the game keeps its progress and tries again with the next save");
            StateChanged().Invoke(true);
        }
        return false;
    }
    // Emptied only after SetAll has returned, and before the event, so a handler already sees no
    // waiting writes.
    queued.clear();
    if (failing) {
        failing = false;
        Engine::Log::Warning("Saving works again; the progress is stored");
        StateChanged().Invoke(false);
    }
    return true;
}

bool Persistence::SavingFails() { return failing; }

Engine::Event<bool>& Persistence::SavingStateChanged() { return StateChanged(); }

std::size_t Persistence::QueuedWrites() { return queued.size(); }

std::chrono::nanoseconds Persistence::SavingTime() { return savingTime; }

void Persistence::AddSavingTime(std::chrono::steady_clock::duration spent) {
    savingTime += std::chrono::duration_cast<std::chrono::nanoseconds>(spent);
}

bool Persistence::HasStore() { return store != nullptr; }

Engine::IPreferenceStore& Persistence::Store() {
    if (!store) throw Engine::InvalidOperationException("No preference store is open.");
    return *store;
}

// An explicit key wins even for a type that has a fixed one.
std::string Persistence::KeyOf(const std::type_info& type, std::string_view key) {
    if (!key.empty()) return std::string(key);
    for (const auto& [entry, fixedKey] : TypeToKey())
        if (entry == std::type_index(type)) return fixedKey;
    const std::string param = "<color=red>Type key" + Utils::FullTypeName(type) + " not have in TypeToKey</color>";
    throw Engine::ArgumentOutOfRangeException(param, param);
}

namespace {

class QueueStore final : public Engine::IPreferenceStore {
public:
    std::optional<std::string> Get(std::string_view key) const override { return Persistence::Text(std::string(key)); }
    bool HasKey(std::string_view key) const override { return Get(key).has_value(); }
    void Set(std::string_view key, std::string_view value) override {
        Persistence::Queue(std::string(key), std::string(value));
    }
    void SetAll(const Engine::PreferenceEntries& entries) override {
        // Holds back the flush that each Queue call would make, so the entries go in one
        // transaction, or with an outer batch if one is open.
        Persistence::Batch batch;
        for (const auto& [key, value] : entries) Persistence::Queue(key, value);
    }
    // What is stored with what waits to be.
    Engine::PreferenceEntries Entries() const override {
        std::map<std::string, std::string, std::less<>> all;
        for (auto& [key, value] : Persistence::Store().Entries()) all.insert_or_assign(std::move(key), std::move(value));
        // Laid over the stored entries second, so a waiting text hides the older stored one under
        // the same key.
        for (const auto& [key, value] : queued) all.insert_or_assign(key, value);
        return {all.begin(), all.end()};
    }
    void RequestCheckpoint() override { Persistence::Store().RequestCheckpoint(); }
};

}  // namespace

Engine::IPreferenceStore& Persistence::QueuedStore() {
    // Keeps no state and looks up the current store on each call, so a held reference stays valid
    // across SetStore.
    static QueueStore store;
    return store;
}

void Persistence::LogRepair(const std::string& key, const std::string& repair) {
    Engine::Log::Warning("The stored document \"" + key + "\" is repaired: " + repair);
}

void Persistence::KeepUnreadable(const std::string& key, const std::string& text, const std::string& reason) {
    // Each unreadable text under a name of its own: a kept text is never overwritten.
    std::string copyKey = key + UNREADABLE_SUFFIX;
    // Text also sees queued copies, so two kept within one open batch get different names:
    // ".unreadable", then ".unreadable.2".
    for (int n = 2; Text(copyKey).has_value(); ++n) copyKey = key + UNREADABLE_SUFFIX + "." + std::to_string(n);
    Engine::Log::Error("The stored document \"" + key + "\" cannot be read (" + reason + "); it is kept under \"" +
                       copyKey + "\" and the game goes on without it");
    Queue(copyKey, text);
}

}  // namespace Tessaloom::Gorvex::Model
