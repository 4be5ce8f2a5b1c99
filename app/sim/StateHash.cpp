/*
 * Folds the live scene and the game's counters into one 64-bit number by feeding them, value by
 * value, to a single running hash. Each byte is mixed into the result of those before it, so the
 * order of the calls matters: moving, adding or dropping one changes the hash of an unchanged run.
 */
#include "app/sim/StateHash.h"

#include <cstring>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/runtime/Runtime.h"
#include "game/level/Gameplay.h"
#include "game/level/RunStats.h"
#include "game/runner/Char2048.h"
#include "game/runner/ChildController.h"
#include "game/runner/PlayerController.h"
#include "game/services/Profile.h"

namespace app::sim {
namespace {

// FNV-1a, 64 bits.
class Fnv {
 public:
  void Bytes(const void* data, size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) h_ = (h_ ^ p[i]) * 0x100000001b3ULL;
  }
  // The terminating zero is hashed too and marks where the text ends: without it "ab" then "c"
  // would give the same bytes as "a" then "bc".
  void Text(const std::string& s) { Bytes(s.data(), s.size() + 1); }
  template <class T>
  void Value(T v) {
    // Takes the raw bytes of the value, so a type with padding would bring indeterminate bytes
    // into the hash.
    Bytes(&v, sizeof v);
  }
  // A float by its bits, with -0 and 0 alike.
  void Float(float f) { Value(f == 0.0f ? 0.0f : f); }
  uint64_t Get() const { return h_; }

 private:
  uint64_t h_ = 0xcbf29ce484222325ULL;
};

}  // namespace

uint64_t StateHash(engine::Runtime& run) {
  Fnv h;
  for (const auto& go : run.Objects()) {
    if (!go->ActiveInHierarchy()) continue;
    h.Text(go->Name());
    h.Text(go->Tag());
    const engine::Vector3 p = go->transform()->Position();
    h.Float(p.x), h.Float(p.y), h.Float(p.z);
    const engine::Quaternion q = go->transform()->Rotation();
    h.Float(q.x), h.Float(q.y), h.Float(q.z), h.Float(q.w);
  }
  // Without a gameplay instance, runner or squad, its part adds nothing and the hash goes on with
  // the profile and counters.
  if (Kelvana::Gameplay* g = Kelvana::Gameplay::Instance()) {
    h.Value(static_cast<int32_t>(g->CurrentState()));
    if (PlayerController* runner = g->playerController.Get()) {
      h.Value(static_cast<int32_t>(runner->CurrentState()));
      if (ChildController* squad = runner->childController.Get())
        for (const auto& m : squad->listChar2048s)
          if (m) h.Value(m->currentLevel);
    }
  }
  h.Value(Kelvana::Profile::Level());
  h.Value(Kelvana::Profile::CoinAmount());
  h.Value(Kelvana::Gameplay::CoinsEarned());
  h.Value(Kelvana::Gameplay::CoinsLost());
  const Kelvana::RunStats& stats = Kelvana::RunStats::Current();
  h.Value(stats.merges), h.Value(stats.deathsDrop), h.Value(stats.deathsNormal), h.Value(stats.bulletsFired);
  return h.Get();
}

}  // namespace app::sim
