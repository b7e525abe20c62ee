/*
 * Keeps channels and scheduled notifications as JSON arrays in the preference store. Nothing is
 * cached: each call parses the stored text, and a change writes the whole array back, so the store
 * is the only state. A notification enters through Schedule and leaves when DeliverDue is called
 * at or after its time; no timer here fires it.
 */
#include "services/notifications/LocalNotifications.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/storage/JsonText.h"
#include "engine/storage/PreferenceStore.h"

namespace Services {
namespace {

using Json = nlohmann::ordered_json;

// Missing text, text that does not parse and JSON of another kind all give an empty array, so
// callers loop without checks.
Json Parse(const std::optional<std::string>& text) {
    if (!text) return Json::array();
    Engine::JsonProblem problem;
    std::optional<Json> json = Engine::ReadJsonText<Json>(*text, problem);
    return json && json->is_array() ? std::move(*json) : Json::array();
}

// A field missing from the entry takes the default given here. The names must match those in
// Write.
ScheduledNotification FromJson(const Json& j) {
    ScheduledNotification n;
    n.id = j.value("id", std::int64_t{0});
    n.title = j.value("title", std::string());
    n.message = j.value("message", std::string());
    n.smallIcon = j.value("smallIcon", std::string());
    n.channelId = j.value("channelId", std::string());
    n.fireUtcTicks = j.value("fireUtcTicks", std::int64_t{0});
    return n;
}

}  // namespace

std::optional<NotificationChannel> LocalNotifications::GetChannel(std::string_view id) const {
    for (const Json& j : Parse(store.Get(kChannelsKey)))
        if (j.value("id", std::string()) == id)
            return NotificationChannel{j.value("id", std::string()), j.value("name", std::string()),
                                       j.value("importance", 0), j.value("description", std::string())};
    return std::nullopt;
}

// Replaces the entry with the same id in place, or appends a new one, so registering again does
// not add a duplicate.
void LocalNotifications::RegisterChannel(const NotificationChannel& channel) {
    Json list = Parse(store.Get(kChannelsKey));
    Json entry = {{"id", channel.id}, {"name", channel.name}, {"importance", channel.importance},
                  {"description", channel.description}};
    for (Json& j : list)
        if (j.value("id", std::string()) == channel.id) {
            j = entry;
            store.Set(kChannelsKey, list.dump());
            return;
        }
    list.push_back(entry);
    store.Set(kChannelsKey, list.dump());
}

std::vector<ScheduledNotification> LocalNotifications::Scheduled() const {
    std::vector<ScheduledNotification> list;
    for (const Json& j : Parse(store.Get(kScheduledKey))) list.push_back(FromJson(j));
    return list;
}

void LocalNotifications::Write(const std::vector<ScheduledNotification>& list) {
    Json json = Json::array();
    for (const ScheduledNotification& n : list)
        json.push_back({{"id", n.id}, {"title", n.title}, {"message", n.message}, {"smallIcon", n.smallIcon},
                        {"channelId", n.channelId}, {"fireUtcTicks", n.fireUtcTicks}});
    store.Set(kScheduledKey, json.dump());
}

std::int64_t LocalNotifications::Schedule(ScheduledNotification notification) {
    std::vector<ScheduledNotification> list = Scheduled();
    // Ids keep growing across runs, so an id stored by the caller never names a newer one.
    static constexpr const char* kLastIdKey = "LocalNotifications.LastId";
    std::int64_t last = 0;
    if (auto text = store.Get(kLastIdKey)) last = std::atoll(text->c_str());
    // The larger of the stored counter and the highest listed id wins: 7 stored and 5 listed give
    // 8, and with no counter 5 gives 6. The first id is 1.
    for (const ScheduledNotification& n : list) last = std::max(last, n.id);
    notification.id = last + 1;
    // Stored apart from the list because delivered entries leave it, and saved first so an
    // interruption before Write skips an id instead of reusing it.
    store.Set(kLastIdKey, std::to_string(notification.id));
    list.push_back(notification);
    Write(list);
    return notification.id;
}

bool LocalNotifications::IsScheduled(std::int64_t id) const {
    const auto list = Scheduled();
    return std::any_of(list.begin(), list.end(), [id](const ScheduledNotification& n) { return n.id == id; });
}

// An entry whose time equals now is due, and overdue ones are delivered however late. They are
// logged in list order, not by time, and with none due the store is not rewritten.
int LocalNotifications::DeliverDue(const Engine::DateTime& now) {
    std::vector<ScheduledNotification> list = Scheduled();
    const auto due = [&](const ScheduledNotification& n) { return n.fireUtcTicks <= now.utcTicks; };
    int delivered = 0;
    for (const ScheduledNotification& n : list)
        if (due(n)) {
            ++delivered;
            Engine::Log::Info("Local notification: " + n.title + " - " + n.message);
        }
    if (delivered == 0) return 0;
    std::erase_if(list, due);
    Write(list);
    return delivered;
}

}  // namespace Services
