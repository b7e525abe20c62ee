#pragma once
// The publisher's settings asset and its notification texts, read from the content folder
// (config/publisher.json, the asset "Pellory/Settings"). Keys and identifiers live there,
// never in code, and are never written to the log.
#include <memory>
#include <string>
#include <vector>

namespace Pellory::Internal {

enum class GameGenre { Hypercasual = 0, Idle = 1 };

struct NotificationDescription {
    std::string Title;
    std::string Message;
};

struct NotificationSettings {
    std::vector<NotificationDescription> Notifications;
};

struct PellorySettings {
    static constexpr const char* SETTING_RESOURCES_PATH = "Pellory/Settings";
    // Where the asset of that name lives in the content folder.
    static constexpr const char* kFile = "config/publisher.json";

    std::string analyticsIosGameKey;
    std::string analyticsIosSecretKey;
    std::string analyticsAndroidGameKey;
    std::string analyticsAndroidSecretKey;
    std::string socialAppId;
    // "HH:MM", or "skip" (any letter case) for no notifications.
    std::string pushNotificationTime;
    double skadnetworkConversionRate = 0;
    GameGenre gameGenre = GameGenre::Hypercasual;
    // The platform's player settings, which the services identify the game by.
    std::string applicationIdentifier;
    std::string productName;
    std::string applicationVersion;
    NotificationSettings notificationSettings;

    // The content folder the asset is loaded from; empty until the game is given one (then
    // the publisher layer is not started).
    static void SetResourcesRoot(std::string contentDir);
    static const std::string& ResourcesRoot();

    struct LoadResult {
        std::shared_ptr<const PellorySettings> settings;  // null when missing or with problems
        bool missing = false;                             // no such file
        // "<file>: <JSON path>: <value>: <rule>" lines, as the other content reports them.
        std::vector<std::string> problems;
    };
    static LoadResult Load(const std::string& contentDir);
};

}  // namespace Pellory::Internal
