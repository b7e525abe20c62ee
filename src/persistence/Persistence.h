#pragma once
// Typed documents in the preference store: one JSON document per key.
//
// Writes go through a queue: a write made while a batch is open waits for the outermost
// batch to close, and then every waiting write reaches the store in one transaction, so a
// change that writes several documents (an upgrade and its payment) is stored whole or not
// at all. A write that the store refuses (a full disk, a read-only folder) stays queued, the
// game goes on with what it holds in memory, and the queue is tried again, whole, with the
// next write: the store only ever holds the state after some whole change.
#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/scene/Event.h"
#include "engine/storage/PreferenceStore.h"
#include "model/DocumentRepair.h"
#include "persistence/DocumentCodec.h"

namespace Tessaloom::Gorvex::Model {

class Persistence {
public:
    Persistence() = delete;

    static constexpr const char* PLAYER_DATA_KEY = "PlayerData";
    static constexpr const char* CHARACTER_STATUS_DATA_KEY = "CharacterStatus";
    static constexpr const char* GAME_TIME_DATA_KEY = "GameTime";
    static constexpr const char* SETTINGS_DATA_KEY = "SettingsData";
    // Suffix of the key under which an unreadable document is kept; a second one is kept
    // under "<key>.unreadable.2", and so on.
    static constexpr const char* UNREADABLE_SUFFIX = ".unreadable";

    // The document types with a fixed key, in order: Player, CharacterStatus, GameTimeData, SettingsData.
    static const std::vector<std::pair<std::type_index, std::string>>& TypeToKey();

    // The store every operation uses; not owned, it must outlive its use. Null detaches.
    static void SetStore(Engine::IPreferenceStore* store);
    // Raises InvalidOperationException when no store is set.
    static Engine::IPreferenceStore& Store();
    static bool HasStore();

    // `key` when it is not empty, else the type's fixed key; a type without one raises
    // ArgumentOutOfRangeException.
    template <class T>
    static std::string GetKey(std::string_view key = {}) {
        return KeyOf(typeid(T), key);
    }

    template <class T>
    static bool HasKey(std::string_view key = {}) {
        return Text(GetKey<T>(key)).has_value();
    }

    // The text under the key: a queued write if there is one, else the store's.
    static std::optional<std::string> Text(const std::string& key);

    // Writes made while one is open reach the store together when the outermost one closes.
    // The controller opens one around each change that writes more than one document.
    class Batch {
    public:
        Batch();
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
    };

    // Sends every queued write to the store in one transaction; false when nothing is open
    // to write to or the store refused (the writes stay queued). Logs the first failure and
    // each change between failing and working.
    static bool Flush();
    // Whether the last attempt to store the queue failed.
    static bool SavingFails();
    // Raised with true when saving starts failing, with false when it works again.
    static Engine::Event<bool>& SavingStateChanged();
    // Writes waiting for the store.
    static std::size_t QueuedWrites();

    // The stored document, or a new one (stored at once) when none is stored or the stored
    // text cannot be read (that text is kept under "<key>.unreadable").
    template <class T>
    static T LoadObj(std::string_view key = {}, const RepairContext& context = {}) {
        const std::string k = GetKey<T>(key);
        const std::string text = Text(k).value_or(std::string());
        if (!text.empty()) {
            T document{};
            if (Read(k, text, document, context)) return document;
        }
        T fresh{};
        SaveObj(fresh, k);
        return fresh;
    }

    // The stored document in `obj` and true; nothing and false when none is stored or the
    // stored text cannot be read (kept under "<key>.unreadable").
    template <class T>
    static bool TryLoadObj(std::optional<T>& obj, std::string_view key = {}, const RepairContext& context = {}) {
        const std::string k = GetKey<T>(key);
        const std::string text = Text(k).value_or(std::string());
        obj.reset();
        if (text.empty()) return false;
        T document{};
        if (!Read(k, text, document, context)) return false;
        obj.emplace(std::move(document));
        return true;
    }

    template <class T>
    static void SaveObj(const T& obj, std::string_view key = {}) {
        const auto start = std::chrono::steady_clock::now();
        Queue(GetKey<T>(key), Serialization::DocumentCodec<T>::Write(obj));
        AddSavingTime(std::chrono::steady_clock::now() - start);
    }

    // Time spent writing documents (encoding and storing) since the process started: what
    // saving costs a frame is the difference across it.
    static std::chrono::nanoseconds SavingTime();

    // One warning line per repaired field, naming the document.
    static void LogRepair(const std::string& key, const std::string& repair);

    // Queues a text under the key; written at once unless a batch is open.
    static void Queue(std::string key, std::string text);

    // The store as seen through the queue, for the values kept beside the documents (the
    // publisher's counters, the scheduled notifications): their writes go with the queue,
    // so a store that refuses them is told once and tried again like the documents.
    static Engine::IPreferenceStore& QueuedStore();

private:
    static std::string KeyOf(const std::type_info& type, std::string_view key);
    static void AddSavingTime(std::chrono::steady_clock::duration spent);

    template <class T>
    static bool Read(const std::string& key, const std::string& text, T& document, const RepairContext& context) {
        try {
            // Damage the document survives is repaired field by field and logged.
            std::vector<std::string> repairs;
            Serialization::DocumentCodec<T>::ReadRepaired(text, document, repairs, context);
            for (const std::string& repair : repairs) LogRepair(key, repair);
            // Stored repaired at once, so that the damage is met (and logged) only once.
            if (!repairs.empty()) SaveObj(document, key);
            return true;
        } catch (const Serialization::DocumentFormatError& e) {
            KeepUnreadable(key, text, e.what());
            return false;
        }
    }

    // Logs the failure and copies the text aside, so that the game goes on without the
    // document and nothing of it is lost.
    static void KeepUnreadable(const std::string& key, const std::string& text, const std::string& reason);
};

}  // namespace Tessaloom::Gorvex::Model
