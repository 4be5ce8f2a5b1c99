/*
 * Holds the three switches in the instance and writes each change through to the settings store.
 * Awake fills the members, the getters answer from them, and each setter updates member and store
 * together, so the two agree whichever one a later read uses.
 */
#include "game/services/Preference.h"

#include "engine/platform/SettingsStore.h"
#include "game/services/SoundManager.h"

namespace Kelvana {

void Preference::Awake() {
  _sfxOn = Stored(OptionSfx);
  _musicOn = Stored(OptionMusic);
  _vibrationOn = Stored(OptionVibration);
}

bool Preference::Stored(const char* key) { return engine::SettingsStore::GetInt(key, 1) > 0; }

void Preference::Store(const char* key, bool on) { engine::SettingsStore::SetInt(key, on ? 1 : 0); }

bool Preference::SfxOn() {
  Preference* p = Instance();
  return p ? p->_sfxOn : Stored(OptionSfx);
}

void Preference::SetSfxOn(bool on) {
  if (Preference* p = Instance()) p->_sfxOn = on;
  Store(OptionSfx, on);
}

bool Preference::MusicOn() {
  Preference* p = Instance();
  return p ? p->_musicOn : Stored(OptionMusic);
}

void Preference::SetMusicOn(bool on) {
  if (Preference* p = Instance()) p->_musicOn = on;
  // Stored before the music player is called, so a MusicOn() asked from there already gives the
  // new value.
  Store(OptionMusic, on);
  if (on)
    SoundManager::ResumeMusic();
  else
    SoundManager::StopMusic();
}

bool Preference::VibrationOn() {
  Preference* p = Instance();
  return p ? p->_vibrationOn : Stored(OptionVibration);
}

void Preference::SetVibrationOn(bool on) {
  if (Preference* p = Instance()) p->_vibrationOn = on;
  Store(OptionVibration, on);
}

}  // namespace Kelvana
