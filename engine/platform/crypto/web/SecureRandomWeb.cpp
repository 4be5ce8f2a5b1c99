// In the browser the random source is its crypto.getRandomValues, which getentropy reaches.
#include <unistd.h>

#include <algorithm>

#include "engine/platform/crypto/CryptoError.h"
#include "engine/platform/crypto/SecureRandom.h"

namespace engine::crypto {

void FillSecureRandom(std::span<std::uint8_t> out) {
  while (!out.empty()) {
    const std::size_t chunk = std::min<std::size_t>(out.size(), 256);  // getentropy's limit
    if (getentropy(out.data(), chunk) != 0) throw CryptoError("secure random source failed");
    out = out.subspan(chunk);
  }
}

}  // namespace engine::crypto
