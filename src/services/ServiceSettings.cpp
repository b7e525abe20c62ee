#include "services/ServiceSettings.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>

#include "engine/core/Log.h"

namespace Services {
namespace {

void ReadFile(const std::string& dataDir, ServiceSettings& settings) {
    if (dataDir.empty()) return;
    const std::filesystem::path path = std::filesystem::path(dataDir) / "services.json";
    std::ifstream in(path);
    if (!in) return;
    try {
        const nlohmann::json json = nlohmann::json::parse(in);
        settings.attributionKey = json.value("attributionKey", settings.attributionKey);
        settings.receiptKey = json.value("receiptKey", settings.receiptKey);
        settings.storeCurrencyCode = json.value("storeCurrencyCode", settings.storeCurrencyCode);
        settings.storeInitializeDelaySeconds = json.value("storeInitializeDelaySeconds", settings.storeInitializeDelaySeconds);
        settings.storeFailsToInitialize = json.value("storeFailsToInitialize", settings.storeFailsToInitialize);
        settings.storeDeclinesPurchases = json.value("storeDeclinesPurchases", settings.storeDeclinesPurchases);
        settings.adsRewardedAdUnitId = json.value("adsRewardedAdUnitId", settings.adsRewardedAdUnitId);
        settings.adsInitializeDelaySeconds = json.value("adsInitializeDelaySeconds", settings.adsInitializeDelaySeconds);
        settings.adsLoadDelaySeconds = json.value("adsLoadDelaySeconds", settings.adsLoadDelaySeconds);
        settings.adsVideoSeconds = json.value("adsVideoSeconds", settings.adsVideoSeconds);
        settings.adsExpireSeconds = json.value("adsExpireSeconds", settings.adsExpireSeconds);
        settings.adsLoadFailures = json.value("adsLoadFailures", settings.adsLoadFailures);
        settings.adsVideoOutcome = json.value("adsVideoOutcome", settings.adsVideoOutcome);
    } catch (const nlohmann::json::exception&) {
        // The parser's message may quote the file, keys included.
        Engine::Log::Error(path.string() + " is not a valid settings file; the services keep their defaults.");
    }
}

void ReadEnvironment(ServiceSettings& settings) {
    if (const char* v = std::getenv("GORVEX_ATTRIBUTION_KEY"); v && *v) settings.attributionKey = v;
    if (const char* v = std::getenv("GORVEX_RECEIPT_KEY"); v && *v) settings.receiptKey = v;
    if (const char* v = std::getenv("GORVEX_STORE_CURRENCY"); v && *v) settings.storeCurrencyCode = v;
    if (const char* v = std::getenv("GORVEX_STORE_FAILURE"); v && *v) {
        const std::string failure = v;
        settings.storeFailsToInitialize = failure == "initialize";
        settings.storeDeclinesPurchases = failure == "purchase";
    }
    if (const char* v = std::getenv("GORVEX_ADS_FAILURE"); v && *v) settings.adsLoadFailures = std::string(v) == "load" ? -1 : 0;
    if (const char* v = std::getenv("GORVEX_ADS_VIDEO"); v && *v) settings.adsVideoOutcome = v;
}

// A key of this install, made once: 32 random bytes as hex.
std::string NewKey() {
    std::random_device device;
    static const char* digits = "0123456789abcdef";
    std::string key;
    for (int i = 0; i < 32; ++i) {
        const unsigned byte = device() & 0xFFu;
        key += digits[byte >> 4];
        key += digits[byte & 0xFu];
    }
    return key;
}

// Adds the key to the settings file (creating it, readable by its owner only). A file that
// exists but does not parse is left as it is: it may hold the player's own settings.
bool StoreReceiptKey(const std::filesystem::path& path, const std::string& key) {
    nlohmann::json json = nlohmann::json::object();
    std::error_code error;
    if (std::filesystem::exists(path, error)) {
        std::ifstream in(path);
        json = nlohmann::json::parse(in, nullptr, false);
        if (!json.is_object()) return false;
    }
    json["receiptKey"] = key;
    std::filesystem::create_directories(path.parent_path(), error);
    // Written beside it and renamed over it: a game killed in the middle of the write leaves
    // the old file or the new one, never a torn one that no later launch would replace.
    std::filesystem::path written = path;
    written += ".new";
    {
        std::ofstream out(written, std::ios::trunc);
        if (!(out << json.dump(2) << '\n' << std::flush)) return false;
    }
    std::filesystem::permissions(written, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::replace, error);
    std::filesystem::rename(written, path, error);
    return !error;
}

}  // namespace

ServiceSettings ServiceSettings::Load(const std::string& dataDir) {
    ServiceSettings settings;
    ReadFile(dataDir, settings);
    ReadEnvironment(settings);
    // Without a configured key the install makes its own, so the stand-in store and the
    // game agree on signatures from the first purchase on.
    if (settings.receiptKey.empty() && !dataDir.empty()) {
        const std::filesystem::path path = std::filesystem::path(dataDir) / "services.json";
        const std::string key = NewKey();
        if (StoreReceiptKey(path, key)) {
            settings.receiptKey = key;
            Engine::Log::Info("Created this install's receipt key in " + path.string());
        }
    }
    if (settings.receiptKey.empty())
        Engine::Log::Warning("No receipt key is set (services.json or GORVEX_RECEIPT_KEY): store purchases cannot be verified and grant nothing.");
    return settings;
}

}  // namespace Services
