#pragma once
// A named value kept in the preference store, with a default until it is first set.
#include <charconv>
#include <functional>
#include <string>
#include <utility>

#include "engine/storage/PreferenceStore.h"

namespace Pellory::Internal {

template <class T>
class SaveableVariable {
public:
    SaveableVariable(Engine::IPreferenceStore& store, std::string name, T defaultValue)
        : store(store), name(std::move(name)), value(defaultValue) {
        if (auto text = store.Get(this->name)) {
            T parsed{};
            const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), parsed);
            // A stored text that is no number keeps the default rather than a half-read value.
            if (error == std::errc() && end == text->data() + text->size()) value = parsed;
        }
    }

    const std::string& Name() const { return name; }
    bool IsSet() const { return store.HasKey(name); }
    T Value() const { return value; }
    operator T() const { return value; }

    void SetValue(T newValue) {
        value = newValue;
        store.Set(name, std::to_string(value));
        if (onChanged) onChanged(value);
    }
    SaveableVariable& operator=(T newValue) {
        SetValue(newValue);
        return *this;
    }
    void SetOnChanged(std::function<void(T)> callback) { onChanged = std::move(callback); }

private:
    Engine::IPreferenceStore& store;
    std::string name;
    T value;
    std::function<void(T)> onChanged;
};

}  // namespace Pellory::Internal
