/*
 * Encrypts and decrypts the save text under a pass phrase. The cipher work is done by the engine's
 * functions; the code here supplies a random salt and IV for each encryption and offers decryption
 * in two forms. TryDecrypt reports failure as a status, and Decrypt wraps it and throws that
 * status as a SecurityError.
 */
#include "game/services/Security.h"

#include "engine/platform/crypto/SecureRandom.h"

namespace Kelvana {

// Keysize is in bits and the engine's sizes are in bytes; a change on one side alone stops the
// build here.
static_assert(Security::Keysize / 8 == engine::crypto::kSaveSaltBytes);
static_assert(Security::Keysize / 8 == engine::crypto::kSaveIvBytes);
static_assert(Security::Keysize / 8 == engine::crypto::kSaveKeyBytes);
static_assert(Security::DerivationIterations == engine::crypto::kSaveDerivationIterations);

SecurityError::SecurityError(engine::crypto::SaveDecryptStatus status)
    : std::runtime_error(std::string(engine::crypto::ToString(status))), _status(status) {}

std::string Security::Encrypt(std::string_view plainText, std::string_view passPhrase) {
  // Salt first, then IV: the order the line stores them in.
  const auto salt = Generate256BitsOfRandomEntropy();
  const auto iv = Generate256BitsOfRandomEntropy();
  return engine::crypto::EncryptSaveText(plainText, passPhrase, salt, iv);
}

std::string Security::Decrypt(std::string_view cipherText, std::string_view passPhrase) {
  engine::crypto::SaveDecryptResult result = TryDecrypt(cipherText, passPhrase);
  if (!result) throw SecurityError(result.status);
  // The result is a local about to go, so its text is moved out instead of copied.
  return std::move(result.text);
}

engine::crypto::SaveDecryptResult Security::TryDecrypt(std::string_view cipherText, std::string_view passPhrase) {
  return engine::crypto::DecryptSaveText(cipherText, passPhrase);
}

std::array<std::uint8_t, Security::Keysize / 8> Security::Generate256BitsOfRandomEntropy() {
  std::array<std::uint8_t, Keysize / 8> bytes{};
  engine::crypto::FillSecureRandom(bytes);
  return bytes;
}

}  // namespace Kelvana
