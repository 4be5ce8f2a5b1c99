/*
 * Keeps the player's record in memory and mirrors it to one encrypted file. Awake loads the
 * record, and the static members then reach it through WithRecord. A change to the record only
 * touches memory and raises _modifed; Save, called from Update and again on pause and quit, seals
 * the record and writes it. Load also decides whether the disk may be touched at all: _keepOffDisk
 * makes Save drop its requests for the rest of the run. ReadSaveFile and WriteSaveFile do the file
 * work without an instance.
 */
#include "game/services/Profile.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <exception>
#include <system_error>
#include <utility>

#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/Files.h"
#include "game/finish/CharFinish1.h"
#include "game/finish/TeammateController.h"
#include "game/services/Security.h"
#include "game/shell/EventManager.h"

namespace Kelvana {
namespace {

using engine::crypto::SaveDecryptStatus;
namespace chrono = std::chrono;

// The profile, when it exists and holds a record.
Profile* WithRecord() {
  // A missing instance and an instance without a record both come back as null, so callers need
  // one test and may then use _data without checking it.
  Profile* profile = Profile::Instance();
  return profile && profile->Data() ? profile : nullptr;
}

// Returns a view into the caller's text, not a copy, so the result is valid only while that text
// lives.
std::string_view TrimTrailingSpace(std::string_view text) {
  while (!text.empty()) {
    const char c = text.back();
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\f' && c != '\v') break;
    text.remove_suffix(1);
  }
  return text;
}

Profile::ReadResult Failed(Profile::ReadStatus status, std::string reason) {
  return {status, std::move(reason), std::nullopt};
}

// Reads 1 to `maxDigits` decimal digits at `at`, advancing it.
std::optional<int> Digits(std::string_view text, size_t& at, size_t minDigits, size_t maxDigits) {
  // The callers below ask for four digits at most, so value cannot overflow. Given "7/" with
  // limits 1 and 2 it returns 7 and leaves `at` on the slash. When too few digits are found, `at`
  // has already moved past those read; ParseFirstTime gives up at that point, so nothing depends
  // on it.
  int value = 0;
  size_t n = 0;
  while (at < text.size() && n < maxDigits && text[at] >= '0' && text[at] <= '9') {
    value = value * 10 + (text[at] - '0');
    ++at;
    ++n;
  }
  if (n < minDigits) return std::nullopt;
  return value;
}

// Moves `at` only on a match, and treats the end of the text as a mismatch.
bool Expect(std::string_view text, size_t& at, char c) {
  if (at >= text.size() || text[at] != c) return false;
  ++at;
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Lifecycle

void Profile::Awake() { Load(); }

// Runs each frame, but Save returns at once unless a change is pending.
void Profile::Update() { Save(); }

void Profile::OnApplicationPause(bool paused) {
  if (paused) Save();
}

void Profile::OnApplicationQuit() {
  // Written before the base class handles the quit, so the last save does not depend on what that
  // handler leaves of the profile.
  Save();
  Singleton<Profile>::OnApplicationQuit();
}

// Ends with a usable record in every case: the one read from the file, or a new one when the file
// is missing or was refused. A missing file is the normal first start and is not logged.
void Profile::Load() {
  const std::filesystem::path path = SavePath();
  ReadResult read = ReadSaveFile(path, Passphase);
  if (read.status == ReadStatus::Ok) {
    _data = std::move(read.data);
  } else if (read.status != ReadStatus::Missing) {
    // The fresh record below would be saved over this path on the next frame; keep the old bytes.
    const std::filesystem::path aside = engine::MoveAside(path);
    const std::string what = "Profile: cannot read the save file '" + path.string() + "' (" + read.reason + ")";
    if (aside.empty()) {
      // Nowhere to keep the damaged file, so it is not written over: this run plays on a record
      // held in memory only.
      _keepOffDisk = true;
      engine::Log::Error(what + " and cannot move it aside; the file is left as it is and this run's progress "
                         "is kept in memory only");
    } else {
      engine::Log::Warning(what + "; moved it to '" + aside.string() + "' and started a new record");
    }
  }
  if (!_data) {
    _data = NewRecord(LocalNow());
    RequestSave();
  }
  // Applied to loaded and new records alike; a save is requested only if something was changed, so
  // loading a sound record writes nothing.
  if (Repair(*_data)) RequestSave();
  PrepareSealer();
}

// Does nothing when this run will not write to disk, as the key would never be used, or when the
// sealer is already held.
void Profile::PrepareSealer() {
  // The key derivation is the costly part of a save: done while the profile loads, it keeps the
  // first save (in the frame after a fresh record is made) from stalling that frame.
  if (_keepOffDisk || _sealer) return;
  try {
    _sealer = engine::crypto::SaveSealer::Shared(Passphase);
  } catch (const std::exception&) {
    // The random source failed: the first save tries again and reports it.
  }
}

void Profile::Save() {
  if (!_modifed) return;
  // Cleared first: a failed write is not retried until the next change.
  _modifed = false;
  // With _keepOffDisk set the request ends here: the change stays in memory, and SavePending()
  // turns false although nothing was written.
  if (!_data || _keepOffDisk) return;
  std::string error;
  if (!WriteWithRunKey(&error)) engine::Log::Warning("Profile: not saved: " + error);
}

bool Profile::WriteWithRunKey(std::string* error) {
  // The profile saves after every change: one salt and key serve the whole process, while each
  // line still gets a fresh IV.
  std::string line;
  try {
    // Still null when the attempt in PrepareSealer failed. A second failure lands in the catch
    // below and becomes a false result with a reason, so it does not escape into the frame update.
    if (!_sealer) _sealer = engine::crypto::SaveSealer::Shared(Passphase);
    line = _sealer->Seal(_data->ToJson());
  } catch (const std::exception& e) {
    if (error) *error = std::string("cannot encrypt the record: ") + e.what();
    return false;
  }
  return engine::WriteFileAtomically(SavePath(), line, error);
}

// ---------------------------------------------------------------------------------------------
// Static properties

std::int32_t Profile::CoinAmount() {
  const Profile* p = WithRecord();
  return p ? p->_data->nCoins : 0;
}

void Profile::SetCoinAmount(std::int32_t value) {
  if (Profile* p = WithRecord()) {
    // In place before the announcement, so a listener that reads CoinAmount() gets the new value.
    // There is no test for an equal amount: setting the same one announces and saves again.
    p->_data->nCoins = value;
    EventManager::Annouce(EventType::CoinAmountChanged);
    p->RequestSave();
  }
}

std::int32_t Profile::Level() {
  const Profile* p = WithRecord();
  return p ? p->_data->level : 1;
}

void Profile::SetLevel(std::int32_t value) {
  if (Profile* p = WithRecord()) {
    p->_data->level = value < 2 ? 1 : value;
    p->RequestSave();
  }
}

std::int32_t Profile::LevelFireRate() {
  const Profile* p = WithRecord();
  return p ? p->_data->levelFireRate : 0;
}

void Profile::SetLevelFireRate(std::int32_t value) {
  if (Profile* p = WithRecord()) {
    p->_data->levelFireRate = value;
    p->RequestSave();
  }
}

std::int32_t Profile::LevelDmg() {
  const Profile* p = WithRecord();
  return p ? p->_data->levelDmg : 0;
}

void Profile::SetLevelDmg(std::int32_t value) {
  if (Profile* p = WithRecord()) {
    p->_data->levelDmg = value;
    p->RequestSave();
  }
}

std::int32_t Profile::ShotCost() {
  const Profile* p = WithRecord();
  return p ? p->_data->shotCost : 100;
}

void Profile::SetShotCost(std::int32_t value) {
  if (Profile* p = WithRecord()) {
    p->_data->shotCost = value;
    p->RequestSave();
  }
}

std::int32_t Profile::MeleeCost() {
  const Profile* p = WithRecord();
  return p ? p->_data->meleeCost : 100;
}

void Profile::SetMeleeCost(std::int32_t value) {
  if (Profile* p = WithRecord()) {
    p->_data->meleeCost = value;
    p->RequestSave();
  }
}

std::int32_t Profile::PlayCount() {
  const Profile* p = WithRecord();
  return p ? p->_data->playCount : 0;
}

void Profile::SetPlayCount(std::int32_t value) {
  if (Profile* p = WithRecord()) {
    p->_data->playCount = value;
    p->RequestSave();
  }
}

std::int32_t Profile::CurrentSkinIndex() {
  const Profile* p = WithRecord();
  return p ? p->_data->currentSkin : 0;
}

void Profile::SetCurrentSkinIndex(std::int32_t value) {
  Profile* p = WithRecord();
  if (!p || value < 0 || static_cast<size_t>(value) >= p->_data->skins.size()) return;
  p->_data->currentSkin = value;
  p->RequestSave();
}

std::optional<std::vector<std::string>> Profile::Skins() {
  const Profile* p = WithRecord();
  if (!p) return std::nullopt;
  return p->_data->skins;
}

std::optional<std::vector<SaveShotFinishData>> Profile::ListSaveShotData() {
  const Profile* p = WithRecord();
  if (!p) return std::nullopt;
  return p->_data->listShotFinish;
}

std::optional<std::vector<SaveTeammateFinishData>> Profile::ListSaveTeammateData() {
  const Profile* p = WithRecord();
  if (!p) return std::nullopt;
  return p->_data->listTeammateFinish;
}

namespace {
// Serves both board lists, as either unit type offers slotIndex() and currentLevel. Empty
// references are skipped, so an entry's position may differ from its unit's: from [A, empty, B]
// two entries result, and B is second. The stored slot number, not the position, tells where a
// unit stands.
template <class Entry, class Unit>
void CopyBoard(std::vector<Entry>& out, const std::vector<engine::Ref<Unit>>& units) {
  out.clear();
  for (const engine::Ref<Unit>& u : units)
    if (u) out.emplace_back(u->slotIndex(), u->currentLevel);
}
}  // namespace

void Profile::SaveShotFinish(const std::vector<engine::Ref<CharFinish1>>& units) {
  if (Profile* p = WithRecord()) {
    CopyBoard(p->_data->listShotFinish, units);
    p->RequestSave();
  }
}

void Profile::SaveTeammateFinish(const std::vector<engine::Ref<TeammateController>>& units) {
  if (Profile* p = WithRecord()) {
    CopyBoard(p->_data->listTeammateFinish, units);
    p->RequestSave();
  }
}

bool Profile::Vip() {
  // Asks for the instance only, not for a record, because the flag is not part of the saved data.
  const Profile* p = Instance();
  return p && p->_vip;
}

void Profile::SetVip(bool value) {
  Profile* p = Instance();
  if (!p || p->_vip == value) return;
  p->_vip = value;
  EventManager::Annouce(EventType::VipChanged);
}

chrono::local_seconds Profile::FirstOpenTime() {
  if (const Profile* p = WithRecord()) {
    if (auto parsed = ParseFirstTime(p->_data->firstTime)) return *parsed;
  }
  return LocalNow();
}

void Profile::UnlockSkin(const std::string& skin) {
  Profile* p = WithRecord();
  if (!p || skin.empty()) return;
  auto& skins = p->_data->skins;
  if (std::find(skins.begin(), skins.end(), skin) != skins.end()) return;
  // The size before the push is the index the new skin will get: with one skin in the list, the
  // second is selected as 1. Swapping the two lines would select one past the end.
  p->_data->currentSkin = static_cast<std::int32_t>(skins.size());
  skins.push_back(skin);
  p->RequestSave();
}

std::string Profile::CurrentSkin() const {
  if (!_data) return {};
  const std::int32_t index = _data->currentSkin;
  // The index may come straight from the save file, and Repair resets it only when the skin list
  // is empty, so its range is checked at each use.
  if (index < 0 || static_cast<size_t>(index) >= _data->skins.size()) return {};
  return _data->skins[static_cast<size_t>(index)];
}

void Profile::SetCurrentSkin(const std::string& skin) {
  if (!_data) return;
  const auto& skins = _data->skins;
  const auto it = std::find(skins.begin(), skins.end(), skin);
  if (it == skins.end()) return;
  _data->currentSkin = static_cast<std::int32_t>(it - skins.begin());
  RequestSave();
}

// ---------------------------------------------------------------------------------------------
// The save file

Profile::ReadResult Profile::ReadSaveFile(const std::filesystem::path& path, std::string_view passphrase) {
  std::string error;
  const std::optional<std::string> text = engine::ReadWholeFile(path, &error);
  if (!text) {
    std::error_code ec;
    // symlink_status does not follow links: a link whose target is gone still counts as present
    // and is reported as Unreadable. Load then moves it aside instead of taking it for a first
    // start.
    if (std::filesystem::symlink_status(path, ec).type() == std::filesystem::file_type::not_found)
      return Failed(ReadStatus::Missing, "missing");
    return Failed(ReadStatus::Unreadable, "not readable: " + error);
  }

  const engine::crypto::SaveDecryptResult plain = Security::TryDecrypt(TrimTrailingSpace(*text), passphrase);
  // Each status other than Ok returns from here, so the parsing below sees decrypted text only.
  switch (plain.status) {
    case SaveDecryptStatus::Ok: break;
    case SaveDecryptStatus::NotBase64: return Failed(ReadStatus::NotBase64, "not Base64");
    case SaveDecryptStatus::TooShort: return Failed(ReadStatus::TooShort, "too short");
    case SaveDecryptStatus::WrongPassphraseOrDamaged:
      return Failed(ReadStatus::WrongPassphraseOrDamaged, "wrong pass phrase or damaged");
  }

  try {
    return {ReadStatus::Ok, {}, UserData::FromJson(plain.text)};
  } catch (const RecordError& e) {
    return Failed(ReadStatus::NotARecord, std::string("not a valid record (") + e.what() + ")");
  } catch (const std::exception&) {
    // FromJson turns every fault of the text into a RecordError; this only keeps a stray one from
    // leaving the profile without a record. Its message might quote the text, so it is not shown.
    return Failed(ReadStatus::NotARecord, "not a valid record");
  }
}

// Security::Encrypt draws a new salt for each call, so each write pays for a key derivation; the
// running profile uses WriteWithRunKey to avoid that. Encryption comes before any file access, so
// when it fails the old file is untouched.
bool Profile::WriteSaveFile(const std::filesystem::path& path, const UserData& data, std::string_view passphrase,
                            std::string* error) {
  std::string line;
  try {
    line = Security::Encrypt(data.ToJson(), passphrase);
  } catch (const std::exception& e) {
    if (error) *error = std::string("cannot encrypt the record: ") + e.what();
    return false;
  }
  return engine::WriteFileAtomically(path, line, error);
}

// Sets the start time only and leaves the other fields at UserData's defaults; Load passes the
// result through Repair, which fills in a skin if there is none.
UserData Profile::NewRecord(chrono::local_seconds now) {
  UserData data;
  data.firstTime = FirstTimeText(now);
  return data;
}

// The index is set along with the added skin because an old index would point past a list of one.
// A list that has skins keeps its index as it is.
bool Profile::Repair(UserData& data) {
  bool changed = false;
  if (data.skins.empty()) {
    data.skins.push_back("Boy");
    data.currentSkin = 0;
    changed = true;
  }
  if (data.level <= 0) {
    data.level = 1;
    changed = true;
  }
  return changed;
}

std::string Profile::FirstTimeText(chrono::local_seconds time) {
  // floor goes to the earlier day even for times before the clock's epoch: one second before it
  // gives the previous day and 23:59:59. Plain truncation would leave a negative time of day.
  const auto day = chrono::floor<chrono::days>(time);
  const chrono::year_month_day ymd{day};
  const chrono::hh_mm_ss hms{time - day};
  // A four-digit year makes 19 characters and the terminator; snprintf would cut a longer text
  // rather than overrun the buffer.
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%02u/%02u/%04d %02d:%02d:%02d", static_cast<unsigned>(ymd.month()),
                static_cast<unsigned>(ymd.day()), static_cast<int>(ymd.year()), static_cast<int>(hms.hours().count()),
                static_cast<int>(hms.minutes().count()), static_cast<int>(hms.seconds().count()));
  return buffer;
}

// Walks the text once, with `at` as the shared position, and gives up at the first part that does
// not fit. The year needs exactly four digits and minutes and seconds exactly two, so "9:05:00"
// passes as a time and "9:5:00" does not.
std::optional<chrono::local_seconds> Profile::ParseFirstTime(std::string_view text) {
  size_t at = 0;
  const auto month = Digits(text, at, 1, 2);
  if (!month || !Expect(text, at, '/')) return std::nullopt;
  const auto day = Digits(text, at, 1, 2);
  if (!day || !Expect(text, at, '/')) return std::nullopt;
  const auto year = Digits(text, at, 4, 4);
  if (!year || !Expect(text, at, ' ')) return std::nullopt;
  const auto hour = Digits(text, at, 1, 2);
  if (!hour || !Expect(text, at, ':')) return std::nullopt;
  const auto minute = Digits(text, at, 2, 2);
  if (!minute || !Expect(text, at, ':')) return std::nullopt;
  const auto second = Digits(text, at, 2, 2);
  // Anything left after the seconds, even a space, makes the whole text unreadable.
  if (!second || at != text.size()) return std::nullopt;

  const chrono::year_month_day ymd{chrono::year{*year}, chrono::month{static_cast<unsigned>(*month)},
                                   chrono::day{static_cast<unsigned>(*day)}};
  // Digits yields no negative numbers, so the time parts need an upper limit only. ok() refuses
  // days the month lacks, such as day 30 in month 2; year 0 is valid to chrono and is refused
  // separately.
  if (!ymd.ok() || *year < 1 || *hour > 23 || *minute > 59 || *second > 59) return std::nullopt;
  return chrono::local_days{ymd} + chrono::hours{*hour} + chrono::minutes{*minute} + chrono::seconds{*second};
}

chrono::local_seconds Profile::LocalNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // std::tm counts years from 1900 and months from 0: tm_year 100 with tm_mon 0 is month 1 of
  // 2000.
  const chrono::year_month_day ymd{chrono::year{local.tm_year + 1900}, chrono::month{static_cast<unsigned>(local.tm_mon + 1)},
                                   chrono::day{static_cast<unsigned>(local.tm_mday)}};
  // tm_sec can be 60 during a leap second; capping it at 59 keeps the sum from slipping into the
  // next minute.
  return chrono::local_days{ymd} + chrono::hours{local.tm_hour} + chrono::minutes{local.tm_min} +
         chrono::seconds{std::min(local.tm_sec, 59)};
}

std::filesystem::path Profile::SavePath() {
  // SaveFile brings its own leading slash and is joined as text. The / operator of
  // std::filesystem::path would take "/save.dat" as an absolute path and drop the folder.
  return engine::Application::PersistentDataPath() + std::string(SaveFile);
}

}  // namespace Kelvana
