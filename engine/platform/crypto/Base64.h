#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine::crypto {

// Standard Base64 (RFC 4648 alphabet, '=' padding) on one line, no line breaks.
std::string Base64Encode(std::span<const std::uint8_t> bytes);

// Strict decoder: the text must be a whole number of 4-character groups from the standard
// alphabet, with '=' only as the one or two final characters. Whitespace, line breaks and
// URL-safe characters are rejected. Returns nothing for any invalid text; the empty text
// decodes to no bytes.
std::optional<std::vector<std::uint8_t>> Base64Decode(std::string_view text);

}  // namespace engine::crypto
