/*
 * Stores new values before raising the change events, so a listener that reads back during the
 * first of the three totals' events already finds all of them up to date.
 */
#include "meta/DebugOptionValues.h"

namespace Tessaloom::Gorvex::Utils {

DebugOptionValues& DebugOptionValues::Current() {
    static DebugOptionValues current;
    return current;
}

void DebugOptionValues::SetTotalResources(const Model::Loot& totalResources) {
    totalCash = totalResources.Dollars;
    totalMeat = totalResources.Meat;
    totalCoins = totalResources.Coins;
    OnPropertyChanged("TotalCash");
    OnPropertyChanged("TotalMeat");
    OnPropertyChanged("TotalCoins");
}

void DebugOptionValues::SetUploadBackpackMultiplexer(float value) {
    uploadBackpackMultiplexer = value;
    OnPropertyChanged("UploadBackpackMultiplexer");
}

}  // namespace Tessaloom::Gorvex::Utils
