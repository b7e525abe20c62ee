/*
 * Keeps what the tracking services are told in file-level variables, so the whole process shares
 * one state. The event getters return references to the live lists: later events and a Clear show
 * through them, and a caller that wants a snapshot must copy.
 */
#include "services/tracking/Tracking.h"

#include <sstream>

#include "engine/core/Log.h"

namespace Services {
namespace {
bool decided = false;
int connects = 0;
std::vector<std::string> attributionEvents;
bool socialInitialized = false;
std::vector<std::string> socialEvents;
}  // namespace

void TrackingAuthorization::Request() { decided = true; }
bool TrackingAuthorization::Decided() { return decided; }

void AttributionSession::Connect(std::string_view apiKey) {
    if (apiKey.empty()) {
        // A desktop install normally has none: attribution is a publishing concern.
        Engine::Log::Info("Attribution: no API key is set (services.json or GORVEX_ATTRIBUTION_KEY); not connected");
        return;
    }
    // Counts each connection made with a key, repeats included; a refused empty key has already
    // returned.
    ++connects;
    Engine::Log::Info("Attribution: connected");
}

int AttributionSession::ConnectCount() { return connects; }

// Events are recorded whether or not Connect has succeeded.
void AttributionSession::TrackEvent(std::string_view eventName) {
    attributionEvents.emplace_back(eventName);
    Engine::Log::Info("Attribution event " + std::string(eventName));
}

const std::vector<std::string>& AttributionSession::TrackedEvents() { return attributionEvents; }

void AttributionSession::Clear() {
    attributionEvents.clear();
    connects = 0;
}

void SocialAnalytics::Initialize() {
    socialInitialized = true;
    Engine::Log::Info("Social analytics: initialized");
}

bool SocialAnalytics::Initialized() { return socialInitialized; }

void SocialAnalytics::LogEvent(std::string_view eventName, std::string_view parameter, double value) {
    // The list keeps just the name. The parameter and value go to the log line, where the stream's
    // default six digits turn 1234567 into 1.23457e+06.
    socialEvents.emplace_back(eventName);
    std::ostringstream line;
    line << "Social analytics event " << eventName << ": " << parameter << "=" << value;
    Engine::Log::Info(line.str());
}

const std::vector<std::string>& SocialAnalytics::LoggedEvents() { return socialEvents; }

// Unlike AttributionSession::Clear, which also zeroes its connection count, this leaves the
// initialized flag set.
void SocialAnalytics::Clear() { socialEvents.clear(); }

std::string CloudAnalytics::CheckAndFixDependencies() { return "Available"; }

}  // namespace Services
