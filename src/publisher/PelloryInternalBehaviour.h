#pragma once
// The publisher's service layer: one root-level object for the whole run that loads the
// publisher settings and starts, in order, the basic settings, the tracking authorization,
// the analytics services and the daily notifications. The game itself never depends on it.
#include <memory>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Routine.h"
#include "publisher/PellorySettings.h"
#include "services/ServiceSettings.h"

namespace Engine {
class IPreferenceStore;
class Scene;
}  // namespace Engine

namespace Pellory::Internal {

class PelloryInternalBehaviour final : public Engine::Component {
public:
    PelloryInternalBehaviour(Engine::IPreferenceStore& store, Services::ServiceSettings serviceSettings);

    static PelloryInternalBehaviour* Instance() { return instance.Get(); }
    const PellorySettings* GetSettings() const { return pellorySettings.get(); }
    // True once the start routine has run to its end.
    bool Started() const { return started; }

    void Awake() override;
    void OnDestroy() override;
    // Back from the background: the attribution session connects again.
    void OnApplicationPause(bool paused) override;

private:
    Engine::Routine RunStart();

    static inline Engine::Ref<PelloryInternalBehaviour> instance;
    Engine::IPreferenceStore& store;
    Services::ServiceSettings serviceSettings;
    std::shared_ptr<const PellorySettings> pellorySettings;
    bool started = false;
};

// Adds the publisher's root object, its notification controller and its trackers to the
// scene, when the game has been given a content folder (PellorySettings::SetResourcesRoot).
// Uses the preference store of the game's documents.
void BuildPublisher(Engine::Scene& scene, const Services::ServiceSettings& serviceSettings);

}  // namespace Pellory::Internal
