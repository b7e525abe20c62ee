#pragma once
// Something an object detector admits, with nothing behind it but its priority (a block or
// a monster to the detector): the benchmarks measure the detector, not what it finds.
#include <cstdint>

#include "engine/scene/Scene.h"
#include "gameplay/common/IDamageableObject.h"

namespace BenchSupport {

class DetectorTarget : public Engine::Component, public Tessaloom::Gorvex::Gameplay::Common::IDamageableObject {
public:
    explicit DetectorTarget(std::int32_t priority) : priority(priority) {}
    Engine::Transform* Transform() override { return &transform(); }
    float Hp() const override { return 1; }
    void Hit(float) override {}
    std::int32_t Priority() const override { return priority; }
    void AttackStarted() override {}
    void AttackEnded() override {}
    bool IsSuitableForAttack(float) override { return true; }
    void AddObserver(IDamageableObject&) override {}
    void RemoveObserver(IDamageableObject&) override {}

private:
    std::int32_t priority;
};

}  // namespace BenchSupport
