#pragma once

#include <stdexcept>

namespace engine::crypto {

// Raised only when the crypto library itself fails (no random source, out of memory). Bad
// input data never raises it: decoders report that through their return values.
class CryptoError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace engine::crypto
