#pragma once
// Daily local notifications: one message of the list a day, at the notification time,
// starting today if that time has not passed yet. Ids of scheduled notifications are kept
// in the preference store, so a notification still pending is never scheduled again.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/time/Clock.h"
#include "engine/scene/Routine.h"
#include "publisher/PellorySettings.h"
#include "services/notifications/LocalNotifications.h"
#include "utils/Singleton.h"

namespace Engine {
class IPreferenceStore;
}

namespace Pellory::Internal {

class NotificationController final : public Tessaloom::Gorvex::Utils::Singleton<NotificationController> {
public:
    static constexpr const char* kSmallIcon = "icon_small";
    static constexpr int kChannelImportance = 3;
    static constexpr const char* kChannelDescription = "For Generic notifications";

    NotificationController(Engine::IPreferenceStore& store, NotificationSettings notificationSettings,
                           std::string applicationIdentifier, std::string productName);

    // The time of day the messages go out; today at 20:00:00 until set.
    static Engine::DateTime NotificationTime(const Engine::DateTime& now);
    // "H:M" sets today at that hour and minute. An empty text logs "Notification time is
    // empty", anything else that is no hour 0-23 and minute 0-59 logs "Notification time
    // format is not valid"; both return false and leave the time as it was.
    static bool SetNotificationTime(std::string_view text, const Engine::DateTime& now);
    static void ResetNotificationTime() { notificationTime.reset(); }

    // The application identifier without its dots, then "_channel".
    std::string NotificationsChannelName() const;

    // Registers the channel when it is missing and schedules the messages; one frame.
    Engine::Routine RegisterNotifications();
    void Init();
    void ScheduleMessageSequenceWithExactTime(const NotificationSettings& notifications,
                                              const Engine::DateTime& notificationTime);

    // Hands the due notifications to the platform each second.
    void Update() override;

    Services::LocalNotifications& Platform() { return platform; }

private:
    static inline std::optional<Engine::DateTime> notificationTime;

    Engine::IPreferenceStore& store;
    NotificationSettings notificationSettings;
    std::string applicationIdentifier;
    std::string productName;
    Services::LocalNotifications platform;
    Services::NotificationChannel defaultNotificationChannel;
    double nextDelivery = 0;
};

}  // namespace Pellory::Internal
