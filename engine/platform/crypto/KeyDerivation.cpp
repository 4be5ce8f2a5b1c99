/*
 * Derives a key by handing the pass phrase, salt and iteration count to OpenSSL's PBKDF2 with
 * HMAC-SHA1, turning a refusal by the library into a CryptoError.
 */
#include "engine/platform/crypto/KeyDerivation.h"

#include <openssl/evp.h>

#include "engine/platform/crypto/CryptoError.h"

namespace engine::crypto {

std::vector<std::uint8_t> Pbkdf2HmacSha1(std::string_view passphrase, std::span<const std::uint8_t> salt,
                                         int iterations, std::size_t keyLength) {
  // Sized before the call because OpenSSL fills the buffer in place and is told its length
  // separately.
  std::vector<std::uint8_t> key(keyLength);
  // OpenSSL wants non-null pointers even for empty inputs.
  static const char kEmpty = '\0';
  static const unsigned char kEmptySalt = 0;
  const int ok = PKCS5_PBKDF2_HMAC_SHA1(passphrase.empty() ? &kEmpty : passphrase.data(),
                                        static_cast<int>(passphrase.size()),
                                        salt.empty() ? &kEmptySalt : salt.data(), static_cast<int>(salt.size()),
                                        iterations, static_cast<int>(keyLength), key.data());
  // OpenSSL reports success as 1, so other results throw and the buffer never reaches the caller.
  if (ok != 1) throw CryptoError("key derivation failed");
  return key;
}

}  // namespace engine::crypto
