// The player document.
#include "DocumentFuzz.h"
#include "model/Player.h"

using Tessaloom::Gorvex::Model::Player;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The document is taken by mutable reference, and FuzzDocument writes it only after this check
    // returns. Whatever the migration below changes is therefore part of the text that must read
    // back the same.
    FuzzSupport::FuzzDocument<Player>(FuzzSupport::Text(data, size), "PlayerData", [](Player& p) {
        using FuzzSupport::UsableLoot;
        if (!UsableLoot(p.Resources()) || !UsableLoot(p.TotalResources())) FuzzSupport::Violated("resources");
        for (const auto& loot : p.LastMinedResources())
            if (!UsableLoot(loot)) FuzzSupport::Violated("lastMinedResources");
        if (p.TutorialStep() < 0 || p.PurchasesCount() < 0 || !FuzzSupport::UsableAmount(p.DeathCount()))
            FuzzSupport::Violated("counts");
        // Read as a number so that a value outside the enumeration is noticed; 0 to 4 are
        // accepted.
        const auto group = static_cast<std::int32_t>(p.AbTestGroup());
        if (group < 0 || group > 4) FuzzSupport::Violated("abTestGroup");
        // Only finiteness is required here, so a negative opening time passes.
        if (!std::isfinite(p.GiftRewardedDTO().TimeOpen())) FuzzSupport::Violated("giftRewardedDTO.timeOpen");
        // The migration of the obsolete balance may not overflow.
        p.CheckObsoleteHardMoney();
        (void)p.HardMoney();
        (void)p.Resources().ToString();
    });
    return 0;
}
