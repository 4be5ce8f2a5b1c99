#pragma once
// The player's profile: coins, level, upgrade levels, unit prices, skins and the units on the
// merge board, kept in one encrypted save file in the persistent data folder.
//
// The record is loaded when the component is created (first use of Instance() or of any static
// member below). Every change requests a save; the profile's next Update writes the whole record
// once, however many changes the frame made. A save still pending when the application pauses or
// quits is written then, so a change made in the last frame is not lost.
//
// The save file is replaced atomically, so a crash while saving leaves the old or the new record.
// A file that exists but cannot be read back is moved aside to "save.dat.bad" (or the first free
// "save.dat.bad.N"; older copies are never replaced) with one log line before a fresh record
// replaces it, so a damaged save is never destroyed. When it cannot be moved, it is not written
// over either: the run keeps its record in memory only (one error line).
//
// Without a record (before creation, or after the profile is gone at quit) the getters return
// the defaults noted on each and the setters do nothing.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "BuildSettings.h"
#include "engine/core/Object.h"
#include "engine/platform/crypto/SaveCipher.h"
#include "game/services/UserData.h"
#include "game/shell/Singleton.h"

class CharFinish1;
class TeammateController;

namespace Kelvana {

class Profile : public Singleton<Profile> {
 public:
  using UserData = ::Kelvana::UserData;
  using SaveShotFinishData = ::Kelvana::SaveShotFinishData;
  using SaveTeammateFinishData = ::Kelvana::SaveTeammateFinishData;

  /// Pass phrase of the save file: a build-time setting. Never log or print it.
  static constexpr std::string_view Passphase = kelvana_build::SavePassphrase;
  /// Appended to the persistent data folder.
  static constexpr std::string_view SaveFile = "/save.dat";

  // Lifecycle.
  void Awake() override;
  void Update() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;

  // Static properties, each read or written through Instance().
  static std::int32_t CoinAmount();  // 0 without a record
  /// Also announces CoinAmountChanged.
  static void SetCoinAmount(std::int32_t value);
  static std::int32_t Level();  // 1 without a record
  /// Values below 2 are stored as 1.
  static void SetLevel(std::int32_t value);
  static std::int32_t LevelFireRate();  // 0 without a record
  static void SetLevelFireRate(std::int32_t value);
  static std::int32_t LevelDmg();  // 0 without a record
  static void SetLevelDmg(std::int32_t value);
  static std::int32_t ShotCost();  // 100 without a record
  static void SetShotCost(std::int32_t value);
  static std::int32_t MeleeCost();  // 100 without a record
  static void SetMeleeCost(std::int32_t value);
  static std::int32_t PlayCount();  // 0 without a record
  static void SetPlayCount(std::int32_t value);
  static std::int32_t CurrentSkinIndex();  // 0 without a record
  /// Ignored unless 0 <= value < number of skins.
  static void SetCurrentSkinIndex(std::int32_t value);
  /// Copies of the record's lists; none without a record.
  static std::optional<std::vector<std::string>> Skins();
  static std::optional<std::vector<SaveShotFinishData>> ListSaveShotData();
  static std::optional<std::vector<SaveTeammateFinishData>> ListSaveTeammateData();
  /// Replaces the saved board units with these, in list order (slot number and level of each
  /// live unit), and requests a save.
  static void SaveShotFinish(const std::vector<engine::Ref<CharFinish1>>& units);
  static void SaveTeammateFinish(const std::vector<engine::Ref<TeammateController>>& units);
  /// VIP flag, kept in memory only. Setting a different value announces VipChanged; no save.
  static bool Vip();
  static void SetVip(bool value);
  /// The first start's local date and time; now when there is no record or its text is empty
  /// or unreadable.
  static std::chrono::local_seconds FirstOpenTime();

  /// Adds a skin and selects it. Nothing happens for an empty name or one already unlocked.
  static void UnlockSkin(const std::string& skin);

  /// The selected skin's name; empty when the index is not valid.
  std::string CurrentSkin() const;
  /// Selects a skin by name, if unlocked.
  void SetCurrentSkin(const std::string& skin);

  /// The loaded record (none before Awake).
  const std::optional<UserData>& Data() const { return _data; }
  /// A save has been requested and not yet written.
  bool SavePending() const { return _modifed; }

  // The save file, without the component: shared by the profile and the command line.

  /// How reading a save file ended.
  enum class ReadStatus {
    Ok,
    Missing,                   // no file at the path
    Unreadable,                // there, but its bytes cannot be read
    NotBase64,
    TooShort,
    WrongPassphraseOrDamaged,  // the padding check failed
    NotARecord,                // decrypted, but not a record's JSON (also a wrong pass phrase)
  };
  struct ReadResult {
    ReadStatus status = ReadStatus::Missing;
    std::string reason;            // one line for people; never holds the pass phrase or the text
    std::optional<UserData> data;  // set when status is Ok
  };
  /// Reads, decrypts and parses a save file (load step 1). Trailing ASCII white space is ignored,
  /// so a hand-edited file that gained a final newline still reads.
  static ReadResult ReadSaveFile(const std::filesystem::path& path, std::string_view passphrase);
  /// Encrypts the record and replaces the file atomically. On failure returns false and says
  /// why in `error`.
  static bool WriteSaveFile(const std::filesystem::path& path, const UserData& data, std::string_view passphrase,
                            std::string* error = nullptr);
  /// A new record, its first start set to `now`.
  static UserData NewRecord(std::chrono::local_seconds now);
  /// The load repairs: at least one skin ("Boy", selected) and a level of 1 or more. Returns
  /// whether anything changed.
  static bool Repair(UserData& data);

  /// "MM/dd/yyyy HH:mm:ss", the form firstTime is written in.
  static std::string FirstTimeText(std::chrono::local_seconds time);
  /// Reads that form back (month, day and hour may have one digit); none for any other text.
  static std::optional<std::chrono::local_seconds> ParseFirstTime(std::string_view text);
  /// The current local date and time, to the second.
  static std::chrono::local_seconds LocalNow();
  /// Where the game keeps the save file.
  static std::filesystem::path SavePath();

 private:
  void Load();
  void Save();
  void RequestSave() { _modifed = true; }
  void PrepareSealer();
  bool WriteWithRunKey(std::string* error);

  std::optional<UserData> _data;
  bool _vip = false;
  bool _modifed = false;
  std::shared_ptr<const engine::crypto::SaveSealer> _sealer;  // the process's, taken when the record loads
  bool _keepOffDisk = false;  // the unreadable save file could not be moved aside
};

}  // namespace Kelvana
