/*
 * Checks the save text format end to end: a passphrase and a record go in, a Base64 line comes
 * out, and the line must decrypt to the same record. Decoded, a line is 32 bytes of salt, 32 bytes
 * of IV, then ciphertext in 32-byte blocks. Stored vectors pin the exact bytes, while the
 * fresh-encryption and sealer tests check what must vary between lines. The failure test damages a
 * good line in one way at a time and expects a definite status for each.
 */
#include "engine/platform/crypto/SaveCipher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "engine/platform/crypto/Base64.h"
#include "engine/platform/crypto/CryptoTestVectors.h"

using namespace engine::crypto;
using crypto_test::FromHex;
using crypto_test::Vectors;

namespace {

// The hex must not decode to more bytes than the array holds, because std::copy does no bounds
// check. Shorter input leaves zeros at the end. The IV is built through this helper too.
SaveSalt SaltFromHex(const std::string& hex) {
  SaveSalt out{};
  const auto bytes = FromHex(hex);
  std::copy(bytes.begin(), bytes.end(), out.begin());
  return out;
}

}  // namespace

// The salt and IV come from the vector, so encryption is repeatable and its output can be compared
// with stored text.
TEST(SaveCipherTest, MatchesEverySaveVector) {
  const auto& cases = Vectors().at("save");
  // An empty list would skip the loop and pass without checking anything.
  ASSERT_FALSE(cases.empty());
  for (const auto& v : cases) {
    SCOPED_TRACE(v.at("name").get<std::string>());
    const std::string passphrase = v.at("passphrase");
    const std::string plaintext = v.at("plaintext");
    const std::string base64 = v.at("base64");
    const SaveSalt salt = SaltFromHex(v.at("salt"));
    const SaveIv iv = SaltFromHex(v.at("iv"));

    EXPECT_EQ(crypto_test::ToHex(crypto_test::ToVector(DeriveSaveKey(passphrase, salt))),
              v.at("derived_key").get<std::string>());
    EXPECT_EQ(EncryptSaveText(plaintext, passphrase, salt, iv), base64);

    const SaveDecryptResult result = DecryptSaveText(base64, passphrase);
    // ASSERT ends the whole test here, so vectors after a failing one are not run.
    ASSERT_EQ(result.status, SaveDecryptStatus::Ok);
    EXPECT_EQ(result.text, plaintext);
  }
}

TEST(SaveCipherTest, FreshSaltAndIvEachTimeAndRoundTrip) {
  const std::string record = R"({"nCoins":5,"skins":["Boy"]})";
  const std::string a = EncryptSaveText(record, "Ruto5907");
  const std::string b = EncryptSaveText(record, "Ruto5907");
  EXPECT_NE(a, b);
  const auto bytesA = *Base64Decode(a);
  const auto bytesB = *Base64Decode(b);
  // Salt and IV both differ, not just one of them.
  EXPECT_FALSE(std::equal(bytesA.begin(), bytesA.begin() + 32, bytesB.begin()));
  EXPECT_FALSE(std::equal(bytesA.begin() + 32, bytesA.begin() + 64, bytesB.begin() + 32));
  // The record is 28 characters, which padding fills to one 32-byte block, so the line decodes to
  // 64 + 32 = 96 bytes.
  EXPECT_EQ(bytesA.size(), 64u + 32u);

  for (const auto& line : {a, b}) {
    // Only the passphrase is passed in, so the salt and IV have to be read back from the line
    // itself.
    const SaveDecryptResult result = DecryptSaveText(line, "Ruto5907");
    ASSERT_TRUE(result);
    EXPECT_EQ(result.text, record);
  }
  // The empty text is a valid record text too: one block of padding.
  EXPECT_EQ(DecryptSaveText(EncryptSaveText("", "p"), "p").text, "");
}

TEST(SaveCipherTest, SealerLinesDifferByIvAndReadBackLikeAnyOther) {
  const std::string record = R"({"nCoins":5,"skins":["Boy"]})";
  const SaveSealer sealer("Ruto5907");
  const std::string a = sealer.Seal(record);
  const std::string b = sealer.Seal(record);
  EXPECT_NE(a, b);
  const auto bytesA = *Base64Decode(a);
  const auto bytesB = *Base64Decode(b);
  // Only bytes 32 to 63, the IV, are compared; nothing is asked of the salt here.
  EXPECT_FALSE(std::equal(bytesA.begin() + 32, bytesA.begin() + 64, bytesB.begin() + 32));
  for (const auto& line : {a, b}) {
    const SaveDecryptResult result = DecryptSaveText(line, "Ruto5907");
    ASSERT_TRUE(result);
    EXPECT_EQ(result.text, record);
  }
  // A wrong key can by chance yield valid padding, so success alone is tolerated; success with the
  // original record is not.
  EXPECT_FALSE(DecryptSaveText(a, "other") && DecryptSaveText(a, "other").text == record);
}

