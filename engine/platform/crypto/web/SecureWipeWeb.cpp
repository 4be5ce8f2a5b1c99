/*
 * Wipes memory by forwarding to PortableWipe, with no OpenSSL call involved.
 */
#include "engine/platform/crypto/PortableCrypto.h"
#include "engine/platform/crypto/SecureWipe.h"

namespace engine::crypto {

void SecureWipe(void* data, std::size_t size) { PortableWipe(data, size); }

}  // namespace engine::crypto
