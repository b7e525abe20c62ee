#pragma once
// A sphere trigger volume that keeps a registry of the attackable objects inside it,
// grouped by priority, and answers nearest-target queries. Query results live in two
// lists owned by the detector and reused on every call: consume a result before the
// next query on the same detector.
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <span>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/core/Math.h"
#include "engine/scene/Object.h"
#include "gameplay/common/IDamageableObject.h"

namespace Engine {
class SphereCollider;
}

namespace Tessaloom::Gorvex::Gameplay::Common {

class ObjectDetector final : public Engine::Component {
public:
    // One above the 32-bit minimum, as the admission window's default lower end.
    static constexpr std::int32_t kMinPriority = -std::numeric_limits<std::int32_t>::max();
    static constexpr std::int32_t kMaxPriority = std::numeric_limits<std::int32_t>::max();

    struct PriorityObjects {
        std::int32_t priority = 0;
        std::vector<IDamageableObject*> objects;  // nearest first; equal distances in order of entry
    };
    struct NearestTarget {
        IDamageableObject* target = nullptr;
        float distance = 0;
    };

    void Awake() override;
    void OnTriggerEnter(Engine::Collider& other) override;
    void OnTriggerExit(Engine::Collider& other) override;

    void Setup(float radiusDetecting);
    // Affects later admissions only.
    void SetupPriority(std::int32_t minPriority, std::int32_t maxPriority);
    bool HasBeenFirstBlood() const { return hasBeenFirstBlood; }

    // Prunes the dead and destroyed, then counts every registered object.
    int GetTargetsCount();
    // Whether a group in [min, max] is non-empty; does not prune, so it may count the
    // freshly dead: a hint only.
    bool IsThereAnyTarget(std::int32_t minPriority, std::int32_t maxPriority) const;
    // None when nothing is registered; otherwise the qualifying groups in ascending priority.
    std::optional<std::span<const PriorityObjects>> GetSortedNearestObjects(const Engine::Vector3& position,
                                                                           std::int32_t minPriority,
                                                                           std::int32_t maxPriority);
    // The nearest object of the lowest qualifying group, when it lies within maxRadius.
    std::optional<NearestTarget> GetNearestTargetWithDistance(const Engine::Vector3& position, float maxRadius,
                                                              std::int32_t minPriority, std::int32_t maxPriority);
    // Every group's objects within maxDistance, group by group, nearest first.
    const std::vector<IDamageableObject*>& GetNearestTargets(const Engine::Vector3& position, float maxDistance,
                                                            std::int32_t minPriority, std::int32_t maxPriority);

    Engine::SphereCollider* SphereCollider() const { return sphereCollider; }

private:
    struct Entry {
        Engine::Ref<IDamageableObject> ref;  // reads false once the engine destroyed the object
        IDamageableObject* object = nullptr;
    };
    struct SortKey {
        float distanceSq;
        std::uint32_t order;
        IDamageableObject* object;
    };

    // Steps 1 to 3 of admission and leaving; null when the collider is to be ignored.
    IDamageableObject* FindDamageable(Engine::Collider& other) const;
    void Prune();

    Engine::SphereCollider* sphereCollider = nullptr;
    int damageableLayer = 0;
    bool hasBeenFirstBlood = false;
    std::int32_t minPriorityForTrigger = kMinPriority;
    std::int32_t maxPriorityForTrigger = kMaxPriority;
    std::map<std::int32_t, std::vector<Entry>> damageableObjects;
    std::vector<PriorityObjects> tempPriorityNearestObjects;  // the first `sortedCount` are this query's
    std::size_t sortedCount = 0;
    std::vector<IDamageableObject*> tempNearestObjects;
    std::vector<SortKey> sortKeys;
};

}  // namespace Tessaloom::Gorvex::Gameplay::Common
