#pragma once
// The player's wallet as most of the game sees it.
#include <cstdint>

#include "engine/scene/Event.h"
#include "model/Loot.h"

namespace Tessaloom::Gorvex::Model {

class IPlayerResources {
public:
    virtual ~IPlayerResources() = default;

    virtual Loot Resources() const = 0;
    virtual void SetResources(const Loot& value) = 0;
    // Gems as a whole number.
    virtual std::int32_t HardMoney() const = 0;
    virtual void SetHardMoney(std::int32_t value) = 0;
    // Lifetime gems bought with real money.
    virtual std::int32_t BoughtHardMoney() const = 0;
    virtual void SetBoughtHardMoney(std::int32_t value) = 0;
    virtual Loot TotalResources() const = 0;
    virtual bool IsPayingUser() const = 0;
    virtual void SetIsPayingUser(bool value) = 0;
    virtual std::int32_t PurchasesCount() const = 0;
    virtual void SetPurchasesCount(std::int32_t value) = 0;

    // Raised with the new wallet after it is stored.
    virtual Engine::Event<Loot>& ResourcesChanged() = 0;
    // Raised with the new gem count after it is stored.
    virtual Engine::Event<std::int32_t>& HardMoneyChanged() = 0;
};

}  // namespace Tessaloom::Gorvex::Model
