/*
 * Puts the publisher's components on one object and runs their start sequence. BuildPublisher
 * loads the settings for the notification texts; Awake loads them again for this component, claims
 * the static instance and starts RunStart. RunStart initializes AnalyticsManager only after the
 * tracking decision, then registers the notifications, and sets `started` even when there are
 * none. The content folder and the game's store must be in place before BuildPublisher, which
 * otherwise adds nothing.
 */
#include "publisher/PelloryInternalBehaviour.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Exceptions.h"
#include "engine/core/Log.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "persistence/Persistence.h"
#include "publisher/Achievements.h"
#include "publisher/AnalyticsManager.h"
#include "publisher/NotificationController.h"
#include "publisher/Settings.h"
#include "services/ads/RewardedVideoService.h"
#include "services/tracking/Tracking.h"

namespace Pellory::Internal {
namespace {

std::string Lower(std::string text) {
    // tolower is undefined for negative values, hence the unsigned char parameter.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

}  // namespace

PelloryInternalBehaviour::PelloryInternalBehaviour(Engine::IPreferenceStore& store,
                                                   Services::ServiceSettings serviceSettings)
    : store(store), serviceSettings(std::move(serviceSettings)) {}

void PelloryInternalBehaviour::Awake() {
    if (transform().Parent()) throw Engine::InvalidOperationException("Pellory prefab must be at the Root level.");
    PellorySettings::LoadResult loaded = PellorySettings::Load(PellorySettings::ResourcesRoot());
    for (const std::string& problem : loaded.problems) Engine::Log::Error(problem);
    // Covers both a missing file, which brings no problems to log, and one refused for the
    // problems logged above. RunStart can therefore rely on pellorySettings being set.
    if (!loaded.settings) throw Engine::InvalidOperationException("Cannot find Pellory settings file.");
    pellorySettings = std::move(loaded.settings);
    // The first instance wins: a later one destroys its object and returns before it can start a
    // second routine.
    if (instance) {
        scene().Destroy(sceneObject());
        return;
    }
    instance = Engine::Ref<PelloryInternalBehaviour>(this);
    StartRoutine(RunStart());
}

void PelloryInternalBehaviour::OnDestroy() {
    // A duplicate destroyed by Awake comes through here too and must not clear the reference to
    // the first instance.
    if (instance.Get() == this) instance.Reset();
}

void PelloryInternalBehaviour::OnApplicationPause(bool paused) {
    if (!paused && instance.Get() == this) Services::AttributionSession::Connect(serviceSettings.attributionKey);
}

Engine::Routine PelloryInternalBehaviour::RunStart() {
    Settings::Load(store, scene().Clock().Now());
    Services::TrackingAuthorization::Request();
    // The wait has no time limit: until the decision is made, neither analytics nor notifications
    // start.
    co_await Engine::WaitUntil([] { return Services::TrackingAuthorization::Decided(); });
    co_await Engine::WaitForNextFrame();
    AnalyticsManager::Initialize(*pellorySettings, serviceSettings.attributionKey);

    NotificationController* notifications = NotificationController::Instance();
    // The controller is absent when BuildPublisher found no usable settings. "skip" in any letter
    // case turns the notifications off; it has to be caught before SetNotificationTime, which
    // would log it as a bad format.
    if (notifications && Lower(pellorySettings->pushNotificationTime) != "skip") {
        // A refused time registers nothing, not even at the default hour, and the routine still
        // runs to its end.
        if (NotificationController::SetNotificationTime(pellorySettings->pushNotificationTime, scene().Clock().Now()))
            co_await notifications->RegisterNotifications();
    } else {
        co_await Engine::WaitForNextFrame();
    }
    started = true;
}

void BuildPublisher(Engine::Scene& scene, const Services::ServiceSettings& serviceSettings) {
    const std::string& root = PellorySettings::ResourcesRoot();
    if (root.empty() || !Tessaloom::Gorvex::Model::Persistence::HasStore()) return;
    // Through the save queue: a store that refuses a write is told once and tried again.
    Engine::IPreferenceStore& store = Tessaloom::Gorvex::Model::Persistence::QueuedStore();
    // The notification texts come with the settings; the controller is made first so the
    // start routine finds it.
    const PellorySettings::LoadResult loaded = PellorySettings::Load(root);
    // Created without a parent, because Awake throws for an object that has one.
    Engine::SceneObject& object = scene.CreateObject("Pellory");
    if (loaded.settings)
        object.AddComponent<NotificationController>(store, loaded.settings->notificationSettings,
                                                    loaded.settings->applicationIdentifier,
                                                    loaded.settings->productName);
    object.AddComponent<PlaytimeAchivements>(store);
    auto& impressions = object.AddComponent<ImpressionAchivements>(store);
    // Every rewarded video shown to its end is an impression; the stand-in reports no revenue.
    if (auto* video = scene.FindComponent<Services::RewardedVideoService>()) {
        // With a revenue of 0 the impression count grows and can unlock the count events, while
        // the revenue sums stay unchanged.
        video->OnRewardedAdClosed().Add(impressions, [&impressions](const std::string&) {
            impressions.OnImpression(ImpressionAchivements::AdFormat::Rewarded, 0);
        });
    }
    object.AddComponent<PelloryInternalBehaviour>(store, serviceSettings);
}

}  // namespace Pellory::Internal
