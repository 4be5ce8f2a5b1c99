// The browser build derives keys and codes Base64 with our own code; here it must agree with the
// crypto library's results, byte for byte, on the same inputs.
#include "engine/platform/crypto/PortableCrypto.h"

#include <gtest/gtest.h>

#include "engine/platform/crypto/Base64.h"
#include "engine/platform/crypto/CryptoError.h"
#include "engine/platform/crypto/KeyDerivation.h"

using namespace engine::crypto;

namespace {
std::vector<std::uint8_t> Bytes(std::size_t n, unsigned seed) {
  std::vector<std::uint8_t> out(n);
  for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<std::uint8_t>((i * 131 + seed * 17) ^ (i >> 3));
  return out;
}
}  // namespace

TEST(PortableCryptoTest, Pbkdf2MatchesTheLibrary) {
  struct Case {
    std::string passphrase;
    std::size_t saltBytes;
    int iterations;
    std::size_t keyLength;
  };
  // Empty and longer-than-a-block pass phrases, keys shorter than, equal to and longer than a digest.
  const std::vector<Case> cases = {
      {"Ruto5907", 32, 1000, 32}, {"", 0, 1, 20},  {"p", 1, 2, 1},
      {std::string(100, 'k'), 16, 3, 45}, {"p\xc3\xa4ss", 64, 7, 64},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.passphrase.size());
    const std::vector<std::uint8_t> salt = Bytes(c.saltBytes, 3);
    EXPECT_EQ(PortablePbkdf2HmacSha1(c.passphrase, salt, c.iterations, c.keyLength),
              Pbkdf2HmacSha1(c.passphrase, salt, c.iterations, c.keyLength));
  }
}

TEST(PortableCryptoTest, Pbkdf2KnownAnswerAndRefusal) {
  // RFC 6070, two iterations.
  const std::string salt = "salt";
  const std::vector<std::uint8_t> s(salt.begin(), salt.end());
  const std::vector<std::uint8_t> expected = {0xea, 0x6c, 0x01, 0x4d, 0xc7, 0x2d, 0x6f, 0x8c, 0xcd, 0x1e,
                                              0xd9, 0x2a, 0xce, 0x1d, 0x41, 0xf0, 0xd8, 0xde, 0x89, 0x57};
  EXPECT_EQ(PortablePbkdf2HmacSha1("password", s, 2, 20), expected);
  EXPECT_THROW(PortablePbkdf2HmacSha1("password", s, 0, 20), CryptoError);
}

TEST(PortableCryptoTest, Base64MatchesTheLibrary) {
  for (std::size_t n = 0; n < 70; ++n) {
    const std::vector<std::uint8_t> bytes = Bytes(n, static_cast<unsigned>(n));
    const std::string text = Base64Encode(bytes);
    ASSERT_EQ(PortableBase64Encode(bytes), text) << n;
    ASSERT_EQ(PortableBase64Decode(text), Base64Decode(text)) << n;
  }
  // Bad shapes, stray characters, misplaced padding and non-canonical final bits.
  for (const std::string text : {"Zg", "Zg=", "Zm9vY", "Zm9v\n", " Zm9v", "Zm=v", "Z===", "====", "Zm9-",
                                 "Zm9_", "Zh==", "Zm9=", "Zm9vYmF=", "Zg==Zg=="}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(PortableBase64Decode(text), Base64Decode(text));
  }
}
