/*
 * Supplies the crypto tests with known answers and with conversions between text and bytes.
 * Vectors parses the JSON file on first use and hands every caller the same object, whose hex
 * strings go through FromHex to become bytes, while ToHex turns results back for comparison.
 */
#pragma once

// Shared helpers of the crypto tests: the known-answer file and hex conversion.

#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace crypto_test {

inline const nlohmann::json& Vectors() {
  // Initialised once, on the first call. If the lambda throws, the static stays uninitialised and
  // the next call tries again.
  static const nlohmann::json vectors = [] {
    std::ifstream in(std::string(KELVANA_TEST_VECTORS_DIR) + "/rijndael256.json");
    if (!in) throw std::runtime_error("cannot open rijndael256.json");
    return nlohmann::json::parse(in);
  }();
  return vectors;
}

// Accepts lowercase digits only and throws on an odd length. "7f" becomes 7 << 4 | 15, which is
// 127.
inline std::vector<std::uint8_t> FromHex(std::string_view hex) {
  if (hex.size() % 2 != 0) throw std::invalid_argument("odd hex length");
  auto nibble = [](char c) -> std::uint8_t {
    if (c >= '0' && c <= '9') return static_cast<std::uint8_t>(c - '0');
    if (c >= 'a' && c <= 'f') return static_cast<std::uint8_t>(c - 'a' + 10);
    throw std::invalid_argument("bad hex digit");
  };
  std::vector<std::uint8_t> out;
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    out.push_back(static_cast<std::uint8_t>(nibble(hex[i]) << 4 | nibble(hex[i + 1])));
  }
  return out;
}

inline std::string ToHex(const std::vector<std::uint8_t>& bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (std::uint8_t b : bytes) {
    out.push_back(kDigits[b >> 4]);
    out.push_back(kDigits[b & 0xf]);
  }
  return out;
}

template <typename Container>
std::vector<std::uint8_t> ToVector(const Container& c) {
  return std::vector<std::uint8_t>(c.begin(), c.end());
}

inline std::vector<std::uint8_t> Utf8(const std::string& text) { return {text.begin(), text.end()}; }

}  // namespace crypto_test
