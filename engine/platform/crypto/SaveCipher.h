#pragma once

// The save file's text codec: a record's text in, one Base64 line out, and back.
//
// Line layout, after Base64 decoding:
//   bytes  0..31  salt (random bytes; one writer may keep one for a session, see SaveSealer)
//   bytes 32..63  IV   (fresh random bytes for every save)
//   bytes 64..    ciphertext: Rijndael256-CBC with PKCS7 padding, a whole number of 32-byte blocks
// The cipher key is PBKDF2-HMAC-SHA1(pass phrase as UTF-8, salt, 1000 iterations), 32 bytes.
//
// The format has no authentication tag: a wrong pass phrase or a damaged file is noticed only
// through the padding, which a wrong key still passes about once in 256 tries. Callers parse
// the returned text (JSON for the profile) and treat a parse failure like a failed decryption.
//
// Pass phrases, derived keys and plaintexts are never logged here, and callers must not log
// them either.

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace engine::crypto {

constexpr std::size_t kSaveSaltBytes = 32;
constexpr std::size_t kSaveIvBytes = 32;
constexpr std::size_t kSaveKeyBytes = 32;
constexpr int kSaveDerivationIterations = 1000;
// Salt, IV and at least one cipher block.
constexpr std::size_t kSaveMinDecodedBytes = kSaveSaltBytes + kSaveIvBytes + 32;

using SaveSalt = std::array<std::uint8_t, kSaveSaltBytes>;
using SaveIv = std::array<std::uint8_t, kSaveIvBytes>;
using SaveKey = std::array<std::uint8_t, kSaveKeyBytes>;

// Why a save line could not be read back.
enum class SaveDecryptStatus {
  Ok,                        // text holds the plaintext
  NotBase64,                 // the line is not strict standard Base64 (stray characters, bad padding, whitespace)
  TooShort,                  // decodes to fewer bytes than salt + IV + one block
  WrongPassphraseOrDamaged,  // ciphertext not whole blocks, or the padding is wrong after decryption
};

// Outcome of DecryptSaveText. `text` is empty unless status is Ok.
struct SaveDecryptResult {
  SaveDecryptStatus status = SaveDecryptStatus::WrongPassphraseOrDamaged;
  std::string text;

  bool Ok() const { return status == SaveDecryptStatus::Ok; }
  explicit operator bool() const { return Ok(); }
};

// Readable name of a status for messages ("not base64", ...). Never contains secrets.
std::string_view ToString(SaveDecryptStatus status);

// The 32-byte cipher key for a pass phrase and salt.
SaveKey DeriveSaveKey(std::string_view passphrase, std::span<const std::uint8_t, kSaveSaltBytes> salt);

// Encrypts plaintext (UTF-8 bytes, taken as they are) under a fresh random salt and IV and
// returns the Base64 save line, without a line break. Two calls with the same input give
// different lines. Throws CryptoError only if the system random source fails.
std::string EncryptSaveText(std::string_view plaintext, std::string_view passphrase);

// The same with the caller's salt and IV; deterministic. For known-answer checks and tools:
// game code uses the overload above, since reusing a salt and IV leaks equal prefixes.
std::string EncryptSaveText(std::string_view plaintext, std::string_view passphrase,
                            std::span<const std::uint8_t, kSaveSaltBytes> salt,
                            std::span<const std::uint8_t, kSaveIvBytes> iv);

// Seals save lines under one salt drawn when it is made and the key derived from it once, for a
// writer that saves often: every line still gets a fresh IV, so two saves of the same record
// differ, and each line reads back with DecryptSaveText like any other.
class SaveSealer {
 public:
  explicit SaveSealer(std::string_view passphrase);
  // The sealer every writer of this process shares for `passphrase`, made at the first call
  // (one key derivation per pass phrase per process, not one per run: a headless campaign plays
  // hundreds of runs). Safe to call from several threads. Throws CryptoError like the
  // constructor, and then the next call tries again.
  static std::shared_ptr<const SaveSealer> Shared(std::string_view passphrase);
  ~SaveSealer();
  SaveSealer(const SaveSealer&) = delete;
  SaveSealer& operator=(const SaveSealer&) = delete;
  std::string Seal(std::string_view plaintext) const;

 private:
  SaveSalt salt_{};
  SaveKey key_{};
};

// Reads a save line back. Never throws on bad input and never reads outside it; see
// SaveDecryptStatus for the failures. The returned text is the raw plaintext bytes; they are
// not checked to be valid UTF-8 (the JSON parser does that).
SaveDecryptResult DecryptSaveText(std::string_view base64, std::string_view passphrase);

}  // namespace engine::crypto
