#pragma once
// The stored tuning asset: the resource "tuning" (assets/tuning.json) holding one DataConfig.
// The gameplay scene keeps the shared asset from Load() in its dataConfigSO field; every rule
// then reads Gameplay::dataConfig(). The file is checked when it is read: a missing or wrongly
// typed field stops the load with a message naming the file and the field's path in it.

#include <memory>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "game/level/DataConfig.h"

/// A tuning file that does not describe a DataConfig. The message reads "<file>: <path>: <what is
/// wrong>", e.g. "tuning.json: colorConfig[3].level: expected an integer".
class TuningError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class DataConfigSO {
 public:
  ::DataConfig DataConfig;

  /// The shipped asset, read from the resource "tuning" on first use and shared from then on.
  /// Throws std::runtime_error when the file is missing or not JSON, TuningError when it is not a
  /// valid tuning; nothing is kept then, so the next call reads the file again.
  static std::shared_ptr<const DataConfigSO> Load();
  /// Forgets the shared asset; holders of the old one keep it intact.
  static void Unload();
  /// The asset described by `json`; `file` names it in error messages. Every field is required
  /// (a gate's icon may be null); unknown fields are errors too, so a misspelt name is caught.
  /// Colours are "#RRGGBB", "#RRGGBBAA" or [r, g, b, a] with channels from 0 to 1; enumeration
  /// values are written by name ("Theme1", "FireRateUp"). Throws TuningError.
  static DataConfigSO FromJson(const nlohmann::ordered_json& json, const std::string& file);
};
