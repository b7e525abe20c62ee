#pragma once
// The attribution service and the analytics service's revenue events, as the publisher
// layer reports purchases to them. The stand-ins log what they would send (never the key)
// and keep it for inspection.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Services {

struct AttributionTransaction {
    std::string productId;
    std::string currencyCode;
    int quantity = 0;
    double unitPrice = 0;
    std::string transactionId;
    std::string receipt;
    std::string signature;
};

class Attribution {
public:
    // The one instance, bound to the key it was first asked for.
    static Attribution& GetInstance(std::string_view apiKey);
    void ReportTransaction(AttributionTransaction transaction);
    const std::vector<AttributionTransaction>& Reported() const { return reported; }
    void ClearReported() { reported.clear(); }

private:
    std::string apiKey;
    std::vector<AttributionTransaction> reported;
};

struct BusinessEvent {
    std::string currency;
    std::int64_t amountInCents = 0;
    std::string itemType;
    std::string itemId;
    std::string cartType;
    std::string receipt;
    std::string signature;
};

class RevenueAnalytics {
public:
    // A Google Play purchase as revenue.
    static void BusinessEventGooglePlay(BusinessEvent event);
    static const std::vector<BusinessEvent>& Reported();
    static void ClearReported();
};

}  // namespace Services
