#pragma once
// Our own PBKDF2-HMAC-SHA1 and Base64, for builds without a crypto library (the browser). They
// keep the exact contracts of Pbkdf2HmacSha1, Base64Encode and Base64Decode, and the native tests
// hold them to the library's results byte for byte.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine::crypto {

/// PBKDF2 with HMAC-SHA1 (RFC 8018). Throws CryptoError for an iteration count below 1.
std::vector<std::uint8_t> PortablePbkdf2HmacSha1(std::string_view passphrase, std::span<const std::uint8_t> salt,
                                                 int iterations, std::size_t keyLength);

/// Standard Base64 on one line, as Base64Encode.
std::string PortableBase64Encode(std::span<const std::uint8_t> bytes);
/// Strict standard Base64, as Base64Decode: whole 4-character groups, '=' only at the end.
std::optional<std::vector<std::uint8_t>> PortableBase64Decode(std::string_view text);

/// Overwrites key material in a way the optimiser may not drop.
void PortableWipe(void* data, std::size_t size);

}  // namespace engine::crypto
