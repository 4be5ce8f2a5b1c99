/*
 * Seals text into one Base64 line under a pass phrase and opens such lines again. Both
 * EncryptSaveText overloads and SaveSealer::Seal end in EncryptWithKey, which joins salt, IV and
 * ciphertext; DecryptSaveText cuts them apart by the same offsets, so the two must change
 * together. The salt travels in the line, which lets the reader derive the key from the pass
 * phrase alone. State shared between calls is the list of sealers in SaveSealer::Shared, guarded
 * by its mutex.
 */
#include "engine/platform/crypto/SaveCipher.h"

#include "engine/platform/crypto/SecureWipe.h"

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

#include "engine/platform/crypto/Base64.h"
#include "engine/platform/crypto/KeyDerivation.h"
#include "engine/platform/crypto/Rijndael256.h"
#include "engine/platform/crypto/SecureRandom.h"

namespace engine::crypto {

namespace {

std::span<const std::uint8_t> Bytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Wipes the key when it goes out of scope, however the function leaves.
struct KeyWiper {
  SaveKey& key;
  ~KeyWiper() { SecureWipe(key.data(), key.size()); }
};

}  // namespace

std::string_view ToString(SaveDecryptStatus status) {
  switch (status) {
    case SaveDecryptStatus::Ok: return "ok";
    case SaveDecryptStatus::NotBase64: return "not base64";
    case SaveDecryptStatus::TooShort: return "too short";
    case SaveDecryptStatus::WrongPassphraseOrDamaged: return "wrong pass phrase or damaged";
  }
  return "unknown";
}

SaveKey DeriveSaveKey(std::string_view passphrase, std::span<const std::uint8_t, kSaveSaltBytes> salt) {
  std::vector<std::uint8_t> derived = Pbkdf2HmacSha1(passphrase, salt, kSaveDerivationIterations, kSaveKeyBytes);
  SaveKey key{};
  // The copy runs for derived's length, so it relies on Pbkdf2HmacSha1 returning no more than
  // kSaveKeyBytes bytes.
  std::copy(derived.begin(), derived.end(), key.begin());
  // A vector frees its memory without clearing it, so the wipe has to come before it goes out of
  // scope.
  SecureWipe(derived.data(), derived.size());
  return key;
}

std::string EncryptSaveText(std::string_view plaintext, std::string_view passphrase) {
  // Salt first, then IV, each from the secure source.
  SaveSalt salt{};
  SaveIv iv{};
  FillSecureRandom(salt);
  FillSecureRandom(iv);
  return EncryptSaveText(plaintext, passphrase, salt, iv);
}

namespace {
std::string EncryptWithKey(std::string_view plaintext, const SaveKey& key,
                           std::span<const std::uint8_t, kSaveSaltBytes> salt,
                           std::span<const std::uint8_t, kSaveIvBytes> iv) {
  const Rijndael256 cipher(key);
  const std::vector<std::uint8_t> ciphertext = EncryptCbcPkcs7(cipher, iv, Bytes(plaintext));

  std::vector<std::uint8_t> line;
  // PKCS7 always pads, so 5 bytes of text become one 32-byte block: 32 + 32 + 32 = 96 bytes here,
  // 128 characters in Base64.
  line.reserve(salt.size() + iv.size() + ciphertext.size());
  line.insert(line.end(), salt.begin(), salt.end());
  line.insert(line.end(), iv.begin(), iv.end());
  line.insert(line.end(), ciphertext.begin(), ciphertext.end());
  return Base64Encode(line);
}
}  // namespace

std::string EncryptSaveText(std::string_view plaintext, std::string_view passphrase,
                            std::span<const std::uint8_t, kSaveSaltBytes> salt,
                            std::span<const std::uint8_t, kSaveIvBytes> iv) {
  SaveKey key = DeriveSaveKey(passphrase, salt);
  // Declared after key, so it is destroyed first and wipes the array while that still exists.
  KeyWiper wiper{key};
  return EncryptWithKey(plaintext, key, salt, iv);
}

SaveSealer::SaveSealer(std::string_view passphrase) {
  FillSecureRandom(salt_);
  key_ = DeriveSaveKey(passphrase, salt_);
}

SaveSealer::~SaveSealer() { SecureWipe(key_.data(), key_.size()); }

std::shared_ptr<const SaveSealer> SaveSealer::Shared(std::string_view passphrase) {
  static std::mutex mutex;
  static std::vector<std::pair<std::string, std::shared_ptr<const SaveSealer>>> sealers;
  // Held through the derivation too, so two threads asking first for the same phrase cannot each
  // make a sealer.
  const std::lock_guard<std::mutex> lock(mutex);
  for (const auto& [phrase, sealer] : sealers)
    if (phrase == passphrase) return sealer;
  auto sealer = std::make_shared<const SaveSealer>(passphrase);
  // Reached only once the constructor has succeeded; a throw leaves the list as it was.
  sealers.emplace_back(std::string(passphrase), sealer);
  return sealer;
}

std::string SaveSealer::Seal(std::string_view plaintext) const {
  // Key and salt stay the same for the sealer's life, so the IV alone makes equal texts give
  // different lines.
  SaveIv iv{};
  FillSecureRandom(iv);
  return EncryptWithKey(plaintext, key_, salt_, iv);
}

SaveDecryptResult DecryptSaveText(std::string_view base64, std::string_view passphrase) {
  const std::optional<std::vector<std::uint8_t>> decoded = Base64Decode(base64);
  if (!decoded) return {SaveDecryptStatus::NotBase64, {}};
  if (decoded->size() < kSaveMinDecodedBytes) return {SaveDecryptStatus::TooShort, {}};

  const std::span<const std::uint8_t> all(*decoded);
  // Fixed-size slices are undefined on a shorter span, so the length check above must come first.
  // From 128 decoded bytes, the ciphertext is the last 64, two blocks.
  const auto salt = all.first<kSaveSaltBytes>();
  const auto iv = all.subspan<kSaveSaltBytes, kSaveIvBytes>();
  const auto ciphertext = all.subspan(kSaveSaltBytes + kSaveIvBytes);
  // Checked before the costly key derivation.
  if (ciphertext.size() % Rijndael256::kBlockBytes != 0) return {SaveDecryptStatus::WrongPassphraseOrDamaged, {}};

  SaveKey key = DeriveSaveKey(passphrase, salt);
  KeyWiper wiper{key};
  const Rijndael256 cipher(key);
  std::optional<std::vector<std::uint8_t>> plain = DecryptCbcPkcs7(cipher, iv, ciphertext);
  if (!plain) return {SaveDecryptStatus::WrongPassphraseOrDamaged, {}};
  return {SaveDecryptStatus::Ok, std::string(plain->begin(), plain->end())};
}

}  // namespace engine::crypto
