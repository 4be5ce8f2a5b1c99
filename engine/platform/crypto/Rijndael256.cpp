/*
 * Encrypts and decrypts 32-byte blocks with table lookups, and chains them in CBC mode with
 * padding. The lookup tables are computed at compile time from field arithmetic and shared by all
 * cipher objects. The constructor expands the key into two schedules, one per direction, and the
 * block functions only read them. The CBC functions sit on top and carry the previous ciphertext
 * block, starting from the IV, into the next one.
 */
#include "engine/platform/crypto/Rijndael256.h"

#include "engine/platform/crypto/SecureWipe.h"

#include <cstring>

namespace engine::crypto {

namespace {

// ---- GF(2^8) arithmetic and table generation, all at compile time -------------------------

constexpr std::uint8_t XTime(std::uint8_t x) {
  // Multiplies by 2 in the field: a bit shifted out of the top is folded back as 0x1b, so 0x80
  // becomes 0x1b.
  return static_cast<std::uint8_t>((x << 1) ^ ((x & 0x80) ? 0x1b : 0x00));
}

// Shift-and-add multiplication, with XOR as the addition. For a = 0x80 and b = 3, the product
// takes 0x80 and then its double 0x1b, giving 0x9b.
constexpr std::uint8_t GfMul(std::uint8_t a, std::uint8_t b) {
  std::uint8_t product = 0;
  while (b != 0) {
    if (b & 1) product ^= a;
    a = XTime(a);
    b >>= 1;
  }
  return product;
}

// Multiplicative inverse as a^254; 0 maps to 0 as Rijndael defines.
constexpr std::uint8_t GfInverse(std::uint8_t a) {
  std::uint8_t result = 1;
  std::uint8_t base = a;
  // Square-and-multiply over the bits of 254. A nonzero a has a^255 = 1, so a^254 is its inverse.
  for (int e = 254; e != 0; e >>= 1) {
    if (e & 1) result = GfMul(result, base);
    base = GfMul(base, base);
  }
  return a == 0 ? 0 : result;
}

constexpr std::uint8_t RotL8(std::uint8_t x, int n) {
  return static_cast<std::uint8_t>((x << n) | (x >> (8 - n)));
}

struct Tables {
  std::array<std::uint8_t, 256> sbox{};
  std::array<std::uint8_t, 256> invSbox{};
  // te[r][x]: the column contribution of byte x arriving in row r (SubBytes + MixColumns).
  std::array<std::array<std::uint32_t, 256>, 4> te{};
  // td[r][x]: the same for InverseSubBytes + InverseMixColumns.
  std::array<std::array<std::uint32_t, 256>, 4> td{};
  // InverseMixColumns alone, on a byte in row r; used to prepare the decryption keys.
  std::array<std::array<std::uint32_t, 256>, 4> invMix{};
};

// Row 0 of a column sits in the top byte of its word; Byte, LoadWord and the tables all rely on
// this order.
constexpr std::uint32_t Pack(std::uint8_t b0, std::uint8_t b1, std::uint8_t b2, std::uint8_t b3) {
  return (std::uint32_t{b0} << 24) | (std::uint32_t{b1} << 16) | (std::uint32_t{b2} << 8) | std::uint32_t{b3};
}

constexpr std::uint32_t RotR32(std::uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

constexpr Tables MakeTables() {
  Tables t{};
  for (int i = 0; i < 256; ++i) {
    const std::uint8_t inv = GfInverse(static_cast<std::uint8_t>(i));
    // The S-box is the inverse XORed with four rotations of itself and 0x63. Input 1 has inverse
    // 1, so the rotations sum to 0x1f and the entry is 0x7c.
    const std::uint8_t s = static_cast<std::uint8_t>(inv ^ RotL8(inv, 1) ^ RotL8(inv, 2) ^ RotL8(inv, 3) ^
                                                     RotL8(inv, 4) ^ 0x63);
    t.sbox[static_cast<std::size_t>(i)] = s;
    // Filled at the position of the output, so invSbox is complete only when this loop ends; the
    // next loop reads it and therefore has to be separate.
    t.invSbox[s] = static_cast<std::uint8_t>(i);
  }
  for (int i = 0; i < 256; ++i) {
    const auto x = static_cast<std::size_t>(i);
    const std::uint8_t s = t.sbox[x];
    const std::uint8_t v = t.invSbox[x];
    // MixColumns column (2 3 1 1) for a byte in row 0, rotated for the other rows.
    const std::uint32_t e = Pack(GfMul(s, 2), s, s, GfMul(s, 3));
    // The inverse column (14 9 13 11) undoes (2 1 1 3). It is applied to v, the byte after
    // InverseSubBytes, whereas m below uses the raw byte.
    const std::uint32_t d = Pack(GfMul(v, 14), GfMul(v, 9), GfMul(v, 13), GfMul(v, 11));
    const auto bx = static_cast<std::uint8_t>(i);
    const std::uint32_t m = Pack(GfMul(bx, 14), GfMul(bx, 9), GfMul(bx, 13), GfMul(bx, 11));
    for (int r = 0; r < 4; ++r) {
      // Row 0 skips the rotation because RotR32 by 0 would shift by 32, which is undefined and
      // would not compile in a constant expression.
      t.te[static_cast<std::size_t>(r)][x] = r == 0 ? e : RotR32(e, 8 * r);
      t.td[static_cast<std::size_t>(r)][x] = r == 0 ? d : RotR32(d, 8 * r);
      t.invMix[static_cast<std::size_t>(r)][x] = r == 0 ? m : RotR32(m, 8 * r);
    }
  }
  return t;
}

// constexpr makes the compiler build the tables, so they are ready before any cipher object
// exists, with no initialisation order to mind.
constexpr Tables kTables = MakeTables();

// A well-known value of the S-box pins the generator down at compile time.
static_assert(kTables.sbox[0x00] == 0x63 && kTables.sbox[0x53] == 0xed && kTables.invSbox[0x63] == 0x00);

constexpr std::size_t kNb = 8;

// ShiftRows for Nb = 8 moves rows 1, 2 and 3 left by 1, 3 and 4 columns.
constexpr std::size_t kShift1 = 1;
constexpr std::size_t kShift2 = 3;
constexpr std::size_t kShift3 = 4;

constexpr std::uint8_t Byte(std::uint32_t w, int row) { return static_cast<std::uint8_t>(w >> (24 - 8 * row)); }

std::uint32_t LoadWord(const std::uint8_t* p) { return Pack(p[0], p[1], p[2], p[3]); }

void StoreWord(std::uint32_t w, std::uint8_t* p) {
  p[0] = Byte(w, 0);
  p[1] = Byte(w, 1);
  p[2] = Byte(w, 2);
  p[3] = Byte(w, 3);
}

std::uint32_t SubWord(std::uint32_t w) {
  return Pack(kTables.sbox[Byte(w, 0)], kTables.sbox[Byte(w, 1)], kTables.sbox[Byte(w, 2)], kTables.sbox[Byte(w, 3)]);
}

}  // namespace

Rijndael256::Rijndael256(std::span<const std::uint8_t, kKeyBytes> key) {
  constexpr std::size_t kNk = kKeyBytes / 4;
  // The first eight words are the key itself; each later word is the one eight places back XORed
  // with a value made from its predecessor. The 120 words give 15 round keys of eight.
  for (std::size_t i = 0; i < kNk; ++i) _encKeys[i] = LoadWord(key.data() + 4 * i);
  std::uint8_t rcon = 0x01;
  for (std::size_t i = kNk; i < kWords; ++i) {
    std::uint32_t temp = _encKeys[i - 1];
    if (i % kNk == 0) {
      // Rotating right by 24 is rotating left by 8, so bytes b0 b1 b2 b3 become b1 b2 b3 b0. The
      // round constant goes into row 0 and doubles in the field after each use.
      temp = SubWord(RotR32(temp, 24)) ^ (std::uint32_t{rcon} << 24);
      rcon = XTime(rcon);
    } else if (i % kNk == 4) {
      // With eight key words, the middle word of each group gets an extra substitution, without
      // rotation or constant.
      temp = SubWord(temp);
    }
    _encKeys[i] = _encKeys[i - kNk] ^ temp;
  }

  // Equivalent inverse cipher: round r of decryption uses encryption round Nr - r.
  for (int round = 0; round <= kRounds; ++round) {
    for (std::size_t c = 0; c < kNb; ++c) {
      // Decryption round 0 takes words 112 to 119 and round 14 takes words 0 to 7. The td lookups
      // put InverseMixColumns before the key is added, so the inner keys must go through the same
      // transform to match; the two outer keys meet no such step and stay plain.
      const std::uint32_t w = _encKeys[static_cast<std::size_t>(kRounds - round) * kNb + c];
      const bool inner = round != 0 && round != kRounds;
      _decKeys[static_cast<std::size_t>(round) * kNb + c] =
          inner ? kTables.invMix[0][Byte(w, 0)] ^ kTables.invMix[1][Byte(w, 1)] ^ kTables.invMix[2][Byte(w, 2)] ^
                      kTables.invMix[3][Byte(w, 3)]
                : w;
    }
  }
}

Rijndael256::~Rijndael256() {
  // Both schedules are wiped, as either one reveals the key. Copies hold their own arrays and wipe
  // them in turn.
  SecureWipe(_encKeys.data(), sizeof(_encKeys));
  SecureWipe(_decKeys.data(), sizeof(_decKeys));
}

void Rijndael256::EncryptBlock(const std::uint8_t* in, std::uint8_t* out) const {
  const auto& te = kTables.te;
  const std::uint32_t* rk = _encKeys.data();
  std::uint32_t s[kNb];
  std::uint32_t t[kNb];
  // The whole input is loaded before out is written, which is what lets both be the same buffer.
  for (std::size_t c = 0; c < kNb; ++c) s[c] = LoadWord(in + 4 * c) ^ rk[c];

  for (int round = 1; round < kRounds; ++round) {
    rk += kNb;
    for (std::size_t c = 0; c < kNb; ++c) {
      // One lookup per row does SubBytes, ShiftRows and MixColumns together. Column 7 wraps round:
      // it takes row 1 from column 0, row 2 from column 2 and row 3 from column 3.
      t[c] = te[0][Byte(s[c], 0)] ^ te[1][Byte(s[(c + kShift1) % kNb], 1)] ^
             te[2][Byte(s[(c + kShift2) % kNb], 2)] ^ te[3][Byte(s[(c + kShift3) % kNb], 3)] ^ rk[c];
    }
    // Results go through t because every column needs bytes of the old state from other columns.
    std::memcpy(s, t, sizeof(s));
  }

  // The last round has no MixColumns.
  rk += kNb;
  const auto& sb = kTables.sbox;
  for (std::size_t c = 0; c < kNb; ++c) {
    t[c] = Pack(sb[Byte(s[c], 0)], sb[Byte(s[(c + kShift1) % kNb], 1)], sb[Byte(s[(c + kShift2) % kNb], 2)],
                sb[Byte(s[(c + kShift3) % kNb], 3)]) ^
           rk[c];
  }
  for (std::size_t c = 0; c < kNb; ++c) StoreWord(t[c], out + 4 * c);
}

void Rijndael256::DecryptBlock(const std::uint8_t* in, std::uint8_t* out) const {
  const auto& td = kTables.td;
  const std::uint32_t* rk = _decKeys.data();
  std::uint32_t s[kNb];
  std::uint32_t t[kNb];
  for (std::size_t c = 0; c < kNb; ++c) s[c] = LoadWord(in + 4 * c) ^ rk[c];

  // InverseShiftRows moves the rows right, so each column reads from the left.
  constexpr std::size_t kBack1 = kNb - kShift1;
  constexpr std::size_t kBack2 = kNb - kShift2;
  constexpr std::size_t kBack3 = kNb - kShift3;
  for (int round = 1; round < kRounds; ++round) {
    rk += kNb;
    for (std::size_t c = 0; c < kNb; ++c) {
      t[c] = td[0][Byte(s[c], 0)] ^ td[1][Byte(s[(c + kBack1) % kNb], 1)] ^
             td[2][Byte(s[(c + kBack2) % kNb], 2)] ^ td[3][Byte(s[(c + kBack3) % kNb], 3)] ^ rk[c];
    }
    std::memcpy(s, t, sizeof(s));
  }

  rk += kNb;
  // The last round only substitutes, shifts and adds the key, so it uses invSbox directly instead
  // of td.
  const auto& isb = kTables.invSbox;
  for (std::size_t c = 0; c < kNb; ++c) {
    t[c] = Pack(isb[Byte(s[c], 0)], isb[Byte(s[(c + kBack1) % kNb], 1)], isb[Byte(s[(c + kBack2) % kNb], 2)],
                isb[Byte(s[(c + kBack3) % kNb], 3)]) ^
           rk[c];
  }
  for (std::size_t c = 0; c < kNb; ++c) StoreWord(t[c], out + 4 * c);
}

std::vector<std::uint8_t> EncryptCbcPkcs7(const Rijndael256& cipher, std::span<const std::uint8_t, 32> iv,
                                          std::span<const std::uint8_t> plaintext) {
  constexpr std::size_t kBlock = Rijndael256::kBlockBytes;
  // Between 1 and 32, never 0: 45 bytes get 19 more to make 64, and an empty plaintext becomes one
  // full block of padding.
  const std::size_t padding = kBlock - plaintext.size() % kBlock;
  std::vector<std::uint8_t> out(plaintext.size() + padding);
  if (!plaintext.empty()) std::memcpy(out.data(), plaintext.data(), plaintext.size());
  std::memset(out.data() + plaintext.size(), static_cast<int>(padding), padding);

  // From the second block on, chain points into out itself. The vector already has its final size,
  // so the pointer stays valid.
  const std::uint8_t* chain = iv.data();
  for (std::size_t offset = 0; offset < out.size(); offset += kBlock) {
    std::uint8_t* block = out.data() + offset;
    // The XOR must come before the encryption, which then runs in place.
    for (std::size_t i = 0; i < kBlock; ++i) block[i] ^= chain[i];
    cipher.EncryptBlock(block, block);
    chain = block;
  }
  return out;
}

std::optional<std::vector<std::uint8_t>> DecryptCbcPkcs7(const Rijndael256& cipher,
                                                         std::span<const std::uint8_t, 32> iv,
                                                         std::span<const std::uint8_t> ciphertext) {
  constexpr std::size_t kBlock = Rijndael256::kBlockBytes;
  // Also guarantees a last byte for the padding check to read.
  if (ciphertext.empty() || ciphertext.size() % kBlock != 0) return std::nullopt;

  std::vector<std::uint8_t> out(ciphertext.size());
  const std::uint8_t* chain = iv.data();
  for (std::size_t offset = 0; offset < ciphertext.size(); offset += kBlock) {
    std::uint8_t* block = out.data() + offset;
    cipher.DecryptBlock(ciphertext.data() + offset, block);
    for (std::size_t i = 0; i < kBlock; ++i) block[i] ^= chain[i];
    // The next block needs this ciphertext rather than the decrypted bytes, which is why the
    // output has its own buffer.
    chain = ciphertext.data() + offset;
  }

  const std::uint8_t padding = out.back();
  // The limit of one block also keeps the subtraction below from wrapping, since out holds at
  // least 32 bytes.
  if (padding == 0 || padding > kBlock) return std::nullopt;
  for (std::size_t i = out.size() - padding; i < out.size(); ++i) {
    if (out[i] != padding) return std::nullopt;
  }
  // A message of nothing but padding ends as an empty vector, which is distinct from the empty
  // optional for malformed data.
  out.resize(out.size() - padding);
  return out;
}

}  // namespace engine::crypto
