#include "engine/platform/crypto/Base64.h"

#include <gtest/gtest.h>

#include "engine/platform/crypto/CryptoTestVectors.h"

using namespace engine::crypto;

TEST(Base64Test, StandardVectorsBothWays) {
  // RFC 4648 section 10, plus bytes that use '+' and '/'.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", ""},           {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}, {"\xfb\xff\xbf", "+/+/"},
  };
  for (const auto& [plain, encoded] : cases) {
    SCOPED_TRACE(encoded);
    const std::vector<std::uint8_t> bytes = crypto_test::Utf8(plain);
    EXPECT_EQ(Base64Encode(bytes), encoded);
    const auto decoded = Base64Decode(encoded);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(*decoded, bytes);
  }
}

TEST(Base64Test, RoundTripsEveryByteValueAtEveryLengthModThree) {
  std::vector<std::uint8_t> bytes;
  for (int i = 0; i < 256 + 2; ++i) {
    bytes.push_back(static_cast<std::uint8_t>(i * 37));
    const auto decoded = Base64Decode(Base64Encode(bytes));
    ASSERT_TRUE(decoded.has_value()) << bytes.size();
    ASSERT_EQ(*decoded, bytes);
  }
}

TEST(Base64Test, RejectsInvalidText) {
  const std::vector<std::string> cases = {
      "Zg",         // missing padding
      "Zg=",        // short padding
      "Zm9vY",      // length not a multiple of 4
      "Zm9v\n",     // trailing newline
      " Zm9v",      // leading space
      "Zm 9v",      // inner space
      "Zm9v-_==",   // URL-safe alphabet
      "Zm9v*A==",   // foreign character
      "====",       // padding only
      "Z===",       // too much padding
      "Zg==Zg==",   // padding in the middle
      "Z=g=",       // padding not at the end
      std::string("Zm\0v", 4),  // NUL inside
      "Zm9v\xc3\xa9=",          // non-ASCII
  };
  for (const auto& text : cases) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(Base64Decode(text).has_value());
  }
}
