/*
 * Tracks damageable bodies inside a trigger sphere and finds those nearest to a position. Trigger
 * events add and remove entries in damageableObjects, which is ordered by priority and keeps each
 * group in order of entry. Dead or destroyed objects are dropped later by Prune, which the sorted
 * queries reach through GetTargetsCount. Awake must run before Setup, because it finds or adds the
 * sphere. Sorted results live in buffers that the next query overwrites, so a returned span or
 * vector should not be kept.
 */
#include "gameplay/common/ObjectDetector.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/Collider.h"
#include "engine/core/Log.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace Tessaloom::Gorvex::Gameplay::Common {

namespace {
constexpr const char* kDamageableLayerName = "Damageable";

// Squared distances sort in the same order as real ones and save the square root.
float DistanceSq(const Engine::Vector3& a, const Engine::Vector3& b) {
    const Engine::Vector3 d = a - b;
    return glm::dot(d, d);
}
}  // namespace

void ObjectDetector::Awake() {
    damageableLayer = scene().LayerFromName(kDamageableLayerName);
    sphereCollider = sceneObject().GetComponent<Engine::SphereCollider>();
    if (!sphereCollider) sphereCollider = &sceneObject().AddComponent<Engine::SphereCollider>();
    sphereCollider->SetIsTrigger(true);
}

void ObjectDetector::Setup(float radiusDetecting) {
    if (!sphereCollider) throw Engine::InvalidOperationException("The detector is set up before it woke.");
    sphereCollider->SetRadius(radiusDetecting);
}

void ObjectDetector::SetupPriority(std::int32_t minPriority, std::int32_t maxPriority) {
    minPriorityForTrigger = minPriority;
    maxPriorityForTrigger = maxPriority;
}

IDamageableObject* ObjectDetector::FindDamageable(Engine::Collider& other) const {
    // Other detection volumes are not bodies: an attacker's own detector sphere must not
    // register it (or end its registration) while its body is elsewhere.
    if (other.IsTrigger()) return nullptr;
    Engine::RigidBody* body = other.AttachedRigidBody();
    if (!body) return nullptr;
    Engine::SceneObject& object = body->sceneObject();
    if (object.Layer() != damageableLayer) return nullptr;
    auto* damageable = object.GetComponent<IDamageableObject>();
    if (!damageable) Engine::Log::Warning("There is no IDamageableObject on " + object.Name());
    return damageable;
}

void ObjectDetector::OnTriggerEnter(Engine::Collider& other) {
    IDamageableObject* damageable = FindDamageable(other);
    if (!damageable) return;
    const std::int32_t priority = damageable->Priority();
    // Both bounds are inclusive and are checked on entry alone: changing them later does not
    // remove objects already registered.
    if (priority < minPriorityForTrigger || priority > maxPriorityForTrigger) return;
    auto& group = damageableObjects[priority];
    // An address match is not enough, because the entry of a destroyed object can hold the address
    // that a new one now occupies; the ref tells them apart.
    for (const Entry& e : group)
        if (e.object == damageable && e.ref) return;
    group.push_back({Engine::Ref<IDamageableObject>(damageable), damageable});
}

void ObjectDetector::OnTriggerExit(Engine::Collider& other) {
    IDamageableObject* damageable = FindDamageable(other);
    if (!damageable) return;
    auto it = damageableObjects.find(damageable->Priority());
    if (it == damageableObjects.end()) return;
    auto& group = it->second;
    auto found = std::find_if(group.begin(), group.end(), [&](const Entry& e) { return e.object == damageable; });
    if (found != group.end()) group.erase(found);
}

void ObjectDetector::Prune() {
    for (auto& [priority, group] : damageableObjects) {
        // Walking backwards keeps the indices still to be visited valid after an erase.
        for (std::size_t i = group.size(); i-- > 0;) {
            Entry& e = group[i];
            // The ref has to be checked first, since the raw pointer may dangle once the object is
            // destroyed.
            if (e.ref && e.object->Transform() != nullptr) continue;
            group.erase(group.begin() + static_cast<std::ptrdiff_t>(i));
            // Set when an entry is dropped as dead or destroyed, not when an object leaves the
            // sphere.
            hasBeenFirstBlood = true;
        }
    }
}

