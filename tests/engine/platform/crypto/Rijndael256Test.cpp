/*
 * Checks the 32-byte-block cipher and its CBC mode with PKCS#7 padding. Known answers from the
 * shared vector file are run in both directions, first for single blocks and then for whole
 * messages. Refusals are tested with ciphertexts built to decrypt to a chosen last block, and a
 * final test compares blocks to see that chaining and the IV take effect.
 */
#include "engine/platform/crypto/Rijndael256.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <span>

#include "engine/platform/crypto/CryptoTestVectors.h"

using namespace engine::crypto;
using crypto_test::FromHex;
using crypto_test::ToHex;
using crypto_test::Vectors;

namespace {

// Needs at least 64 hex digits: a span of fixed size does not check the length of the vector
// behind it.
Rijndael256 CipherFromHex(const std::string& hex) {
  const std::vector<std::uint8_t> key = FromHex(hex);
  return Rijndael256(std::span<const std::uint8_t, 32>(key.data(), 32));
}

// Views the first 32 bytes without owning them, so the vector must be that long and must outlive
// the span.
std::span<const std::uint8_t, 32> Span32(const std::vector<std::uint8_t>& bytes) {
  return std::span<const std::uint8_t, 32>(bytes.data(), 32);
}

}  // namespace

TEST(Rijndael256Test, SingleBlockVectorsBothWays) {
  const auto& cases = Vectors().at("ecb");
  // An empty list would let the loop pass without testing anything.
  ASSERT_FALSE(cases.empty());
  for (const auto& v : cases) {
    SCOPED_TRACE(v.at("name").get<std::string>());
    const Rijndael256 cipher = CipherFromHex(v.at("key"));
    const std::vector<std::uint8_t> plain = FromHex(v.at("plaintext").get<std::string>());
    std::vector<std::uint8_t> block(32);
    cipher.EncryptBlock(plain.data(), block.data());
    EXPECT_EQ(ToHex(block), v.at("ciphertext").get<std::string>());
    // In place, as CBC uses it.
    cipher.DecryptBlock(block.data(), block.data());
    EXPECT_EQ(block, plain);
  }
}

TEST(Rijndael256Test, CbcPkcs7VectorsBothWays) {
  const auto& cases = Vectors().at("cbc_pkcs7");
  ASSERT_FALSE(cases.empty());
  for (const auto& v : cases) {
    SCOPED_TRACE(v.at("name").get<std::string>());
    const Rijndael256 cipher = CipherFromHex(v.at("key"));
    const std::vector<std::uint8_t> iv = FromHex(v.at("iv").get<std::string>());
    const std::vector<std::uint8_t> plain = crypto_test::Utf8(v.at("plaintext"));
    // Padding adds 1 to 32 bytes, so 31 bytes of text give 32 of ciphertext, and 32 give 64.
    const std::vector<std::uint8_t> ciphertext = EncryptCbcPkcs7(cipher, Span32(iv), plain);
    EXPECT_EQ(ToHex(ciphertext), v.at("ciphertext").get<std::string>());
    // Padding is always present: the next block boundary strictly above the plaintext.
    EXPECT_EQ(ciphertext.size(), (plain.size() / 32 + 1) * 32);
    const auto back = DecryptCbcPkcs7(cipher, Span32(iv), ciphertext);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, plain);
  }
}

// Builds a ciphertext whose decrypted last block is exactly `lastBlock`, so the padding check
// sees chosen bytes.
std::vector<std::uint8_t> CiphertextDecryptingTo(const Rijndael256& cipher, const std::vector<std::uint8_t>& iv,
                                                 std::vector<std::uint8_t> lastBlock) {
  // CBC decryption XORs the first block with the IV after deciphering it. Applying the IV here
  // cancels that out, leaving exactly the chosen bytes. `lastBlock` is a copy and must hold 32
  // bytes.
  for (std::size_t i = 0; i < 32; ++i) lastBlock[i] ^= iv[i];
  std::vector<std::uint8_t> out(32);
  cipher.EncryptBlock(lastBlock.data(), out.data());
  return out;
}

