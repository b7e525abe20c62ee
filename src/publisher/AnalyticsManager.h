#pragma once
// The outside analytics services the publisher starts for every game, in a fixed order.
#include <memory>
#include <string>
#include <vector>

#include "publisher/PellorySettings.h"

namespace Pellory::Internal {

class IAnalyticsProvider {
public:
    virtual ~IAnalyticsProvider() = default;
    virtual void Initialize() = 0;
};

// Connects the attribution service with the deployment's key.
class AttributionProvider final : public IAnalyticsProvider {
public:
    explicit AttributionProvider(std::string apiKey) : apiKey(std::move(apiKey)) {}
    void Initialize() override;

private:
    std::string apiKey;
};

// The analytics service: its build string is the application version.
class AnalyticsServiceProvider final : public IAnalyticsProvider {
public:
    explicit AnalyticsServiceProvider(std::string applicationVersion) : version(std::move(applicationVersion)) {}
    void Initialize() override;
    static const std::string& Build() { return build; }

private:
    std::string version;
    static inline std::string build;
};

class SocialAnalyticsProvider final : public IAnalyticsProvider {
public:
    void Initialize() override;
};

class AnalyticsManager {
public:
    static void Initialize(const PellorySettings& settings, const std::string& attributionKey);
    static Internal::GameGenre GameGenre() { return gameGenre; }

private:
    static inline Internal::GameGenre gameGenre = GameGenre::Hypercasual;
};

}  // namespace Pellory::Internal