TEST(SaveCipherTest, TheSharedSealerIsOnePerPassPhraseAcrossThreads) {
  std::shared_ptr<const SaveSealer> fromThreads[4];
  std::vector<std::thread> threads;
  // Each thread writes only its own array element, so the slots need no lock.
  for (auto& slot : fromThreads) threads.emplace_back([&slot] { slot = SaveSealer::Shared("Ruto5907"); });
  // Joining comes before the reads below, and a std::thread destroyed while still joinable would
  // terminate the program.
  for (auto& t : threads) t.join();
  // This compares shared_ptr addresses, so equal but separate sealers would fail.
  for (const auto& sealer : fromThreads) EXPECT_EQ(sealer, fromThreads[0]);
  const auto other = SaveSealer::Shared("another phrase");
  EXPECT_NE(other, fromThreads[0]);
  EXPECT_EQ(DecryptSaveText(other->Seal("{}"), "another phrase").text, "{}");
  EXPECT_EQ(DecryptSaveText(fromThreads[0]->Seal("{}"), "Ruto5907").text, "{}");
}

TEST(SaveCipherTest, ReportsEachKindOfFailure) {
  const auto& v = Vectors().at("save").at(0);
  const std::string passphrase = v.at("passphrase");
  const std::string good = v.at("base64");
  const std::vector<std::uint8_t> bytes = *Base64Decode(good);

  // Edits a copy of the decoded bytes and encodes it again. The result is still valid Base64, so
  // the failure has to come from a step after decoding.
  auto withBytes = [&](auto edit) {
    std::vector<std::uint8_t> copy = bytes;
    edit(copy);
    return Base64Encode(copy);
  };

  struct Case {
    const char* name;
    std::string line;
    std::string passphrase;
    SaveDecryptStatus expected;
  };
  // The salt and passphrase cases could by chance end in valid padding, but the line is a stored
  // vector, so the outcome is the same on each run. Changing the first save vector means checking
  // these cases again.
  const std::vector<Case> cases = {
      {"empty line", "", passphrase, SaveDecryptStatus::TooShort},
      {"not base64", "this is not base64!", passphrase, SaveDecryptStatus::NotBase64},
      {"trailing newline", good + "\n", passphrase, SaveDecryptStatus::NotBase64},
      {"cut inside a base64 group", good.substr(0, good.size() - 3), passphrase, SaveDecryptStatus::NotBase64},
      {"salt and iv only", withBytes([](auto& b) { b.resize(64); }), passphrase, SaveDecryptStatus::TooShort},
      {"shorter than salt", withBytes([](auto& b) { b.resize(20); }), passphrase, SaveDecryptStatus::TooShort},
      {"ciphertext not whole blocks", withBytes([](auto& b) { b.pop_back(); }), passphrase,
       SaveDecryptStatus::WrongPassphraseOrDamaged},
      // Dropping the last block leaves a block whose decryption ends in record bytes, not padding.
      {"last block dropped", withBytes([](auto& b) { b.resize(b.size() - 32); }), passphrase,
       SaveDecryptStatus::WrongPassphraseOrDamaged},
      // CBC passes this flip straight into the final pad byte, so it can never pass the check.
      // (A flip elsewhere garbles a whole block and slips through about once in 256: the format
      // has no integrity check beyond the padding.)
      {"flipped byte before the last block", withBytes([](auto& b) { b[b.size() - 33] ^= 0x01; }), passphrase,
       SaveDecryptStatus::WrongPassphraseOrDamaged},
      {"flipped salt byte", withBytes([](auto& b) { b[0] ^= 0x80; }), passphrase,
       SaveDecryptStatus::WrongPassphraseOrDamaged},
      {"wrong pass phrase", good, passphrase + "x", SaveDecryptStatus::WrongPassphraseOrDamaged},
      {"empty pass phrase", good, "", SaveDecryptStatus::WrongPassphraseOrDamaged},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const SaveDecryptResult result = DecryptSaveText(c.line, c.passphrase);
    EXPECT_EQ(result.status, c.expected) << ToString(result.status);
    EXPECT_FALSE(result);
    // A failed decryption must not hand partly decoded text to the caller.
    EXPECT_TRUE(result.text.empty());
  }
}
