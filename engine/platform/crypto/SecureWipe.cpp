/*
 * Wipes memory through OpenSSL's OPENSSL_cleanse, one call for each buffer.
 */
#include "engine/platform/crypto/SecureWipe.h"

#include <openssl/crypto.h>

namespace engine::crypto {

void SecureWipe(void* data, std::size_t size) { OPENSSL_cleanse(data, size); }

}  // namespace engine::crypto
