#pragma once
// Text formatting shared by the screens: short coin and hit-point numbers, durations, and the time
// elapsed since a stored moment.
//
// Numbers are written in the shortest form that reads back to the same double, in the invariant
// culture: a point as decimal separator, and
// scientific notation ("1E+15", "1E-05") when the number is below 1E-04 in size or has more places
// before the point than max(15, its digit count). Rounding is always half to even.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace Kelvana {

class Utility {
 public:
  Utility() = delete;

  /// Suffix i stands for 1000^(i+1).
  static constexpr std::array<std::string_view, 30> format{
      "K",  "M",  "B",  "T",  "aa", "ab", "ac", "ad", "ae", "af", "ag", "ah", "ai", "aj", "ak",
      "al", "am", "an", "ao", "ap", "aq", "ar", "as", "at", "au", "av", "aw", "ax", "ay", "az"};

  /// Short form of a large number: 999 → "999", 12345 → "12.3K", 999999 → "1000K".
  /// Values below 1000 (negative ones included) are rounded to a whole number and get no suffix.
  static std::string Convert(double input);

  /// Two leading units of a duration in seconds: "1d 5h", "3m 20s", "59s". The first part keeps
  /// its trailing blank when the second is zero ("1d ").
  static std::string ConvertTime(int second);

  /// Clock form of a duration in seconds: "MM:SS", "HH:MM:SS" or "DD:HH:MM:SS".
  static std::string ConvertTime2(int second);

  /// Whole seconds from a moment written as date-time text to now (local time). Empty text gives 0.
  /// Accepted forms: "MM/dd/yyyy HH:mm:ss" (month and day may have one digit, seconds and a
  /// fraction are optional, a trailing "AM"/"PM" switches to the 12-hour clock, the time may be
  /// left out) and "yyyy-MM-dd[THH:mm[:ss[.fffffff]]]" (a blank may stand for the T).
  /// Throws std::invalid_argument for any other text and std::overflow_error when the seconds do
  /// not fit in an int.
  static int Offline(const std::string& dateTime);
  /// As above, measured against `nowTicks` (local wall-clock ticks of the years 1-9999, see NowTicks).
  static int Offline(const std::string& dateTime, std::int64_t nowTicks);

  /// Whole seconds from a moment written as the decimal text of its 64-bit serialised form to now
  /// (local time). Empty text gives 0. The serialised form: bits 62-63 hold the kind (0 unspecified,
  /// 1 universal, 2 or 3 local), bits 0-61 the ticks; a local value stores universal ticks and is
  /// turned back into local time when read. Kinds are otherwise ignored by the subtraction.
  /// Throws std::invalid_argument for text that is not a 64-bit integer or ticks outside years
  /// 1-9999, and std::overflow_error when the seconds do not fit in an int.
  static int OfflineV2(const std::string& dateTime);
  /// As above, measured against `nowTicks`.
  static int OfflineV2(const std::string& dateTime, std::int64_t nowTicks);

  /// Ticks are 100-nanosecond steps since midnight of 1 January of the year 1.
  static constexpr std::int64_t TicksPerSecond = 10'000'000;
  /// The current local wall-clock time in ticks.
  static std::int64_t NowTicks();
};

}  // namespace Kelvana
