#pragma once
// The developer options' values that the live game reads: the multiplier of every backpack
// upload, and the lifetime totals handed over after every upload for the panel to show. They
// always exist, in every run; the options that act on a running game (ui/debug/SROptions.h)
// stand above everything they act on and keep these here.
#include <string_view>

#include "engine/scene/Event.h"
#include "model/Loot.h"

namespace Tessaloom::Gorvex::Utils {

class DebugOptionValues {
public:
    // The process-wide instance, made on first use.
    static DebugOptionValues& Current();

    // Lifetime dollars, meat and coins for display.
    void SetTotalResources(const Model::Loot& totalResources);
    double TotalCash() const { return totalCash; }
    double TotalMeat() const { return totalMeat; }
    double TotalCoins() const { return totalCoins; }

    float UploadBackpackMultiplexer() const { return uploadBackpackMultiplexer; }
    void SetUploadBackpackMultiplexer(float value);

    // Raised with a property's name whenever the panel should redraw it.
    Engine::Event<std::string_view>& PropertyChanged() { return propertyChanged; }
    void OnPropertyChanged(std::string_view propertyName) { propertyChanged.Invoke(propertyName); }

private:
    DebugOptionValues() = default;

    double totalCash = 0;
    double totalMeat = 0;
    double totalCoins = 0;
    float uploadBackpackMultiplexer = 1;
    Engine::Event<std::string_view> propertyChanged;
};

}  // namespace Tessaloom::Gorvex::Utils
