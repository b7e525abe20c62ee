#pragma once
// A preference store for tests: over a memory store the test keeps (so a second launch finds
// the first's saves) or over one of its own, counting the writes of each key.
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/storage/PreferenceStore.h"

namespace TestSupport {

class StoreView final : public Engine::IPreferenceStore {
public:
    StoreView() : inner(owned) {}
    explicit StoreView(Engine::MemoryPreferenceStore& kept) : inner(kept) {}

    std::optional<std::string> Get(std::string_view key) const override { return inner.Get(key); }
    bool HasKey(std::string_view key) const override { return inner.HasKey(key); }
    void Set(std::string_view key, std::string_view value) override {
        ++writes[std::string(key)];
        inner.Set(key, value);
    }
    Engine::PreferenceEntries Entries() const override { return inner.Entries(); }
    Engine::MemoryPreferenceStore& Inner() { return inner; }

    std::map<std::string, int> writes;

private:
    Engine::MemoryPreferenceStore owned;
    Engine::MemoryPreferenceStore& inner;
};

}  // namespace TestSupport