int ObjectDetector::GetTargetsCount() {
    Prune();
    std::size_t count = 0;
    for (const auto& [priority, group] : damageableObjects) count += group.size();
    return static_cast<int>(count);
}

// This query does not prune, so it answers from the lists as the last trigger event or Prune left
// them.
bool ObjectDetector::IsThereAnyTarget(std::int32_t minPriority, std::int32_t maxPriority) const {
    for (auto it = damageableObjects.lower_bound(minPriority); it != damageableObjects.end() && it->first <= maxPriority;
         ++it)
        if (!it->second.empty()) return true;
    return false;
}

std::optional<std::span<const ObjectDetector::PriorityObjects>> ObjectDetector::GetSortedNearestObjects(
    const Engine::Vector3& position, std::int32_t minPriority, std::int32_t maxPriority) {
    // The count prunes first, which is why Transform() can be dereferenced below without a null
    // check. It covers all groups: nullopt means nothing is registered, while targets solely
    // outside the priority range give an empty span.
    if (GetTargetsCount() == 0) return std::nullopt;
    sortedCount = 0;
    for (auto it = damageableObjects.lower_bound(minPriority); it != damageableObjects.end() && it->first <= maxPriority;
         ++it) {
        const auto& group = it->second;
        if (group.empty()) continue;
        sortKeys.clear();
        for (std::size_t i = 0; i < group.size(); ++i) {
            IDamageableObject* object = group[i].object;
            sortKeys.push_back({DistanceSq(object->Transform()->Position(), position), static_cast<std::uint32_t>(i), object});
        }
        // The entry order breaks ties, which makes the unstable sort stable without a buffer.
        std::sort(sortKeys.begin(), sortKeys.end(), [](const SortKey& a, const SortKey& b) {
            // Squared distances 9, 4, 9 in entry order come out as the second, first and third
            // object.
            return a.distanceSq != b.distanceSq ? a.distanceSq < b.distanceSq : a.order < b.order;
        });
        // Slots from earlier calls are reused with their vectors' storage, so the buffer may be
        // longer than the result; sortedCount marks the valid part.
        if (sortedCount == tempPriorityNearestObjects.size()) tempPriorityNearestObjects.emplace_back();
        PriorityObjects& slot = tempPriorityNearestObjects[sortedCount++];
        slot.priority = it->first;
        slot.objects.clear();
        for (const SortKey& key : sortKeys) slot.objects.push_back(key.object);
    }
    return std::span<const PriorityObjects>(tempPriorityNearestObjects.data(), sortedCount);
}

std::optional<ObjectDetector::NearestTarget> ObjectDetector::GetNearestTargetWithDistance(
    const Engine::Vector3& position, float maxRadius, std::int32_t minPriority, std::int32_t maxPriority) {
    auto sorted = GetSortedNearestObjects(position, minPriority, maxPriority);
    // Empty groups are skipped while sorting, so a non-empty span guarantees that its first group
    // has a front object.
    if (!sorted || sorted->empty()) return std::nullopt;
    // Only the lowest qualifying group counts, even when a higher one has a nearer object.
    IDamageableObject* candidate = sorted->front().objects.front();
    const float distance = glm::length(candidate->Transform()->Position() - position);
    // With a radius of 5, a priority 1 object at distance 8 gives no target even if a priority 2
    // object stands at 3.
    if (distance > maxRadius) return std::nullopt;
    return NearestTarget{candidate, distance};
}

const std::vector<IDamageableObject*>& ObjectDetector::GetNearestTargets(const Engine::Vector3& position,
                                                                         float maxDistance, std::int32_t minPriority,
                                                                         std::int32_t maxPriority) {
    tempNearestObjects.clear();
    auto sorted = GetSortedNearestObjects(position, minPriority, maxPriority);
    if (!sorted) return tempNearestObjects;
    for (const PriorityObjects& group : *sorted) {
        for (IDamageableObject* object : group.objects) {
            // The group is sorted by distance, so the first object too far away ends it: with a
            // limit of 5, distances 2, 4, 7 yield the first two. The next group is still searched,
            // so the result is ordered by priority first and by distance within each group.
            if (glm::length(object->Transform()->Position() - position) > maxDistance) break;
            tempNearestObjects.push_back(object);
        }
    }
    return tempNearestObjects;
}

}  // namespace Tessaloom::Gorvex::Gameplay::Common
