/*
 * Builds PBKDF2 from its own SHA-1 and HMAC, and converts Base64 in both directions without a
 * library. A pass phrase becomes an HmacSha1 that keeps two part-run SHA-1 states; the derivation
 * loop calls its Mac once per iteration and folds the digests into key blocks. Base64 works on
 * 24-bit groups, three bytes against four characters. Invalid text gives an empty optional, while
 * a bad iteration count throws.
 */
#include "engine/platform/crypto/PortableCrypto.h"

#include <array>
#include <cstring>

#include "engine/platform/crypto/CryptoError.h"

namespace engine::crypto {
namespace {

using Digest = std::array<std::uint8_t, 20>;
constexpr std::size_t kSha1Block = 64;

std::uint32_t Rotl(std::uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

/// SHA-1 (FIPS 180-4), streaming.
class Sha1 {
 public:
  // Gathers input in block_ and compresses whenever 64 bytes are there, so a message may arrive in
  // pieces of any size. On return used_ is below 64, which leaves Finish room for its first
  // padding byte.
  void Add(const std::uint8_t* data, std::size_t size) {
    total_ += size;
    while (size > 0) {
      const std::size_t take = std::min(size, kSha1Block - used_);
      std::memcpy(block_.data() + used_, data, take);
      used_ += take;
      data += take;
      size -= take;
      if (used_ == kSha1Block) {
        Compress();
        used_ = 0;
      }
    }
  }

  Digest Finish() {
    // The length is taken before padding, since Add counts the padding bytes in total_ as well.
    // For a 3-byte message, 0x80 and 52 zeros reach byte 56 and the length fills the block; with
    // 60 bytes waiting, the zeros run on through a second block. The state is used up afterwards.
    const std::uint64_t bits = total_ * 8;
    const std::uint8_t one = 0x80, zero = 0;
    Add(&one, 1);
    while (used_ != kSha1Block - 8) Add(&zero, 1);
    std::uint8_t length[8];
    for (int i = 0; i < 8; ++i) length[i] = static_cast<std::uint8_t>(bits >> (56 - 8 * i));
    Add(length, 8);
    Digest out;
    for (int i = 0; i < 5; ++i)
      for (int j = 0; j < 4; ++j) out[static_cast<std::size_t>(4 * i + j)] = static_cast<std::uint8_t>(h_[i] >> (24 - 8 * j));
    return out;
  }

 private:
  void Compress() {
    std::uint32_t w[80];
    for (int i = 0; i < 16; ++i)
      w[i] = std::uint32_t{block_[4 * i]} << 24 | std::uint32_t{block_[4 * i + 1]} << 16 |
             std::uint32_t{block_[4 * i + 2]} << 8 | std::uint32_t{block_[4 * i + 3]};
    // Each later word mixes four earlier ones, so the 16 big-endian message words must be loaded
    // first.
    for (int i = 16; i < 80; ++i) w[i] = Rotl(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);
    std::uint32_t a = h_[0], b = h_[1], c = h_[2], d = h_[3], e = h_[4];
    for (int i = 0; i < 80; ++i) {
      std::uint32_t f, k;
      if (i < 20) f = (b & c) | (~b & d), k = 0x5A827999;
      else if (i < 40) f = b ^ c ^ d, k = 0x6ED9EBA1;
      else if (i < 60) f = (b & c) | (b & d) | (c & d), k = 0x8F1BBCDC;
      else f = b ^ c ^ d, k = 0xCA62C1D6;
      const std::uint32_t t = Rotl(a, 5) + f + e + k + w[i];
      e = d;
      d = c;
      c = Rotl(b, 30);
      b = a;
      a = t;
    }
    // Adding the working values to the old state, modulo 2^32, chains this block to the ones
    // before it.
    h_[0] += a, h_[1] += b, h_[2] += c, h_[3] += d, h_[4] += e;
  }

  std::uint32_t h_[5] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};
  std::array<std::uint8_t, kSha1Block> block_{};
  std::size_t used_ = 0;
  std::uint64_t total_ = 0;
};

/// HMAC-SHA1 with the inner and outer pads hashed once, so each message costs two compressions
/// fewer (PBKDF2 runs thousands of them).
class HmacSha1 {
 public:
  explicit HmacSha1(std::string_view key) {
    std::array<std::uint8_t, kSha1Block> k{};
    // A key over 64 bytes is replaced by its 20-byte digest; one of exactly 64 is used as it is,
    // and shorter keys keep the zeros k started with.
    if (key.size() > kSha1Block) {
      Sha1 h;
      h.Add(reinterpret_cast<const std::uint8_t*>(key.data()), key.size());
      const Digest d = h.Finish();
      std::memcpy(k.data(), d.data(), d.size());
    } else if (!key.empty()) {
      std::memcpy(k.data(), key.data(), key.size());
    }
    std::array<std::uint8_t, kSha1Block> pad;
    for (std::size_t i = 0; i < kSha1Block; ++i) pad[i] = k[i] ^ 0x36;
    inner_.Add(pad.data(), pad.size());
    for (std::size_t i = 0; i < kSha1Block; ++i) pad[i] = k[i] ^ 0x5c;
    outer_.Add(pad.data(), pad.size());
    PortableWipe(k.data(), k.size());
    PortableWipe(pad.data(), pad.size());
  }

