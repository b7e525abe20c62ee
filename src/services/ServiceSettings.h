#pragma once
// Deployment settings of the outside services: keys and switches that never live in code.
// They come from "services.json" in the data directory, and environment variables override
// the file: GORVEX_ATTRIBUTION_KEY, GORVEX_RECEIPT_KEY, GORVEX_STORE_CURRENCY and
// GORVEX_STORE_FAILURE ("initialize" or "purchase"). Keys are never written to the log.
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

    // An empty directory reads the environment only. A file that does not parse is logged
    // and ignored.
    static ServiceSettings Load(const std::string& dataDir);
};

}  // namespace Services
