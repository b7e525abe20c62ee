#pragma once
// Deployment settings of the outside services: keys and switches that never live in code.
// They come from "services.json" in the data directory, and environment variables override
// the file: GORVEX_ATTRIBUTION_KEY, GORVEX_RECEIPT_KEY, GORVEX_STORE_CURRENCY and
// GORVEX_STORE_FAILURE ("initialize" or "purchase"), GORVEX_ADS_FAILURE ("load": every
// rewarded video load fails) and GORVEX_ADS_VIDEO ("complete" or "abort", see adsVideoOutcome).
// Keys are never written to the log.
#include <string>

namespace Services {

struct ServiceSettings {
    // The attribution service's API key.
    std::string attributionKey;
    // The key the store signs receipts with and the game verifies them with.
    std::string receiptKey;
    std::string storeCurrencyCode = "USD";
    double storeInitializeDelaySeconds = 0.5;
    // Let players and tests see the failure paths.
    bool storeFailsToInitialize = false;
    bool storeDeclinesPurchases = false;
    // The rewarded video service: its delays in game time, and the failure paths.
    std::string adsRewardedAdUnitId = "rewarded";
    double adsInitializeDelaySeconds = 0.5;
    double adsLoadDelaySeconds = 1.0;
    double adsVideoSeconds = 5.0;
    double adsExpireSeconds = 0;  // a loaded video expires this long after loading; 0: never
    int adsLoadFailures = 0;      // loads that fail before one succeeds; negative: every load
    // "" the player watches and closes; "complete" the video ends and closes by itself with
    // its reward; "abort" it closes by itself halfway, without a reward.
    std::string adsVideoOutcome;

    // An empty directory reads the environment only. A file that does not parse is logged
    // and ignored.
    static ServiceSettings Load(const std::string& dataDir);
};

}  // namespace Services