  Digest Mac(const std::uint8_t* data, std::size_t size) const {
    // Works on copies, so the keyed states stay untouched and one object can serve any number of
    // messages. A 20-byte message costs one compression inside and one outside.
    Sha1 in = inner_;
    in.Add(data, size);
    const Digest d = in.Finish();
    Sha1 out = outer_;
    out.Add(d.data(), d.size());
    return out.Finish();
  }

 private:
  Sha1 inner_, outer_;
};

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Inverse of kAlphabet: the position of c, or -1 for a character outside it, '=' included.
int ValueOf(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

}  // namespace

std::vector<std::uint8_t> PortablePbkdf2HmacSha1(std::string_view passphrase, std::span<const std::uint8_t> salt,
                                                 int iterations, std::size_t keyLength) {
  if (iterations < 1) throw CryptoError("key derivation failed");
  const HmacSha1 mac(passphrase);
  std::vector<std::uint8_t> key(keyLength);
  std::vector<std::uint8_t> first(salt.begin(), salt.end());
  first.resize(salt.size() + 4);
  // Each pass yields 20 bytes, the last one possibly cut short: a 32-byte key takes 20 from block
  // 1 and 12 from block 2. A keyLength of 0 skips the loop and returns an empty key.
  for (std::uint32_t blockIndex = 1, done = 0; done < keyLength; ++blockIndex) {
    // The block number, counted from 1, follows the salt in big-endian order and makes the blocks
    // differ.
    for (int i = 0; i < 4; ++i) first[salt.size() + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(blockIndex >> (24 - 8 * i));
    Digest u = mac.Mac(first.data(), first.size());
    Digest t = u;
    for (int round = 1; round < iterations; ++round) {
      // Each digest is the message for the next, so the rounds must run in order; t collects the
      // XOR of them all.
      u = mac.Mac(u.data(), u.size());
      for (std::size_t i = 0; i < t.size(); ++i) t[i] ^= u[i];
    }
    const std::size_t take = std::min<std::size_t>(t.size(), keyLength - done);
    std::memcpy(key.data() + done, t.data(), take);
    done += static_cast<std::uint32_t>(take);
    PortableWipe(u.data(), u.size());
    PortableWipe(t.data(), t.size());
  }
  return key;
}

std::string PortableBase64Encode(std::span<const std::uint8_t> bytes) {
  std::string out;
  out.reserve(4 * ((bytes.size() + 2) / 3));
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
    // Bytes fill the group from the top and missing ones stay zero. The single byte 0x4D gives
    // 0x4D0000, whose first two sextets are 19 and 16, so the output is "TQ==".
    std::uint32_t v = std::uint32_t{bytes[i]} << 16;
    if (n > 1) v |= std::uint32_t{bytes[i + 1]} << 8;
    if (n > 2) v |= bytes[i + 2];
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += n > 1 ? kAlphabet[(v >> 6) & 63] : '=';
    out += n > 2 ? kAlphabet[v & 63] : '=';
  }
  return out;
}

std::optional<std::vector<std::uint8_t>> PortableBase64Decode(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  std::size_t padding = 0;
  // The length is a nonzero multiple of 4 here, so the character before the last exists.
  if (!text.empty() && text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
  std::vector<std::uint8_t> out;
  out.reserve(text.size() / 4 * 3);
  for (std::size_t i = 0; i < text.size(); i += 4) {
    std::uint32_t v = 0;
    for (std::size_t j = 0; j < 4; ++j) {
      const std::size_t at = i + j;
      // Only the counted padding at the end reads as zero bits; a '=' anywhere else goes to
      // ValueOf and is rejected.
      const int value = at >= text.size() - padding ? 0 : ValueOf(text[at]);
      if (value < 0) return std::nullopt;
      v = v << 6 | static_cast<std::uint32_t>(value);
    }
    out.push_back(static_cast<std::uint8_t>(v >> 16));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v));
  }
  // Drops the bytes that came from padding: "TQ==" decodes to 4D 00 00 and keeps one byte.
  out.resize(out.size() - padding);
  return out;
}

// Writes through a volatile pointer, because plain stores to memory that is not read again could
// be removed.
void PortableWipe(void* data, std::size_t size) {
  volatile std::uint8_t* p = static_cast<volatile std::uint8_t*>(data);
  for (std::size_t i = 0; i < size; ++i) p[i] = 0;
}

}  // namespace engine::crypto
