#include "publisher/AnalyticsManager.h"

#include "engine/core/Log.h"
#include "services/tracking/Tracking.h"

namespace Pellory::Internal {

void AttributionProvider::Initialize() { Services::AttributionSession::Connect(apiKey); }

void AnalyticsServiceProvider::Initialize() {
    build = version;
    // Impression-level ad revenue reaches the analytics client through the impression
    // tracker, the only listener of the ad service's impressions on this platform.
    Engine::Log::Info("Analytics service: initialized, build " + build);
}

void SocialAnalyticsProvider::Initialize() { Services::SocialAnalytics::Initialize(); }

void AnalyticsManager::Initialize(const PellorySettings& settings, const std::string& attributionKey) {
    std::vector<std::unique_ptr<IAnalyticsProvider>> providers;
    providers.push_back(std::make_unique<AttributionProvider>(attributionKey));
    providers.push_back(std::make_unique<AnalyticsServiceProvider>(settings.applicationVersion));
    providers.push_back(std::make_unique<SocialAnalyticsProvider>());
    for (auto& provider : providers) provider->Initialize();
    gameGenre = settings.gameGenre;
}

}  // namespace Pellory::Internal