TEST(Rijndael256Test, DecryptRejectsMalformedCiphertextAndPadding) {
  const Rijndael256 cipher = CipherFromHex(std::string(64, '7'));
  const std::vector<std::uint8_t> iv(32, 0x11);

  // Fills the front with 'x' up to 32 bytes, so a tail of {2, 3, 3} follows 29 of them.
  auto blockEndingWith = [](std::vector<std::uint8_t> tail) {
    std::vector<std::uint8_t> block(32 - tail.size(), 'x');
    block.insert(block.end(), tail.begin(), tail.end());
    return block;
  };
  std::vector<std::uint8_t> thirtyThree(32, 33);
  // The last byte, 32, claims the whole block as padding, but the first byte disagrees. A check
  // that stops short of the first byte would accept it.
  std::vector<std::uint8_t> mixedFull(32, 32);
  mixedFull[0] = 31;

  struct Case {
    const char* name;
    std::vector<std::uint8_t> ciphertext;
  };
  // The first three fail on length alone; the rest are one whole block and fail on the padding. In
  // {2, 3, 3} the final 3 claims three bytes, and the third from the end is a 2.
  const std::vector<Case> cases = {
      {"empty", {}},
      {"not whole blocks", std::vector<std::uint8_t>(33, 0)},
      {"one byte short", std::vector<std::uint8_t>(31, 0)},
      {"pad byte zero", CiphertextDecryptingTo(cipher, iv, blockEndingWith({0}))},
      {"pad byte above block size", CiphertextDecryptingTo(cipher, iv, thirtyThree)},
      {"pad bytes disagree", CiphertextDecryptingTo(cipher, iv, blockEndingWith({2, 3, 3}))},
      {"full-block pad with one wrong byte", CiphertextDecryptingTo(cipher, iv, mixedFull)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(DecryptCbcPkcs7(cipher, Span32(iv), c.ciphertext).has_value());
  }

  // The same construction with valid padding does decrypt, so the cases above fail for the
  // reason they name.
  const auto ok = DecryptCbcPkcs7(cipher, Span32(iv), CiphertextDecryptingTo(cipher, iv, blockEndingWith({3, 3, 3})));
  ASSERT_TRUE(ok.has_value());
  // Three bytes of padding leave 32 - 3 = 29 bytes of text.
  EXPECT_EQ(*ok, std::vector<std::uint8_t>(29, 'x'));
  const auto fullPad = DecryptCbcPkcs7(cipher, Span32(iv), CiphertextDecryptingTo(cipher, iv, std::vector<std::uint8_t>(32, 32)));
  // An empty message is a success and differs from the missing value that marks a refusal.
  ASSERT_TRUE(fullPad.has_value());
  EXPECT_TRUE(fullPad->empty());
}

TEST(Rijndael256Test, CbcChainsBlocksAndIv) {
  // Equal plaintext blocks must give different ciphertext blocks, and a different IV must
  // change everything: catches an implementation that forgets to chain.
  const Rijndael256 cipher = CipherFromHex(std::string(64, 'a'));
  const std::vector<std::uint8_t> ivA(32, 0), ivB(32, 1);
  const std::vector<std::uint8_t> plain(64, 'q');
  const auto a = EncryptCbcPkcs7(cipher, Span32(ivA), plain);
  const auto b = EncryptCbcPkcs7(cipher, Span32(ivB), plain);
  // 64 bytes are two full blocks, and the padding adds a third.
  ASSERT_EQ(a.size(), 96u);
  // Compares the first two blocks of one message; the line after it compares the first blocks
  // under the two IVs.
  EXPECT_FALSE(std::equal(a.begin(), a.begin() + 32, a.begin() + 32));
  EXPECT_FALSE(std::equal(a.begin(), a.begin() + 32, b.begin()));
}
