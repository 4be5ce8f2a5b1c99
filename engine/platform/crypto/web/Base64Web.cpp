// The browser has no crypto library to link: the codec is our own.
#include "engine/platform/crypto/Base64.h"
#include "engine/platform/crypto/PortableCrypto.h"

namespace engine::crypto {

std::string Base64Encode(std::span<const std::uint8_t> bytes) { return PortableBase64Encode(bytes); }

std::optional<std::vector<std::uint8_t>> Base64Decode(std::string_view text) { return PortableBase64Decode(text); }

}  // namespace engine::crypto
