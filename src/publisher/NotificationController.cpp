/*
 * Turns a configured time of day into scheduled platform notifications and hands over those that
 * fall due. SetNotificationTime keeps its result in a static shared by all instances, and has to
 * run before Init, which schedules at once and otherwise falls back on the default hour.
 * Scheduling works through day slots counted from today; each slot has a store key holding the id
 * the platform gave. Delivery is separate: Update drives it for as long as the component runs.
 */
#include "publisher/NotificationController.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <vector>

#include "engine/core/Log.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/scene/Scene.h"
#include "publisher/LocalDate.h"

namespace Pellory::Internal {
namespace {

constexpr int kDefaultHour = 20;

// The whole text must be digits in range: from_chars skips no leading space and takes no plus
// sign, and the end check refuses trailing characters, so " 8" and "8h" both fail. `out` may
// already hold a refused value such as 25, so callers must go by the result.
bool ParseNumber(std::string_view text, int min, int max, int& out) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && end == text.data() + text.size() && out >= min && out <= max;
}

bool IsBlank(std::string_view text) {
    // The unsigned char parameter matters: isspace is undefined for negative values, which a plain
    // char can have for non-ASCII bytes. Empty text counts as blank.
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

}  // namespace

NotificationController::NotificationController(Engine::IPreferenceStore& store, NotificationSettings settings,
                                               std::string identifier, std::string product)
    : store(store),
      notificationSettings(std::move(settings)),
      applicationIdentifier(std::move(identifier)),
      productName(std::move(product)),
      platform(store) {}

Engine::DateTime NotificationController::NotificationTime(const Engine::DateTime& now) {
    // The first call fixes the default for later ones. The stored day may grow old, which does no
    // harm because scheduling takes only the time of day from it.
    if (!notificationTime) notificationTime = AtLocalTime(now, 0, kDefaultHour, 0, 0);
    return *notificationTime;
}

bool NotificationController::SetNotificationTime(std::string_view text, const Engine::DateTime& now) {
    if (IsBlank(text)) {
        Engine::Log::Error("Notification time is empty");
        return false;
    }
    if (std::count(text.begin(), text.end(), ':') != 1) {
        Engine::Log::Error("Notification time format is not valid");
        return false;
    }
    std::vector<std::string_view> parts;
    // Splits at the colon and drops empty parts. At the last part `colon` is the text's size, so
    // `start` moves one past it and ends the loop: "8:05" gives "8" and "05", while "20:" gives
    // only "20".
    for (std::size_t start = 0; start <= text.size();) {
        const std::size_t colon = std::min(text.find(':', start), text.size());
        if (colon > start) parts.push_back(text.substr(start, colon - start));
        start = colon + 1;
    }
    // A missing part ("20:") or a time no clock shows ("25:70") would make no date at all.
    int hour = 0, minute = 0;
    if (parts.size() != 2 || !ParseNumber(parts[0], 0, 23, hour) || !ParseNumber(parts[1], 0, 59, minute)) {
        Engine::Log::Error("Notification time format is not valid");
        return false;
    }
    notificationTime = AtLocalTime(now, 0, hour, minute, 0);
    return true;
}

// "com.example.app" becomes "comexampleapp_channel". The name also begins the store keys of the
// day slots, so changing it leaves the stored ids unread.
std::string NotificationController::NotificationsChannelName() const {
    std::string name = applicationIdentifier;
    std::erase(name, '.');
    return name + "_channel";
}

Engine::Routine NotificationController::RegisterNotifications() {
    Init();
    co_await Engine::WaitForNextFrame();
}

void NotificationController::Init() {
    const std::string channelName = NotificationsChannelName();
    // The channel has to be known to the platform before messages are scheduled on it; one that
    // already exists is taken as it is, with its own title and importance.
    if (auto channel = platform.GetChannel(channelName)) {
        defaultNotificationChannel = *channel;
    } else {
        defaultNotificationChannel = {channelName, productName + " Channel", kChannelImportance, kChannelDescription};
        platform.RegisterChannel(defaultNotificationChannel);
    }
    const Engine::DateTime now = scene().Clock().Now();
    ScheduleMessageSequenceWithExactTime(notificationSettings, NotificationTime(now));
}

void NotificationController::ScheduleMessageSequenceWithExactTime(const NotificationSettings& notifications,
                                                                  const Engine::DateTime& time) {
    const auto& list = notifications.Notifications;
    if (list.empty()) return;
    const Engine::DateTime now = scene().Clock().Now();
    // Only the time of day survives: 20:30:00 becomes 73,800 seconds in ticks, then hour 20,
    // minute 30 and second 0.
    const std::int64_t dayTicks = time.LocalTicks() - LocalDayStart(time);
    const int hour = static_cast<int>(dayTicks / (3600 * Engine::kTicksPerSecond));
    const int minute = static_cast<int>(dayTicks / (60 * Engine::kTicksPerSecond) % 60);
    const int second = static_cast<int>(dayTicks / Engine::kTicksPerSecond % 60);
    // Once today's time has passed, the slots start tomorrow: three messages at 21:00 for a 20:00
    // time take days 1, 2 and 3, with the first message on day 1. At exactly 20:00 today still
    // counts.
    const int offset = now.utcTicks > AtLocalTime(now, 0, hour, minute, second).utcTicks ? 1 : 0;
    const std::string channel = NotificationsChannelName();
    for (std::size_t i = 0; i < list.size(); ++i) {
        const int day = static_cast<int>(i) + offset;
        const std::string key = channel + "_" + std::to_string(day);
        if (auto stored = store.Get(key)) {
            std::int64_t id = 0;
            std::from_chars(stored->data(), stored->data() + stored->size(), id);
            // The key stays in the store after its message has gone out, so the platform is asked
            // whether the id is still scheduled. Text that is no number leaves the id at 0.
            if (platform.IsScheduled(id)) continue;
        }
        const Engine::DateTime fire = AtLocalTime(now, day, hour, minute, second);
        // The slots count days from today, so yesterday's schedule may already hold this day
        // under the next slot: keep that one rather than send two messages at once.
        const auto pending = platform.Scheduled();
        const auto sameTime = std::find_if(pending.begin(), pending.end(), [&](const Services::ScheduledNotification& n) {
            // Equal ticks can be expected here because AtLocalTime builds the instant from the
            // start of the day, without the current fraction of a second.
            return n.channelId == channel && n.fireUtcTicks == fire.utcTicks;
        });
        if (sameTime != pending.end()) {
            store.Set(key, std::to_string(sameTime->id));
            continue;
        }
        const std::int64_t id =
            platform.Schedule({0, list[i].Title, list[i].Message, kSmallIcon, channel, fire.utcTicks});
        store.Set(key, std::to_string(id));
    }
}

void NotificationController::Update() {
    const double now = scene().GetTime().TimeSinceStart();
    // Limits delivery to about once a second. `nextDelivery` starts at 0, so the first frame
    // already delivers what fell due earlier.
    if (now < nextDelivery) return;
    nextDelivery = now + 1;
    platform.DeliverDue(scene().Clock().Now());
}

}  // namespace Pellory::Internal
