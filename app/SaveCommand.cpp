// `kelvana save show FILE` and `kelvana save write FILE`: read and write save files as the game
// does. The pass phrase is the build-time one, or KELVANA_SAVE_PASSPHRASE when that is set and
// not empty; it is never taken from the command line (where other users could see it) and never
// printed.

#include <cstdlib>
#include <iostream>
#include <iterator>
#include <memory>
#include <string>

#include "app/Commands.h"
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

// Writes the record's JSON from standard input, as the game saves it.
int Write(const std::string& file) {
  const std::string text{std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>()};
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
  write->add_option("FILE", *writeFile, "The save file to create or replace")->required();
  write->callback([writeFile, &exitCode] { exitCode = Write(*writeFile); });
}

}  // namespace app
