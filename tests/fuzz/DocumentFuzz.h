#pragma once
// One save document through the game's own load path (the store, the lenient read, the
// repairs), then the properties every loaded document must have: each field keeps its
// table's rule (a second repairing read of what was loaded finds nothing to mend), and the
// document stores and reads back strictly to the same text.
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "engine/storage/PreferenceStore.h"
#include "model/Loot.h"
#include "persistence/DocumentCodec.h"
#include "persistence/Persistence.h"

namespace FuzzSupport {

inline bool UsableAmount(double value) { return std::isfinite(value) && value >= 0; }

inline bool UsableLoot(const Tessaloom::Gorvex::Model::Loot& loot) {
    return UsableAmount(loot.Dollars) && UsableAmount(loot.Meat) && UsableAmount(loot.Coins) &&
           UsableAmount(loot.Gems);
}

// `check` sees each loaded document and calls Violated for a property it breaks.
template <class Document, class Check>
void FuzzDocument(std::string_view text, const std::string& key, Check&& check) {
    using Tessaloom::Gorvex::Model::Persistence;
    using Tessaloom::Gorvex::Serialization::DocumentCodec;
    QuietLog();
    Engine::MemoryPreferenceStore store;
    Persistence::SetStore(&store);
    store.Set(key, text);
    std::optional<Document> loaded;
    Tessaloom::Gorvex::Model::RepairContext context;
    context.startingStats = [] {
        Tessaloom::Gorvex::Model::PlayerStats stats;
        stats.SetMaxHp(100);
        stats.SetBackpackSize(20);
        return stats;
    };
    if (Persistence::TryLoadObj(loaded, key, context)) {
        check(*loaded);
        const std::string written = DocumentCodec<Document>::Write(*loaded);
        Document again{};
        DocumentCodec<Document>::Read(written, again);  // strict: a failure escapes as a crash
        if (DocumentCodec<Document>::Write(again) != written) Violated("a loaded document reads back differently");
        std::vector<std::string> repairs;
        Document mended{};
        DocumentCodec<Document>::ReadRepaired(written, mended, repairs, context);
        if (!repairs.empty()) Violated("a loaded document breaks its field rules: " + repairs.front());
    } else if (!text.empty() && store.Get(key + Persistence::UNREADABLE_SUFFIX) != std::string(text)) {
        Violated("an unreadable document is not kept aside");
    }
    Persistence::SetStore(nullptr);
}

}  // namespace FuzzSupport
