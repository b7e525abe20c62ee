#pragma once
// The attack model shared by the avatar, monsters and blocks: what can be attacked,
// what a broken object gives, and where a spawned object sits on its zone's grid.
#include <cstdint>
#include <string>

#include "model/Loot.h"

namespace Engine {
class Transform;
}

namespace Tessaloom::Gorvex::Gameplay::Common {

class IDamageableObject {
public:
    virtual ~IDamageableObject() = default;

    // The object's transform while it is alive; null once its health is at or below 0,
    // so a dead object drops out of every target query at the next pruning.
    virtual Engine::Transform* Transform() = 0;
    virtual float Hp() const = 0;
    virtual void Hit(float damage) = 0;
    // The registry group of the object: avatar 0, monsters 1, blocks 2.
    virtual std::int32_t Priority() const = 0;
    virtual void AttackStarted() = 0;
    virtual void AttackEnded() = 0;
    // `param` is the attacker's remaining backpack capacity.
    virtual bool IsSuitableForAttack(float param) = 0;
    virtual void AddObserver(IDamageableObject& observer) = 0;
    virtual void RemoveObserver(IDamageableObject& observer) = 0;
};

class ILootObject {
public:
    virtual ~ILootObject() = default;
    virtual Model::Loot Loot() const = 0;
    // Backpack weight units.
    virtual std::int32_t Weight() const = 0;
};

class ISaveObject {
public:
    virtual ~ISaveObject() = default;
    // The spawn-grid cell the object occupies ("column_row"), or empty while it waits to respawn.
    virtual const std::string& Id() const = 0;
    virtual void SetId(std::string value) = 0;
};

}  // namespace Tessaloom::Gorvex::Gameplay::Common
