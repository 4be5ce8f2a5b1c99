// The save file as the game reads it: a file's bytes → trailing blanks dropped → Base64 →
// key derivation and decryption → padding → the record's JSON. Random bytes almost never get
// past the padding, so the first byte picks how the rest is used:
//   0  the rest is the file as it stands;
//   1  the rest is a record's text, encrypted as the game does, so the record reader gets fuzzed;
//   2  the rest is decrypted plaintext *with its padding*, encrypted raw, so the padding check does.
// Whatever loads must save back to a file that loads the same record.
//
// The key derivation (1000 rounds of HMAC) would cost more than everything else together, so
// this program links its own Pbkdf2HmacSha1 in place of the engine's: the same library call,
// remembered per pass phrase and salt. Everything else is the game's own code.

#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <openssl/evp.h>

#include "engine/platform/crypto/Base64.h"
#include "engine/platform/crypto/CryptoError.h"
#include "engine/platform/crypto/KeyDerivation.h"
#include "engine/platform/crypto/Rijndael256.h"
#include "engine/platform/crypto/SaveCipher.h"
#include "fuzz/FuzzSupport.h"
#include "game/services/Profile.h"
#include "game/services/UserData.h"

namespace engine::crypto {

std::vector<std::uint8_t> Pbkdf2HmacSha1(std::string_view passphrase, std::span<const std::uint8_t> salt,
                                         int iterations, std::size_t keyLength) {
  static std::map<std::string, std::vector<std::uint8_t>> known;
  std::string id(passphrase);
  id.append(1, '\0').append(salt.begin(), salt.end()).append(std::to_string(iterations) + "/" + std::to_string(keyLength));
  if (const auto it = known.find(id); it != known.end()) return it->second;
  std::vector<std::uint8_t> key(keyLength);
  static const unsigned char kEmpty = 0;
  if (PKCS5_PBKDF2_HMAC_SHA1(passphrase.empty() ? reinterpret_cast<const char*>(&kEmpty) : passphrase.data(),
                             static_cast<int>(passphrase.size()), salt.empty() ? &kEmpty : salt.data(),
                             static_cast<int>(salt.size()), iterations, static_cast<int>(keyLength), key.data()) != 1)
    throw CryptoError("key derivation failed");
  if (known.size() >= 256) known.clear();  // salts from the fuzzer's own lines rarely repeat
  known.emplace(std::move(id), key);
  return key;
}

}  // namespace engine::crypto

namespace {

using engine::crypto::Rijndael256;
using Kelvana::Profile;
using Status = Profile::ReadStatus;

constexpr std::string_view kPassphrase = "fuzz pass phrase";

struct Fixture {
  std::filesystem::path dir;
  std::filesystem::path input;   // the file under test
  std::filesystem::path resave;  // where a loaded record is saved again
  engine::crypto::SaveSalt salt{};
  engine::crypto::SaveIv iv{};
  std::vector<std::uint8_t> blockKey;  // the cipher key for `salt`, derived once

  Fixture() {
    // Memory-backed where there is one: every input is written to a file and read back.
    const std::filesystem::path shm = "/dev/shm";
    dir = (std::filesystem::is_directory(shm) ? shm : std::filesystem::temp_directory_path()) /
          ("kelvana-fuzz-save-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    input = dir / "input.sav";
    resave = dir / "resave.sav";
    for (std::size_t i = 0; i < salt.size(); ++i) salt[i] = static_cast<std::uint8_t>(i * 7 + 1);
    for (std::size_t i = 0; i < iv.size(); ++i) iv[i] = static_cast<std::uint8_t>(i * 13 + 5);
    const auto key = engine::crypto::DeriveSaveKey(kPassphrase, salt);
    blockKey.assign(key.begin(), key.end());
  }
  ~Fixture() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

Fixture& F() {
  static Fixture f;
  return f;
}

void WriteFile(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  FUZZ_CHECK(out.good());
}

// Salt, IV and `plain` CBC-encrypted as it is (zero-filled to whole blocks, no padding added).
std::string RawSaveLine(std::string_view plain) {
  Fixture& f = F();
  const Rijndael256 cipher(std::span<const std::uint8_t, 32>(f.blockKey.data(), 32));
  std::vector<std::uint8_t> bytes(f.salt.begin(), f.salt.end());
  bytes.insert(bytes.end(), f.iv.begin(), f.iv.end());
  const std::size_t blocks = plain.empty() ? 1 : (plain.size() + 31) / 32;
  std::array<std::uint8_t, 32> chain{};
  std::copy(f.iv.begin(), f.iv.end(), chain.begin());
  for (std::size_t b = 0; b < blocks; ++b) {
    std::array<std::uint8_t, 32> block{};
    for (std::size_t i = 0; i < 32 && b * 32 + i < plain.size(); ++i)
      block[i] = static_cast<std::uint8_t>(plain[b * 32 + i]);
    for (std::size_t i = 0; i < 32; ++i) block[i] ^= chain[i];
    cipher.EncryptBlock(block.data(), chain.data());
    bytes.insert(bytes.end(), chain.begin(), chain.end());
  }
  return engine::crypto::Base64Encode(bytes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  Fixture& f = F();
  const std::string_view rest = fuzz::AsText(data + 1, size - 1);
  const int mode = data[0] % 3;

  std::string file;
  if (mode == 0) file = rest;
  else if (mode == 1) file = engine::crypto::EncryptSaveText(rest, kPassphrase, f.salt, f.iv);
  else file = RawSaveLine(rest);
  WriteFile(f.input, file);

  Profile::ReadResult read;
  try {
    read = Profile::ReadSaveFile(f.input, kPassphrase);
  } catch (const std::exception& e) {
    FUZZ_UNEXPECTED(e);  // a damaged save is a status, never an exception
  }
  // The reason may name a key of the record, so only an input free of the pass phrase proves it.
  if (rest.find(kPassphrase) == std::string_view::npos) FUZZ_CHECK(read.reason.find(kPassphrase) == std::string::npos);
  FUZZ_CHECK(read.data.has_value() == (read.status == Status::Ok));
  // The game's own encryption always gets past the padding; only the record can be wrong then.
  if (mode == 1) FUZZ_CHECK(read.status == Status::Ok || read.status == Status::NotARecord);
  if (!read.data) return 0;

  const Kelvana::UserData& record = *read.data;
  try {
    FUZZ_CHECK(Kelvana::UserData::FromJson(record.ToJson()) == record);
  } catch (const Kelvana::RecordError& e) {
    FUZZ_UNEXPECTED(e);  // a loaded record's own text must load
  }

  Kelvana::UserData repaired = record;
  Profile::Repair(repaired);
  FUZZ_CHECK(!Profile::Repair(repaired));

  // Saving draws a fresh salt, which no memory of keys helps with; one input in 32 (the same ones
  // on every run) takes that path, the others save the same text under the fixed salt.
  if (std::hash<std::string_view>{}(fuzz::AsText(data, size)) % 32 == 0) {
    std::string error;
    FUZZ_CHECK(Profile::WriteSaveFile(f.resave, record, kPassphrase, &error));
  } else {
    WriteFile(f.resave, engine::crypto::EncryptSaveText(record.ToJson(), kPassphrase, f.salt, f.iv));
  }
  const Profile::ReadResult again = Profile::ReadSaveFile(f.resave, kPassphrase);
  FUZZ_CHECK(again.status == Status::Ok && again.data && *again.data == record);
  return 0;
}
