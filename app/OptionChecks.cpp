/*
 * Turns option texts into whole numbers and sizes, and wraps the same parsing in CLI11 validators,
 * so a check accepts just what the parser would. A validator returns an empty string to accept or
 * a message to refuse, and leaves the text unchanged for CLI11's own conversion.
 */
#include "app/OptionChecks.h"

#include <charconv>
#include <limits>

#include "app/Session.h"
#include "content/Content.h"
#include "engine/core/Scene.h"

namespace app {
namespace {

std::string RangeText(std::int64_t min, std::int64_t max) {
  // The largest int64 means no upper limit, so 1 up to that value reads as "≥ 1".
  if (max == std::numeric_limits<std::int64_t>::max()) return "a whole number \xE2\x89\xA5 " + std::to_string(min);
  return "a whole number from " + std::to_string(min) + " to " + std::to_string(max);
}

}  // namespace

std::optional<std::int64_t> ParseWholeNumber(const std::string& text, std::int64_t min, std::int64_t max) {
  const char* begin = text.data();
  const char* end = begin + text.size();
  // from_chars refuses a leading '+', so it is skipped here; "+5" gives 5, while "+-5" fails the
  // digit test below.
  if (begin != end && *begin == '+') ++begin;
  // from_chars takes a leading '-'; only digits are a whole number here.
  if (begin == end || *begin < '0' || *begin > '9') return std::nullopt;
  std::int64_t value = 0;
  const auto [ptr, ec] = std::from_chars(begin, end, value);
  // `ec` catches a value too big for int64, and `ptr != end` catches trailing text such as "12x".
  if (ec != std::errc() || ptr != end || value < min || value > max) return std::nullopt;
  return value;
}

std::optional<Size> ParseSize(const std::string& text, int maxSide) {
  const size_t x = text.find_first_of("xX");
  if (x == std::string::npos) return std::nullopt;
  const auto w = ParseWholeNumber(text.substr(0, x), 1, maxSide);
  const auto h = ParseWholeNumber(text.substr(x + 1), 1, maxSide);
  // Sides take no '+', unlike single numbers. "10x20x30" splits at the first x and fails because
  // "20x30" is not a number.
  if (!w || !h || text[0] == '+' || text[x + 1] == '+') return std::nullopt;
  return Size{static_cast<int>(*w), static_cast<int>(*h)};
}

CLI::Validator WholeNumber(std::int64_t min, std::int64_t max) {
  const std::string wanted = RangeText(min, max);
  return CLI::Validator(
      [min, max, wanted](std::string& text) -> std::string {
        if (ParseWholeNumber(text, min, max)) return {};
        return "must be " + wanted + ", not '" + text + "'";
      },
      max == std::numeric_limits<std::int64_t>::max() ? "N>=" + std::to_string(min)
                                                      : std::to_string(min) + ".." + std::to_string(max));
}

CLI::Validator SizeText(int maxSide) {
  return CLI::Validator(
      [maxSide](std::string& text) -> std::string {
        if (ParseSize(text, maxSide)) return {};
        return "must be WxH with each side a whole number from 1 to " + std::to_string(maxSide) +
               " (for example 1080x1920), not '" + text + "'";
      },
      "WxH");
}

CLI::Validator SceneAsset() {
  return CLI::Validator(
      [](std::string& name) -> std::string {
        content::RegisterAll();
        if (engine::SceneAssets::Has(name)) return {};
        return "no scene asset named '" + name + "' (registered scenes: " + RegisteredScenes() + ")";
      },
      "SCENE");
}

}  // namespace app
