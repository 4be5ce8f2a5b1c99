#pragma once

#include <cstdint>
#include <span>

namespace engine::crypto {

// Fills the buffer from the operating system's cryptographic random source. This is not
// engine::Random: it is never seeded and never reproducible. Throws CryptoError when the
// source cannot deliver, so a caller never goes on with predictable bytes.
void FillSecureRandom(std::span<std::uint8_t> out);

}  // namespace engine::crypto
