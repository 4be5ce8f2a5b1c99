#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace engine::crypto {

// PBKDF2 with HMAC-SHA1 (RFC 8018) over the bytes of the pass phrase as given (UTF-8 text).
// Returns keyLength bytes. Throws CryptoError if the library refuses (out of memory, or an
// iteration count below 1).
std::vector<std::uint8_t> Pbkdf2HmacSha1(std::string_view passphrase, std::span<const std::uint8_t> salt,
                                         int iterations, std::size_t keyLength);

}  // namespace engine::crypto
