#pragma once
// The publisher's outside services that only need to be started and told things: the
// platform's tracking-authorization request, the attribution service's session and events,
// the social platform's analytics and the cloud analytics platform's dependency check.
// Stand-ins: each logs what it would send (never a key) and keeps it for inspection.
#include <string>
#include <string_view>
#include <vector>

namespace Services {

// Asked once at start; on a desktop there is nothing to ask, so it is decided at once and
// the caller waits one frame for it as it would for the system dialog.
class TrackingAuthorization {
public:
    static void Request();
    static bool Decided();
};

class AttributionSession {
public:
    // Connects (again) with the key of the deployment; an empty key is refused with a warning.
    static void Connect(std::string_view apiKey);
    static int ConnectCount();
    static void TrackEvent(std::string_view eventName);
    static const std::vector<std::string>& TrackedEvents();
    static void Clear();
};

class SocialAnalytics {
public:
    static void Initialize();
    static bool Initialized();
    static void LogEvent(std::string_view eventName, std::string_view parameter, double value);
    static const std::vector<std::string>& LoggedEvents();
    static void Clear();
};

class CloudAnalytics {
public:
    // "Available" when the platform's dependencies resolve, else the reason they do not.
    static std::string CheckAndFixDependencies();
};

}  // namespace Services
