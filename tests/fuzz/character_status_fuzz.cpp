// The avatar's status document.
#include "DocumentFuzz.h"
#include "model/Records.h"

using Tessaloom::Gorvex::Model::CharacterStatus;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzSupport::FuzzDocument<CharacterStatus>(FuzzSupport::Text(data, size), "CharacterStatus",
                                               [](const CharacterStatus& s) {
        // The coordinates must be finite, but hp is only barred from being NaN: an infinite hp
        // passes this check. The weight in the backpack may be zero, not negative.
        if (!std::isfinite(s.X()) || !std::isfinite(s.Z()) || std::isnan(s.Hp())) FuzzSupport::Violated("position or hp");
        if (!FuzzSupport::UsableLoot(s.Backpack().Loot()) || s.Backpack().Weight() < 0) FuzzSupport::Violated("backpack");
    });
    return 0;
}
