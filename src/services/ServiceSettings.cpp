#include "services/ServiceSettings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <type_traits>

#include "engine/core/Log.h"
#include "engine/storage/JsonText.h"

namespace Services {
namespace {

// What the settings file held.
struct FileState {
    bool present = false;
    bool readable = false;     // one JSON object, whatever its fields
    bool hasReceiptKey = false;  // a receiptKey member, read or not
    nlohmann::json fields = nlohmann::json::object();  // what it holds, when readable
};

// A field of the wrong type keeps its default and is named in one warning; the others are
// read all the same (above all the receipt key, without which earlier receipts never verify).
template <class T>
void Take(const nlohmann::json& json, const char* key, T& out, const std::string& file) {
    const auto it = json.find(key);
    if (it == json.end()) return;
    bool fits = false;
    if constexpr (std::is_same_v<T, std::string>) fits = it->is_string();
    else if constexpr (std::is_same_v<T, bool>) fits = it->is_boolean();
    else if constexpr (std::is_floating_point_v<T>) fits = it->is_number();
    else fits = it->is_number_integer() && it->template get<std::int64_t>() >= std::numeric_limits<T>::min() &&
                it->template get<std::int64_t>() <= std::numeric_limits<T>::max();
    if (!fits) {
        Engine::Log::Warning(file + ": \"" + key + "\" is not of its type; it keeps its default value.");
        return;
    }
    out = it->template get<T>();
}

FileState ReadFile(const std::string& dataDir, ServiceSettings& settings) {
    FileState state;
    if (dataDir.empty()) return state;
    const std::string path = (std::filesystem::path(dataDir) / "services.json").string();
    std::error_code ec;
    if (!std::filesystem::exists(std::filesystem::symlink_status(path, ec))) return state;
    state.present = true;
    std::string text, error;
    if (!Engine::ReadTextFile(path, text, error)) {
        Engine::Log::Error(path + " cannot be read (" + error + "); the services keep their defaults.");
        return state;
    }
    Engine::JsonProblem problem;
    const std::optional<nlohmann::json> json = Engine::ReadJsonText(text, problem);
    if (!json || !json->is_object()) {
        // The parser's own words may quote the file, keys included: they stay out of the log.
        Engine::Log::Error(path + " is not a valid settings file (" + (json ? "/: not an object" : problem.Describe()) +
                           "); the services keep their defaults.");
        return state;
    }
    state.readable = true;
    state.hasReceiptKey = json->contains("receiptKey");
    state.fields = *json;
    Take(*json, "attributionKey", settings.attributionKey, path);
    Take(*json, "receiptKey", settings.receiptKey, path);
    Take(*json, "storeCurrencyCode", settings.storeCurrencyCode, path);
    Take(*json, "storeInitializeDelaySeconds", settings.storeInitializeDelaySeconds, path);
    Take(*json, "storeFailsToInitialize", settings.storeFailsToInitialize, path);
    Take(*json, "storeDeclinesPurchases", settings.storeDeclinesPurchases, path);
    Take(*json, "adsRewardedAdUnitId", settings.adsRewardedAdUnitId, path);
    Take(*json, "adsInitializeDelaySeconds", settings.adsInitializeDelaySeconds, path);
    Take(*json, "adsLoadDelaySeconds", settings.adsLoadDelaySeconds, path);
    Take(*json, "adsVideoSeconds", settings.adsVideoSeconds, path);
    Take(*json, "adsExpireSeconds", settings.adsExpireSeconds, path);
    Take(*json, "adsLoadFailures", settings.adsLoadFailures, path);
    Take(*json, "adsVideoOutcome", settings.adsVideoOutcome, path);
    return state;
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

// Creates the settings file holding the key, readable by its owner only from its first byte.
// It is written beside its place and renamed there: a game killed in the middle leaves no
// torn file. The file beside is created new (any entry of that name, a planted link above
// all, is removed first, never followed), and the rename replaces a link at the file's own
// place rather than writing through it.
bool StoreReceiptKey(const std::filesystem::path& path, nlohmann::json fields, const std::string& key) {
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    std::filesystem::path written = path;
    written += ".new";
    fields["receiptKey"] = key;
    const std::string text = fields.dump(2) + "\n";
    int fd = -1;
    for (int attempt = 0; attempt < 2 && fd < 0; ++attempt) {
        fd = ::open(written.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
        if (fd < 0 && errno == EEXIST) ::unlink(written.c_str());
    }
    if (fd < 0) return false;
    bool ok = true;
    for (std::size_t done = 0; ok && done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) done += static_cast<std::size_t>(n);
    }
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    if (ok) std::filesystem::rename(written, path, error);
    if (!ok || error) {
        ::unlink(written.c_str());
        return false;
    }
    return true;
}

}  // namespace

ServiceSettings ServiceSettings::Load(const std::string& dataDir) {
    ServiceSettings settings;
    const FileState file = ReadFile(dataDir, settings);
    ReadEnvironment(settings);
    // Without a configured key the install makes its own, so the stand-in store and the
    // game agree on signatures from the first purchase on. A settings file that names a key
    // (of whatever type) or that cannot be read is left alone: it may hold the key earlier
    // receipts were signed with, and a new key over it would make them never verify.
    if (settings.receiptKey.empty() && !dataDir.empty() && (!file.present || (file.readable && !file.hasReceiptKey))) {
        const std::filesystem::path path = std::filesystem::path(dataDir) / "services.json";
        const std::string key = NewKey();
        if (StoreReceiptKey(path, file.fields, key)) {
            settings.receiptKey = key;
            Engine::Log::Info("Created this install's receipt key in " + path.string());
        }
    }
    if (settings.receiptKey.empty())
        Engine::Log::Warning("No receipt key is set (services.json or GORVEX_RECEIPT_KEY): store purchases cannot be verified and grant nothing.");
    return settings;
}

}  // namespace Services
