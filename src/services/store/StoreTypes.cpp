#include "services/store/StoreTypes.h"

#include <cstdlib>
#include <limits>

namespace Services {

std::string_view ToString(ProductType value) {
    switch (value) {
        case ProductType::Consumable: return "Consumable";
        case ProductType::NonConsumable: return "NonConsumable";
        case ProductType::Subscription: return "Subscription";
    }
    // Reached just for a value outside the enumerators. Leaving out a default case lets compilers
    // warn when a new enumerator has no name here.
    return "Unknown";
}

std::string_view ToString(InitializationFailureReason value) {
    switch (value) {
        case InitializationFailureReason::PurchasingUnavailable: return "PurchasingUnavailable";
        case InitializationFailureReason::NoProductsAvailable: return "NoProductsAvailable";
        case InitializationFailureReason::AppNotKnown: return "AppNotKnown";
    }
    return "Unknown";
}

std::string_view ToString(PurchaseFailureReason value) {
    switch (value) {
        case PurchaseFailureReason::PurchasingUnavailable: return "PurchasingUnavailable";
        case PurchaseFailureReason::ExistingPurchasePending: return "ExistingPurchasePending";
        case PurchaseFailureReason::ProductUnavailable: return "ProductUnavailable";
        case PurchaseFailureReason::SignatureInvalid: return "SignatureInvalid";
        case PurchaseFailureReason::UserCancelled: return "UserCancelled";
        case PurchaseFailureReason::PaymentDeclined: return "PaymentDeclined";
        case PurchaseFailureReason::DuplicateTransaction: return "DuplicateTransaction";
        case PurchaseFailureReason::Unknown: return "Unknown";
    }
    return "Unknown";
}

std::optional<StoreDecimal> StoreDecimal::Parse(std::string_view text) {
    StoreDecimal value;
    bool negative = false, digits = false, point = false;
    std::size_t i = 0;
    // One leading sign is accepted and applied at the end, so the digits accumulate as a positive
    // number.
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    for (; i < text.size(); ++i) {
        const char c = text[i];
        // A second point fails this test, falls through to the digit check and rejects the text. A
        // point at either end is fine: ".5" gives units 5, scale 1, and "5." gives units 5, scale
        // 0.
        if (c == '.' && !point) {
            point = true;
            continue;
        }
        // The bound is tested before multiplying, so units * 10 + 9 still fits in 64 bits. At most
        // 18 decimal places are taken; one more rejects the whole text instead of rounding it.
        if (c < '0' || c > '9' || value.units > (INT64_MAX - 9) / 10 || value.scale >= 18) return std::nullopt;
        value.units = value.units * 10 + (c - '0');
        digits = true;
        if (point) ++value.scale;
    }
    // Turns away empty text, a lone sign and a lone point, which get through the loop without a
    // digit.
    if (!digits) return std::nullopt;
    if (negative) value.units = -value.units;
    return value;
}

std::string StoreDecimal::ToString() const {
    const std::string digits = std::to_string(units < 0 ? -units : units);
    const std::size_t fraction = static_cast<std::size_t>(scale > 0 ? scale : 0);
    std::string text = units < 0 ? "-" : "";
    if (fraction == 0) return text + digits;
    // Leading zeros so that there is at least one digit before the point.
    const std::string padded =
        digits.size() > fraction ? digits : std::string(fraction + 1 - digits.size(), '0') + digits;
    // For units 5 and scale 2 the padded text is "005", which splits into "0" and "05" and gives
    // "0.05".
    text += padded.substr(0, padded.size() - fraction);
    text += '.';
    text += padded.substr(padded.size() - fraction);
    return text;
}

// Converts from the exact decimal text, so strtod does the rounding in one step instead of a
// division of an already rounded number.
double StoreDecimal::ToDouble() const { return std::strtod(ToString().c_str(), nullptr); }

std::int64_t StoreDecimal::TruncatedHundredths() const {
    std::int64_t value = units;
    int s = scale;
    for (; s < 2; ++s) {
        // Saturates rather than overflows: no price comes near, but the text is the store's.
        if (value > std::numeric_limits<std::int64_t>::max() / 10) return std::numeric_limits<std::int64_t>::max();
        if (value < std::numeric_limits<std::int64_t>::min() / 10) return std::numeric_limits<std::int64_t>::min();
        value *= 10;
    }
    for (; s > 2; --s) value /= 10;  // integer division truncates toward zero
    return value;
}

}  // namespace Services
