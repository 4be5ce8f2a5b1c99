/*
 * Turns a clip name into sound on one of several audio sources. Awake picks the two fixed players
 * and indexes the clips by name; the static calls then check the player's sound switch where it
 * applies, find the live instance, look the clip up and play it. Pitched effects use extra players
 * that move between an idle pool and the playing list, driven by a delayed call per effect. Pause
 * and Resume walk the playing list only, so a pooled player is out of their reach.
 */
#include "game/services/SoundManager.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/tween/Tweens.h"
#include "game/services/Preference.h"

namespace Kelvana {

using engine::AudioClipPtr;
using engine::AudioSource;
using engine::Ref;

void SoundManager::Awake() {
  std::vector<AudioSource*> players = gameObject()->GetComponents<AudioSource>();
  if (players.size() < 2) {
    // A single player already there is left alone: effects and music each get a fresh one.
    players.clear();
    players.push_back(gameObject()->AddComponent<AudioSource>());
    players.push_back(gameObject()->AddComponent<AudioSource>());
  }
  _sfxPlayer = players[0];
  _musicPlayer = players[1];
  _playingPlayers.push_back(_sfxPlayer);
  _playingPlayers.push_back(_musicPlayer);

  if (clips.empty()) clips = engine::AudioClips::All();
  // An empty entry is refused before its name is read. emplace does not overwrite, so a repeated
  // name shows up as a false second value.
  for (const AudioClipPtr& clip : clips) {
    if (!clip) throw std::invalid_argument("SoundManager: the clip list has an empty entry");
    if (!_dict.emplace(clip->Name(), clip).second)
      throw std::invalid_argument("SoundManager: two clips are called '" + clip->Name() + "'");
  }
}

// Gives null for an unknown key; the play calls test for that and stay silent.
AudioClipPtr SoundManager::GetAudioClip(const std::string& key) const {
  auto it = _dict.find(key);
  return it == _dict.end() ? nullptr : it->second;
}

void SoundManager::PlaySfx(const std::string& key) {
  if (!Preference::SfxOn()) return;
  SoundManager* self = Instance();
  if (!self) return;
  AudioClipPtr clip = self->GetAudioClip(key);
  AudioSource* player = self->_sfxPlayer.Get();
  if (!clip || !player) return;
  player->PlayOneShot(clip);
  // The call may fire after the player is gone, so it holds a Ref and asks for the object again
  // instead of keeping a raw pointer.
  engine::Tweens::DelayedCall(clip->Length(), [player = self->_sfxPlayer] {
    if (AudioSource* p = player.Get()) p->SetClip(nullptr);
  });
}

void SoundManager::PlaySfx(const std::string& key, float pitch) {
  if (!Preference::SfxOn()) return;
  SoundManager* self = Instance();
  if (!self) return;
  if (AudioClipPtr clip = self->GetAudioClip(key)) self->PlayPitched(clip, pitch);
}

void SoundManager::PlayPitched(const AudioClipPtr& clip, float pitch) {
  AudioSource* player = nullptr;
  // Takes the player that has been idle longest and drops pool entries whose player no longer
  // exists.
  while (!player && !_pendingPitchedSfxPlayers.empty()) {
    player = _pendingPitchedSfxPlayers.front().Get();
    _pendingPitchedSfxPlayers.pop_front();
    if (player) {
      // A player muted by Pause can reach the pool before Resume runs, which then misses it and
      // leaves it at volume 0. Reuse must therefore set the volume again.
      player->SetVolume(1);
      _playingPlayers.emplace_back(player);
    }
  }
  // A player made here is not in the playing list until it has been through the pool once.
  if (!player) player = gameObject()->AddComponent<AudioSource>();
  player->SetPitch(pitch);
  player->PlayOneShot(clip);

  engine::Tweens::DelayedCall(clip->Length(), [self = Ref<SoundManager>(this), done = Ref<AudioSource>(player)] {
    if (!self || !done) return;
    // A player on its first run is not listed, and erasing the end iterator would be undefined,
    // hence the test.
    auto listed = std::find(self->_playingPlayers.begin(), self->_playingPlayers.end(), done);
    if (listed != self->_playingPlayers.end()) self->_playingPlayers.erase(listed);
    self->_pendingPitchedSfxPlayers.push_back(done);
    done->SetClip(nullptr);
  });
}

void SoundManager::PlayMusic(const std::string& key, bool loop) {
  if (!Preference::MusicOn()) return;
  SoundManager* self = Instance();
  AudioSource* music = self ? self->_musicPlayer.Get() : nullptr;
  if (!music) return;
  // Asking for the music already playing must not start it over. The clip is tested for null
  // before its name is read.
  if (music->Clip() && music->Clip()->Name() == key && music->IsPlaying()) {
    music->SetLoop(loop);
    return;
  }
  AudioClipPtr clip = self->GetAudioClip(key);
  // The lookup comes before Stop, so an unknown key leaves the current music playing.
  if (!clip) return;
  music->Stop();
  music->SetClip(clip);
  music->Play();
  music->SetLoop(loop);
}

// Works whatever the music switch says, so music can still be stopped once the switch is off.
void SoundManager::StopMusic() {
  SoundManager* self = Instance();
  if (AudioSource* music = self ? self->_musicPlayer.Get() : nullptr) music->Stop();
}

void SoundManager::ResumeMusic() {
  if (!Preference::MusicOn()) return;
  SoundManager* self = Instance();
  AudioSource* music = self ? self->_musicPlayer.Get() : nullptr;
  if (music && music->Clip() && !music->IsPlaying()) music->Play();
}

void SoundManager::Pause() {
  if (SoundManager* self = Instance())
    for (const auto& p : self->_playingPlayers)
      if (p) p->SetVolume(0);
}

void SoundManager::Resume() {
  if (SoundManager* self = Instance())
    for (const auto& p : self->_playingPlayers)
      if (p) p->SetVolume(1);
}

}  // namespace Kelvana
