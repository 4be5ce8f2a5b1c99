// `kelvana save show FILE` and `kelvana save write FILE`: read and write save files as the game
// does. The pass phrase is the build-time one, or KELVANA_SAVE_PASSPHRASE when that is set and
// not empty; it is never taken from the command line (where other users could see it) and never
// printed.

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/Commands.h"
#include "engine/platform/Files.h"
#include "game/services/Profile.h"

namespace app {
namespace {

using Kelvana::Profile;

std::string Passphrase() {
  if (const char* env = std::getenv("KELVANA_SAVE_PASSPHRASE"); env && *env) return env;
  return std::string(Profile::Passphase);
}

// Prints the record the game would hold after loading the file: defaults and repairs applied.
int Show(const std::string& file) {
  Profile::ReadResult read = Profile::ReadSaveFile(file, Passphrase());
  if (read.status != Profile::ReadStatus::Ok) {
    std::cerr << "kelvana save show: '" << file << "': " << read.reason << '\n';
    return 1;
  }
  Profile::Repair(*read.data);
  std::cout << read.data->ToJson() << '\n';
  return std::cout.flush() ? 0 : 1;
}

using Json = nlohmann::json;
using Keys = std::vector<std::string>;

Keys KeysOf(const nlohmann::ordered_json& object) {
  Keys keys;
  for (const auto& item : object.items()) keys.push_back(item.key());
  return keys;
}

bool Has(const Keys& keys, const std::string& key) { return std::find(keys.begin(), keys.end(), key) != keys.end(); }

std::string List(const Keys& keys) {
  std::string list;
  for (const std::string& key : keys) list += (list.empty() ? "" : ", ") + key;
  return list;
}

// The keys the record is written with, taken from the record itself so they never drift from
// the save format: the record's own, and those of an entry of its board lists.
struct RecordKeys {
  Keys record, boardEntry;
};

const RecordKeys& AcceptedKeys() {
  static const RecordKeys keys = [] {
    Kelvana::UserData sample;
    sample.listShotFinish.emplace_back(0, 1);
    const auto json = nlohmann::ordered_json::parse(sample.ToJson());
    return RecordKeys{KeysOf(json), KeysOf(json.at("listShotFinish").at(0))};
  }();
  return keys;
}

// The record reader skips keys it does not know, so a misspelt one would be lost without a word.
std::optional<std::string> UnknownKey(const std::string& text) {
  const Json json = Json::parse(text, nullptr, false);
  if (!json.is_object()) return std::nullopt;  // the record reader has said what is wrong
  const RecordKeys& accepted = AcceptedKeys();
  for (const auto& [key, value] : json.items()) {
    if (!Has(accepted.record, key))
      return "unknown key '" + key + "' (accepted keys: " + List(accepted.record) + ")";
    if (!value.is_array()) continue;
    for (size_t i = 0; i < value.size(); ++i) {
      if (!value[i].is_object()) continue;
      for (const auto& entry : value[i].items())
        if (!Has(accepted.boardEntry, entry.key()))
          return "unknown key '" + entry.key() + "' in " + key + "[" + std::to_string(i) +
                 "] (accepted keys: " + List(accepted.boardEntry) + ")";
    }
  }
  return std::nullopt;
}

// Writing replaces the file with a new one, which would turn a device, a pipe or a symbolic link
// into an ordinary file; only a regular file (or nothing) may be replaced.
std::optional<std::string> UnfitTarget(const std::string& file) {
  struct stat st {};
  if (::lstat(file.c_str(), &st) != 0) {
    if (errno == ENOENT) return std::nullopt;
    return "cannot look at '" + file + "': " + std::strerror(errno);
  }
  if (S_ISREG(st.st_mode)) return std::nullopt;
  const char* kind = S_ISLNK(st.st_mode)    ? "a symbolic link"
                     : S_ISDIR(st.st_mode)  ? "a folder"
                     : S_ISFIFO(st.st_mode) ? "a named pipe"
                     : S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) ? "a device"
                     : S_ISSOCK(st.st_mode) ? "a socket"
                                            : "something else";
  return "'" + file + "' exists and is " + kind + ", not a regular file; nothing was written";
}

// Writes the record's JSON from standard input, as the game saves it.
int Write(const std::string& file) {
  if (const auto unfit = UnfitTarget(file)) {
    std::cerr << "kelvana save write: " << *unfit << '\n';
    return 1;
  }
  // Bounded like every other outside file, so `< /dev/zero` ends with an error, not exhausted memory.
  std::string text;
  char chunk[65536];
  while (std::cin.read(chunk, sizeof chunk) || std::cin.gcount() > 0) {
    text.append(chunk, static_cast<size_t>(std::cin.gcount()));
    if (text.size() > engine::kMaxReadBytes) {
      std::cerr << "kelvana save write: standard input is larger than 16 MiB; nothing was written\n";
      return 1;
    }
  }
  if (std::cin.bad()) {
    std::cerr << "kelvana save write: cannot read standard input\n";
    return 1;
  }
  Kelvana::UserData data;
  try {
    data = Kelvana::UserData::FromJson(text);
  } catch (const Kelvana::RecordError& e) {
    std::cerr << "kelvana save write: standard input is not a valid record (" << e.what() << ")\n";
    return 1;
  }
  if (const auto unknown = UnknownKey(text)) {
    std::cerr << "kelvana save write: standard input has an " << *unknown << "; nothing was written\n";
    return 1;
  }
  std::string error;
  if (!Profile::WriteSaveFile(file, data, Passphrase(), &error)) {
    std::cerr << "kelvana save write: " << error << '\n';
    return 1;
  }
  return 0;
}

}  // namespace

void AddSaveCommand(CLI::App& cli, int& exitCode) {
  auto* save = cli.add_subcommand("save", "Read or write a save file (pass phrase: build setting or $KELVANA_SAVE_PASSPHRASE)");
  save->require_subcommand(1);

  auto showFile = std::make_shared<std::string>();
  auto* show = save->add_subcommand("show", "Print the record of a save file as the game loads it (compact JSON)");
  show->add_option("FILE", *showFile, "The save file")->required();
  show->callback([showFile, &exitCode] { exitCode = Show(*showFile); });

  auto writeFile = std::make_shared<std::string>();
  auto* write = save->add_subcommand("write", "Write a save file from a record's JSON on standard input");
  write->footer("Accepted keys: " + List(AcceptedKeys().record) + "; in board list entries: " +
                List(AcceptedKeys().boardEntry) + ".");
  write->add_option("FILE", *writeFile, "The save file to create or replace (a regular file only)")->required();
  write->callback([writeFile, &exitCode] { exitCode = Write(*writeFile); });
}

}  // namespace app
