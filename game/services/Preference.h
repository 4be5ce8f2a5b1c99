#pragma once
// The player's three switches (sound effects, music, vibration), kept in the engine's settings
// store under "Sfx", "Music" and "Vibration": 1 for on, 0 for off. A missing key counts as on and
// any value above 0 reads as on, so a fresh install starts with everything on.

#include "game/shell/Singleton.h"

namespace Kelvana {

class Preference : public Singleton<Preference> {
 public:
  static constexpr const char* OptionSfx = "Sfx";
  static constexpr const char* OptionMusic = "Music";
  static constexpr const char* OptionVibration = "Vibration";

  /// Reads the three switches from the settings store.
  void Awake() override;

  // Reading gives the current switch. Writing keeps it and stores 1 or 0 under its key at once;
  // writing the music switch also resumes (on) or stops (off) the music player. With no instance
  // left (during teardown) reads fall back to the stored values.
  static bool SfxOn();
  static void SetSfxOn(bool on);
  static bool MusicOn();
  static void SetMusicOn(bool on);
  static bool VibrationOn();
  static void SetVibrationOn(bool on);

 private:
  /// A stored switch: missing counts as on, above 0 is on.
  static bool Stored(const char* key);
  static void Store(const char* key, bool on);

  bool _sfxOn = true;
  bool _musicOn = true;
  bool _vibrationOn = true;
};

}  // namespace Kelvana
