#pragma once
// HMAC-SHA256 signatures of store receipts. The store signs the purchase data with a
// deployment key; the game checks the signature before it grants anything.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace Services {

std::array<std::uint8_t, 32> Sha256(std::string_view data);
std::array<std::uint8_t, 32> HmacSha256(std::string_view key, std::string_view message);
// Lower-case hex of HmacSha256.
std::string SignReceiptData(std::string_view key, std::string_view data);
// Compares in constant time; an empty key verifies nothing.
bool VerifyReceiptSignature(std::string_view key, std::string_view data, std::string_view signature);

}  // namespace Services
