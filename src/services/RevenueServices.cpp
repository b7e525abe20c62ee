/*
 * Holds reported purchases in memory in order of arrival, in two separate lists. Attribution drops
 * transactions while it has no key, whereas business events need none.
 */
#include "services/RevenueServices.h"

#include "engine/core/Log.h"

namespace Services {
namespace {
std::vector<BusinessEvent>& BusinessEvents() {
    static std::vector<BusinessEvent> events;
    return events;
}
}  // namespace

Attribution& Attribution::GetInstance(std::string_view apiKey) {
    static Attribution instance;
    // An empty key does not bind the instance: the first non-empty one does, and later keys are
    // ignored.
    if (instance.apiKey.empty()) instance.apiKey = std::string(apiKey);
    return instance;
}

void Attribution::ReportTransaction(AttributionTransaction transaction) {
    if (apiKey.empty()) {
        Engine::Log::Warning("Attribution has no API key; the transaction of " + transaction.productId + " is not sent.");
        return;
    }
    // Logged before the move below, which gives the transaction's strings away.
    Engine::Log::Info("Attribution transaction: " + transaction.productId + ", " + transaction.currencyCode + " x" +
                      std::to_string(transaction.quantity));
    reported.push_back(std::move(transaction));
}

void RevenueAnalytics::BusinessEventGooglePlay(BusinessEvent event) {
    Engine::Log::Info("Analytics business event: " + event.itemId + ", " + std::to_string(event.amountInCents) + " " +
                      event.currency + " cents, cart " + event.cartType);
    BusinessEvents().push_back(std::move(event));
}

const std::vector<BusinessEvent>& RevenueAnalytics::Reported() { return BusinessEvents(); }
void RevenueAnalytics::ClearReported() { BusinessEvents().clear(); }

}  // namespace Services
