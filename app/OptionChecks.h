#pragma once
// Checks for the numeric options of every sub-command. CLI11's own checks word their limits as
// floating-point numbers with hundreds of digits; these say in plain words what is wanted, and
// run on the text before it is converted, so "abc" and "-1" get the same answer.

#include <CLI/CLI.hpp>

#include <cstdint>
#include <optional>
#include <string>

namespace app {

/// The largest side of a window or picture, in pixels.
constexpr int kMaxSide = 8192;

/// Accepts the decimal digits of a whole number from `min` to `max` (an optional leading '+').
CLI::Validator WholeNumber(std::int64_t min, std::int64_t max);

/// Accepts "WxH" with each side a whole number from 1 to `maxSide`.
CLI::Validator SizeText(int maxSide);

/// Accepts the name of a registered scene asset (the game's content is registered first); the
/// refusal lists the registered ones.
CLI::Validator SceneAsset();

/// The whole number of `text` when it is one from `min` to `max`.
std::optional<std::int64_t> ParseWholeNumber(const std::string& text, std::int64_t min, std::int64_t max);

struct Size {
  int width = 0, height = 0;
};
/// The size in a "WxH" text when each side is from 1 to `maxSide`.
std::optional<Size> ParseSize(const std::string& text, int maxSide);

}  // namespace app
