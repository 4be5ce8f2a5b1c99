// What the profile spends on its save file for a mid-game record: the start-up load (read,
// decrypt, parse, repair) and one per-frame save (serialise, encrypt, atomic replace with its
// flush to disk). The record's JSON on its own is measured too, to show where the time goes.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "game/services/Profile.h"

namespace {

using Kelvana::Profile;
using Kelvana::UserData;
namespace fs = std::filesystem;

// Writing and reading must use this same passphrase: the load benchmark reads back a file that it
// has written itself.
constexpr const char* kPassphrase = "bench-passphrase";

// Some forty levels in: many skins and a crowded merge board.
UserData MidGameRecord() {
  UserData data;
  data.nCoins = 184250;
  data.level = 42;
  data.playCount = 57;
  data.firstTime = "03/14/2025 18:22:05";
  data.skins = {"Boy",    "Girl",    "Ninja",   "Pirate", "Robot", "Cowboy",  "Astronaut", "Zombie", "Knight",
                "Samurai", "Viking", "Wizard",  "Clown",  "Chef",  "Diver",   "Skater",    "Surfer", "Rocker",
                "Mummy",   "Vampire", "Ghost",  "Elf",    "Dwarf", "Goblin", "Troll",     "Pharaoh"};
  data.currentSkin = 17;
  data.levelFireRate = 23;
  data.levelDmg = 27;
  // Ids 0 to 11 go here and 12 to 19 in the next list, so none repeats. The second value is a
  // power of two that starts again as the remainder wraps: id 6 gives 2 << 6 = 128, id 7 gives 2
  // again.
  for (int i = 0; i < 12; ++i) data.listShotFinish.emplace_back(i, 2 << (i % 7));
  for (int i = 12; i < 20; ++i) data.listTeammateFinish.emplace_back(i, 2 << (i % 6));
  data.shotCost = 51200;
  data.meleeCost = 38400;
  return data;
}

fs::path BenchDir() {
  // The static's initialiser runs once, so every caller gets the same directory; the process id in
  // its name keeps benchmarks running at the same time apart.
  static const fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / ("kelvana-profile-bench-" + std::to_string(::getpid()));
    fs::create_directories(d);
    return d;
  }();
  return dir;
}

void BM_ProfileLoad(benchmark::State& state) {
  const fs::path path = BenchDir() / "load.dat";
  if (!Profile::WriteSaveFile(path, MidGameRecord(), kPassphrase)) {
    state.SkipWithError("cannot write the save file");
    return;
  }
  for (auto _ : state) {
    Profile::ReadResult read = Profile::ReadSaveFile(path, kPassphrase);
    // SkipWithError does not leave the loop by itself; without the break, Repair would dereference
    // an empty result.
    if (!read.data) {
      state.SkipWithError("load failed");
      break;
    }
    Profile::Repair(*read.data);
    benchmark::DoNotOptimize(read);
  }
  // Size of the plain JSON text, not of the encrypted file on disk.
  state.counters["json_bytes"] = static_cast<double>(MidGameRecord().ToJson().size());
}
BENCHMARK(BM_ProfileLoad)->Unit(benchmark::kMicrosecond);

void BM_ProfileSave(benchmark::State& state) {
  const fs::path path = BenchDir() / "save.dat";
  UserData data = MidGameRecord();
  for (auto _ : state) {
    // Each pass saves a changed record, the first with 184251 coins.
    ++data.nCoins;
    if (!Profile::WriteSaveFile(path, data, kPassphrase)) {
      state.SkipWithError("save failed");
      break;
    }
  }
}
// Waiting for the disk uses little CPU time, so the wall clock is what shows the cost of the
// flush.
BENCHMARK(BM_ProfileSave)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_RecordToJson(benchmark::State& state) {
  const UserData data = MidGameRecord();
  for (auto _ : state) {
    std::string json = data.ToJson();
    benchmark::DoNotOptimize(json);
  }
}
BENCHMARK(BM_RecordToJson)->Unit(benchmark::kMicrosecond);

void BM_RecordFromJson(benchmark::State& state) {
  const std::string json = MidGameRecord().ToJson();
  for (auto _ : state) {
    UserData data = UserData::FromJson(json);
    benchmark::DoNotOptimize(data);
  }
}
BENCHMARK(BM_RecordFromJson)->Unit(benchmark::kMicrosecond);

}  // namespace

// Written out in place of BENCHMARK_MAIN so that the directory can be removed after the last
// benchmark.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ec;
  // If a filter left out both file benchmarks, this call creates the directory just before it is
  // removed. With ec, a failed removal does not throw.
  fs::remove_all(BenchDir(), ec);
  return 0;
}
