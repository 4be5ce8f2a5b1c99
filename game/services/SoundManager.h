#pragma once
// The game's sound player. Effects play once on a shared effect player, or at a pitch on pooled
// players; clips for the music channel play on a separate music player. Every known player is
// muted and restored around full-screen ads. The game asks for sounds by key; a key is a clip name.
//
// Clips: the `clips` list if it is filled before the component wakes (an object built inactive,
// the list set, then activated), otherwise every clip registered with the engine (AudioClips) at
// that moment. Names must be unique: a second clip under a name is an error during creation.
//
// Players: the first two AudioSources already on the object, or two new ones when it has fewer.

#include <list>
#include <map>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "game/shell/Singleton.h"

namespace Kelvana {

class SoundManager : public Singleton<SoundManager> {
 public:
  /// Every playable clip (editor data); see the header comment for how it is filled.
  std::vector<engine::AudioClipPtr> clips;

  void Awake() override;

  /// Plays the effect `key` once on the shared effect player, over any still playing. Silent
  /// when the effects switch is off or no clip has the key.
  static void PlaySfx(const std::string& key);
  /// Plays the effect `key` once at `pitch` on a player from the idle pool (a new one when the
  /// pool is empty); the player goes back to the pool after the clip's length in real time.
  static void PlaySfx(const std::string& key, float pitch);
  /// Plays `key` on the music player, replacing what it plays; if it already plays that clip,
  /// only its loop flag changes. Silent when the music switch is off or no clip has the key.
  static void PlayMusic(const std::string& key, bool loop = false);
  static void StopMusic();
  /// Restarts the music player's clip if the music switch is on and it has stopped.
  static void ResumeMusic();
  /// Mutes (volume 0) or restores (volume 1) every player in the playing list, around ads.
  static void Pause();
  static void Resume();

  // Read access for tests and tools.
  engine::AudioSource* SfxPlayer() const { return _sfxPlayer.Get(); }
  engine::AudioSource* MusicPlayer() const { return _musicPlayer.Get(); }
  const std::list<engine::Ref<engine::AudioSource>>& PendingPitchedSfxPlayers() const {
    return _pendingPitchedSfxPlayers;
  }
  const std::list<engine::Ref<engine::AudioSource>>& PlayingPlayers() const { return _playingPlayers; }

 private:
  /// The clip under `key`, or none.
  engine::AudioClipPtr GetAudioClip(const std::string& key) const;
  void PlayPitched(const engine::AudioClipPtr& clip, float pitch);

  engine::Ref<engine::AudioSource> _sfxPlayer;
  engine::Ref<engine::AudioSource> _musicPlayer;
  std::list<engine::Ref<engine::AudioSource>> _pendingPitchedSfxPlayers;  // idle, oldest first
  std::list<engine::Ref<engine::AudioSource>> _playingPlayers;
  std::map<std::string, engine::AudioClipPtr> _dict;
};

}  // namespace Kelvana
