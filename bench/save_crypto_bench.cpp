// Save-file crypto cost for a mid-game record: what a profile write (encrypt) and the start-up
// load (decrypt) spend. Both are dominated by the 1000-iteration key derivation, so the cipher
// itself is measured on its own as well.

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "engine/platform/crypto/Rijndael256.h"
#include "engine/platform/crypto/SaveCipher.h"

namespace {

// A record some forty levels in: many skins and a crowded merge board.
const std::string kRecord =
    R"({"nCoins":184250,"level":42,"playCount":57,"firstTime":"03/14/2025 18:22:05",)"
    R"("skins":["Boy","Girl","Ninja","Pirate","Robot","Cowboy","Astronaut","Zombie","Knight",)"
    R"("Samurai","Viking","Wizard","Clown","Chef","Firefighter","Police","Doctor","Farmer",)"
    R"("Diver","Skater","Surfer","Rocker","Punk","Hipster","Mummy","Vampire","Werewolf",)"
    R"("Skeleton","Ghost","Elf","Dwarf","Orc","Goblin","Troll","Pharaoh","Gladiator"],)"
    R"("currentSkin":17,"levelFireRate":23,"levelDmg":27,)"
    R"("listShotFinish":[{"indexSlot":0,"currentLevel":64},{"indexSlot":1,"currentLevel":32},)"
    R"({"indexSlot":2,"currentLevel":32},{"indexSlot":3,"currentLevel":16},{"indexSlot":4,"currentLevel":16},)"
    R"({"indexSlot":5,"currentLevel":8},{"indexSlot":6,"currentLevel":8},{"indexSlot":7,"currentLevel":4},)"
    R"({"indexSlot":8,"currentLevel":4},{"indexSlot":9,"currentLevel":2},{"indexSlot":10,"currentLevel":2},)"
    R"({"indexSlot":11,"currentLevel":128}],)"
    R"("listTeammateFinish":[{"indexSlot":12,"currentLevel":64},{"indexSlot":13,"currentLevel":32},)"
    R"({"indexSlot":14,"currentLevel":16},{"indexSlot":15,"currentLevel":16},{"indexSlot":16,"currentLevel":8},)"
    R"({"indexSlot":17,"currentLevel":4},{"indexSlot":18,"currentLevel":2},{"indexSlot":19,"currentLevel":256}],)"
    R"("shotCost":51200,"meleeCost":38400})";

// Used by both the encrypt and the load benchmark; a load with a different passphrase than the one
// that made the line could not recover the record.
constexpr const char* kPassphrase = "bench-passphrase";

// Each iteration does a full save encryption, key derivation included, and the returned string is
// made and destroyed inside the timed loop.
void BM_SaveEncrypt(benchmark::State& state) {
  for (auto _ : state) {
    std::string line = engine::crypto::EncryptSaveText(kRecord, kPassphrase);
    benchmark::DoNotOptimize(line);
  }
  // The rate counts plaintext bytes, so the length of the encrypted line has no effect on it.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(kRecord.size()));
  state.counters["record_bytes"] = static_cast<double>(kRecord.size());
}
BENCHMARK(BM_SaveEncrypt)->Unit(benchmark::kMicrosecond);

// The line is encrypted once before the loop, so the timing covers decryption alone, repeated on
// the same input.
void BM_SaveLoad(benchmark::State& state) {
  const std::string line = engine::crypto::EncryptSaveText(kRecord, kPassphrase);
  for (auto _ : state) {
    engine::crypto::SaveDecryptResult result = engine::crypto::DecryptSaveText(line, kPassphrase);
    // A failed decrypt could return early and pass for a fast load, so it ends the run as an
    // error. SkipWithError does not leave the loop by itself, hence the break.
    if (!result) {
      state.SkipWithError("decrypt failed");
      break;
    }
    benchmark::DoNotOptimize(result);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(kRecord.size()));
}
BENCHMARK(BM_SaveLoad)->Unit(benchmark::kMicrosecond);

// The cipher alone over the same record, key schedule included: the part we wrote ourselves.
void BM_CipherOnlyRoundTrip(benchmark::State& state) {
  std::array<std::uint8_t, 32> key{};
  std::array<std::uint8_t, 32> iv{};
  key.fill(0x5a);
  // A view of kRecord's bytes, not a copy; kRecord lives as long as the process, so the span stays
  // valid.
  const std::span<const std::uint8_t> plain(reinterpret_cast<const std::uint8_t*>(kRecord.data()), kRecord.size());
  for (auto _ : state) {
    // Constructed inside the loop so that the key schedule is timed; moving it out would leave
    // only the block work. One schedule per iteration serves both directions.
    const engine::crypto::Rijndael256 cipher(key);
    auto ciphertext = engine::crypto::EncryptCbcPkcs7(cipher, iv, plain);
    auto back = engine::crypto::DecryptCbcPkcs7(cipher, iv, ciphertext);
    benchmark::DoNotOptimize(back);
  }
  // Doubled because each iteration passes the record through the cipher twice: a 1,000-byte record
  // would count as 2,000 bytes.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 2 * static_cast<std::int64_t>(kRecord.size()));
}
BENCHMARK(BM_CipherOnlyRoundTrip)->Unit(benchmark::kMicrosecond);

}  // namespace

// Supplies main(), which runs the benchmarks registered by the BENCHMARK lines during static
// initialisation.
BENCHMARK_MAIN();
