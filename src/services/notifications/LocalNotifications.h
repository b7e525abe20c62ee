#pragma once
// The platform's local notifications, as the least the publisher layer needs: channels, a
// schedule of notifications kept in the preference store (so it outlives the process like
// the phone's own list), and delivery, which on a desktop writes the due ones to the log.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/time/Clock.h"

namespace Engine {
class IPreferenceStore;
}

namespace Services {

struct NotificationChannel {
    std::string id;
    std::string name;
    int importance = 0;
    std::string description;
};

struct ScheduledNotification {
    std::int64_t id = 0;
    std::string title;
    std::string message;
    std::string smallIcon;
    std::string channelId;
    std::int64_t fireUtcTicks = 0;
};

class LocalNotifications {
public:
    static constexpr const char* kChannelsKey = "LocalNotifications.Channels";
    static constexpr const char* kScheduledKey = "LocalNotifications.Scheduled";

    explicit LocalNotifications(Engine::IPreferenceStore& store) : store(store) {}

    std::optional<NotificationChannel> GetChannel(std::string_view id) const;
    void RegisterChannel(const NotificationChannel& channel);

    // Adds the notification to the schedule and returns its id (unique, never 0).
    std::int64_t Schedule(ScheduledNotification notification);
    // True while the notification waits to fire.
    bool IsScheduled(std::int64_t id) const;
    std::vector<ScheduledNotification> Scheduled() const;

    // Delivers (logs and drops) every notification due at `now`; returns how many.
    int DeliverDue(const Engine::DateTime& now);

private:
    void Write(const std::vector<ScheduledNotification>& list);

    Engine::IPreferenceStore& store;
};

}  // namespace Services
