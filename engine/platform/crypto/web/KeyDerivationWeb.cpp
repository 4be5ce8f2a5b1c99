// The browser has no crypto library to link: the key derivation is our own.
#include "engine/platform/crypto/KeyDerivation.h"
#include "engine/platform/crypto/PortableCrypto.h"

namespace engine::crypto {

std::vector<std::uint8_t> Pbkdf2HmacSha1(std::string_view passphrase, std::span<const std::uint8_t> salt,
                                         int iterations, std::size_t keyLength) {
  return PortablePbkdf2HmacSha1(passphrase, salt, iterations, keyLength);
}

}  // namespace engine::crypto
