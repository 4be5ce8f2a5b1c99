#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace engine::crypto {

// Rijndael with a 256-bit block and a 256-bit key (Nb = 8, Nk = 8, 14 rounds). This is the
// original Rijndael at its widest block, not AES, which fixes the block at 128 bits; the save
// file needs the wide block, so general crypto libraries cannot do it for us.
//
// One object holds the expanded encryption and decryption key schedules for one key; it is
// cheap to use for many blocks and wipes its key material when destroyed.
class Rijndael256 {
 public:
  static constexpr std::size_t kBlockBytes = 32;
  static constexpr std::size_t kKeyBytes = 32;
  static constexpr int kRounds = 14;

  using Block = std::array<std::uint8_t, kBlockBytes>;

  explicit Rijndael256(std::span<const std::uint8_t, kKeyBytes> key);
  ~Rijndael256();
  Rijndael256(const Rijndael256&) = default;
  Rijndael256& operator=(const Rijndael256&) = default;

  // One block each way. `in` and `out` may be the same buffer.
  void EncryptBlock(const std::uint8_t* in, std::uint8_t* out) const;
  void DecryptBlock(const std::uint8_t* in, std::uint8_t* out) const;

 private:
  static constexpr std::size_t kWords = 8 * (kRounds + 1);
  std::array<std::uint32_t, kWords> _encKeys{};
  // Round keys in reverse order with InverseMixColumns applied to the inner ones, so the
  // decryption rounds can use the same table-driven shape as encryption.
  std::array<std::uint32_t, kWords> _decKeys{};
};

// CBC mode over Rijndael256 with PKCS7 padding to the 32-byte block: always 1 to 32 padding
// bytes, a whole extra block when the plaintext already fills its last block.
std::vector<std::uint8_t> EncryptCbcPkcs7(const Rijndael256& cipher, std::span<const std::uint8_t, 32> iv,
                                          std::span<const std::uint8_t> plaintext);

// Inverse of EncryptCbcPkcs7. Returns nothing when the ciphertext is empty, not a whole number
// of blocks, or its padding is malformed; the usual causes are a wrong key or damaged data.
// A wrong key passes the padding check by chance about once in 256 tries (a final 0x01), so
// callers that must be sure check the plaintext itself too.
std::optional<std::vector<std::uint8_t>> DecryptCbcPkcs7(const Rijndael256& cipher,
                                                         std::span<const std::uint8_t, 32> iv,
                                                         std::span<const std::uint8_t> ciphertext);

}  // namespace engine::crypto
