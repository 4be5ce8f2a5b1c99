#pragma once
// The save file's cipher: a record's text in, one Base64 line out, and back. A line is
// Base64(salt ‖ IV ‖ ciphertext), with a fresh 32-byte salt and IV for every line and the key
// derived from the pass phrase and the salt (see engine/platform/crypto/SaveCipher.h).
//
// Pass phrases and plaintexts are never logged, here or by callers.

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/platform/crypto/SaveCipher.h"

namespace Kelvana {

/// A line that could not be decrypted; Status() says why.
class SecurityError : public std::runtime_error {
 public:
  explicit SecurityError(engine::crypto::SaveDecryptStatus status);
  engine::crypto::SaveDecryptStatus Status() const { return _status; }

 private:
  engine::crypto::SaveDecryptStatus _status;
};

class Security {
 public:
  Security() = delete;

  /// Key, salt and IV size in bits.
  static constexpr int Keysize = 256;
  static constexpr int DerivationIterations = 1000;

  /// The Base64 line of `plainText` (UTF-8, taken as it is). Two calls never give the same line.
  static std::string Encrypt(std::string_view plainText, std::string_view passPhrase);
  /// The text of a line made by Encrypt with the same pass phrase. Throws SecurityError when the
  /// line is not Base64, too short, or fails the padding check. A wrong pass phrase passes that
  /// check about once in 256 tries and then yields garbage, so callers must validate the text.
  static std::string Decrypt(std::string_view cipherText, std::string_view passPhrase);
  /// Decrypt without the exception.
  static engine::crypto::SaveDecryptResult TryDecrypt(std::string_view cipherText, std::string_view passPhrase);

 private:
  static std::array<std::uint8_t, Keysize / 8> Generate256BitsOfRandomEntropy();
};

}  // namespace Kelvana
