/*
 * Fills the buffer through OpenSSL, in chunks because RAND_bytes takes its length as an int.
 */
#include "engine/platform/crypto/SecureRandom.h"

#include <openssl/rand.h>

#include <climits>

#include "engine/platform/crypto/CryptoError.h"

namespace engine::crypto {

void FillSecureRandom(std::span<std::uint8_t> out) {
  while (!out.empty()) {
    const std::size_t chunk = out.size() < INT_MAX ? out.size() : INT_MAX;
    // Any result other than 1 means the bytes must not be used.
    if (RAND_bytes(out.data(), static_cast<int>(chunk)) != 1) {
      throw CryptoError("secure random source failed");
    }
    out = out.subspan(chunk);
  }
}

}  // namespace engine::crypto
