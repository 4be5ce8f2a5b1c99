#include "game/screens/Utility.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <optional>
#include <stdexcept>

namespace Kelvana {
namespace {

constexpr std::int64_t TicksPerDay = 86400 * Utility::TicksPerSecond;
constexpr std::int64_t UnixEpochTicks = 621'355'968'000'000'000;      // 1970-01-01T00:00:00
constexpr std::int64_t MaxTicks = 3'155'378'975'999'999'999;          // 9999-12-31T23:59:59.9999999
constexpr std::uint64_t TicksMask = 0x3FFF'FFFF'FFFF'FFFFull;
constexpr std::uint64_t KindLocalBit = 0x8000'0000'0000'0000ull;
constexpr std::int64_t TicksCeiling = 0x4000'0000'0000'0000ll;

// std::round breaks ties away from zero; the screens' numbers break them towards even.
double RoundHalfEven(double x) {
  double r = std::round(x);
  if (std::fabs(x - std::trunc(x)) == 0.5) r = 2.0 * std::round(x / 2.0);
  return r;
}

// Scales by ten, rounds and scales back, as the platform's decimal rounding does; so a value
// stored just above a tie (1.05) still rounds as the tie it prints as.
double RoundOneDecimal(double x) {
  if (!(std::fabs(x) < 1e16)) return x;
  return RoundHalfEven(x * 10.0) / 10.0;
}

// The default text of a double: shortest round-trip digits, fixed notation while the decimal
// exponent fits in max(15, digit count) places and is not below -5, scientific otherwise.
std::string NumberText(double v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
  if (v == 0) return "0";  // negative zero too: a label never shows "-0"

  char buf[64];
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 15000
  // This standard library has no floating-point to_chars: the fewest digits that read back as v.
  int length = 0;
  for (int precision = 0; precision <= 17; ++precision) {
    length = std::snprintf(buf, sizeof buf, "%.*e", precision, v);
    if (std::strtod(buf, nullptr) == v) break;
  }
  std::string_view sci(buf, static_cast<size_t>(length));  // "-d.ddde+XX"
#else
  auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
  std::string_view sci(buf, static_cast<size_t>(res.ptr - buf));  // "-d.ddde+XX"
#endif

  bool negative = sci.front() == '-';
  if (negative) sci.remove_prefix(1);
  size_t e = sci.find('e');
  std::string digits;
  for (char c : sci.substr(0, e))
    if (c != '.') digits += c;
  int exponent = 0;
  std::from_chars(sci.data() + e + 1 + (sci[e + 1] == '+' ? 1 : 0), sci.data() + sci.size(), exponent);

  // `scale` counts the digits before the decimal point (0.ddd × 10^scale).
  int scale = exponent + 1;
  int maxDigits = std::max(static_cast<int>(digits.size()), 15);
  std::string out = negative ? "-" : "";
  if (scale > maxDigits || scale < -3) {
    out += digits[0];
    if (digits.size() > 1) {
      out += '.';
      out.append(digits, 1);
    }
    int shown = scale - 1;
    out += shown < 0 ? "E-" : "E+";
    std::string exp = std::to_string(std::abs(shown));
    if (exp.size() < 2) exp.insert(0, 1, '0');
    out += exp;
  } else if (scale <= 0) {
    out += "0.";
    out.append(static_cast<size_t>(-scale), '0');
    out += digits;
  } else if (static_cast<size_t>(scale) >= digits.size()) {
    out += digits;
    out.append(static_cast<size_t>(scale) - digits.size(), '0');
  } else {
    out.append(digits, 0, static_cast<size_t>(scale));
    out += '.';
    out.append(digits, static_cast<size_t>(scale));
  }
  return out;
}

// Two digits at least; the sign stays in front of the padding ("-05").
std::string D2(std::int64_t v) {
  std::string digits = std::to_string(v < 0 ? -v : v);
  if (digits.size() < 2) digits.insert(0, 1, '0');
  return v < 0 ? "-" + digits : digits;
}

// Days from 0001-01-01 to the given date of the proleptic Gregorian calendar.
std::int64_t DaysFromCivil(int y, int m, int d) {
  y -= m <= 2 ? 1 : 0;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 306;  // the eras count from 1 March of the year 0
}

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
  static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

// The UTC offset, in ticks, of this machine's time zone at a universal moment.
std::int64_t LocalOffsetTicksAtUtc(std::int64_t utcTicks) {
  std::int64_t unixTicks = utcTicks - UnixEpochTicks;
  std::int64_t seconds = unixTicks / Utility::TicksPerSecond;
  if (unixTicks % Utility::TicksPerSecond < 0) --seconds;
  std::time_t t = static_cast<std::time_t>(seconds);
  std::tm local{};
  if (localtime_r(&t, &local) == nullptr) return 0;
  return static_cast<std::int64_t>(local.tm_gmtoff) * Utility::TicksPerSecond;
}

// Whole seconds, halves to even; refuses results an int cannot hold rather than wrapping them.
int ElapsedSeconds(std::int64_t nowTicks, std::int64_t thenTicks) {
  double seconds = static_cast<double>(nowTicks - thenTicks) / static_cast<double>(Utility::TicksPerSecond);
  double rounded = RoundHalfEven(seconds);
  if (rounded < static_cast<double>(INT_MIN) || rounded > static_cast<double>(INT_MAX))
    throw std::overflow_error("elapsed time of " + NumberText(seconds) + " s does not fit in an int");
  return static_cast<int>(rounded);
}

// A small reader over the date-time text.
class DateReader {
 public:
  explicit DateReader(std::string_view text) : _text(text) {}

  bool AtEnd() const { return _pos >= _text.size(); }
  char Peek() const { return AtEnd() ? '\0' : _text[_pos]; }
  bool Accept(char c) {
    if (Peek() != c) return false;
    ++_pos;
    return true;
  }
  void SkipBlanks() {
    while (!AtEnd() && std::isspace(static_cast<unsigned char>(_text[_pos]))) ++_pos;
  }
  // Reads minDigits to maxDigits decimal digits.
  std::optional<int> Number(int minDigits, int maxDigits, int* count = nullptr) {
    int value = 0, n = 0;
    while (n < maxDigits && !AtEnd() && std::isdigit(static_cast<unsigned char>(_text[_pos]))) {
      value = value * 10 + (_text[_pos++] - '0');
      ++n;
    }
    if (count) *count = n;
    if (n < minDigits) return std::nullopt;
    return value;
  }
  bool AcceptWord(std::string_view word) {
    if (_text.size() - _pos < word.size()) return false;
    for (size_t k = 0; k < word.size(); ++k)
      if (std::toupper(static_cast<unsigned char>(_text[_pos + k])) != word[k]) return false;
    _pos += word.size();
    return true;
  }

 private:
  std::string_view _text;
  size_t _pos = 0;
};

[[noreturn]] void NotADate(const std::string& text) {
  throw std::invalid_argument("'" + text + "' is not a date and time");
}

// Local wall-clock ticks of a date-time text (the forms listed in the header).
std::int64_t ParseDateTime(const std::string& text) {
  DateReader r(text);
  r.SkipBlanks();
  int firstDigits = 0;
  auto first = r.Number(1, 4, &firstDigits);
  if (!first) NotADate(text);

  int year = 0, month = 0, day = 0;
  if (firstDigits == 4 && r.Accept('-')) {
    year = *first;
    auto m = r.Number(2, 2);
    if (!m || !r.Accept('-')) NotADate(text);
    auto d = r.Number(2, 2);
    if (!d) NotADate(text);
    month = *m;
    day = *d;
    if (!r.Accept('T')) r.SkipBlanks();
  } else if (firstDigits <= 2 && r.Accept('/')) {
    month = *first;
    auto d = r.Number(1, 2);
    if (!d || !r.Accept('/')) NotADate(text);
    auto y = r.Number(4, 4);
    if (!y) NotADate(text);
    day = *d;
    year = *y;
    r.SkipBlanks();
  } else {
    NotADate(text);
  }
  if (year < 1 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)) NotADate(text);

  int hour = 0, minute = 0, second = 0;
  std::int64_t fraction = 0;
  if (!r.AtEnd()) {
    auto h = r.Number(1, 2);
    if (!h || !r.Accept(':')) NotADate(text);
    auto mi = r.Number(1, 2);
    if (!mi) NotADate(text);
    hour = *h;
    minute = *mi;
    if (r.Accept(':')) {
      auto s = r.Number(1, 2);
      if (!s) NotADate(text);
      second = *s;
      if (r.Accept('.')) {
        int digits = 0;
        auto f = r.Number(1, 7, &digits);
        if (!f) NotADate(text);
        fraction = *f;
        for (int k = digits; k < 7; ++k) fraction *= 10;
      }
    }
    r.SkipBlanks();
    bool pm = r.AcceptWord("PM");
    bool am = !pm && r.AcceptWord("AM");
    if (am || pm) {
      if (hour > 12) NotADate(text);
      hour = hour % 12 + (pm ? 12 : 0);
    }
    r.SkipBlanks();
  }
  if (!r.AtEnd() || hour > 23 || minute > 59 || second > 59) NotADate(text);

  return DaysFromCivil(year, month, day) * TicksPerDay +
         (static_cast<std::int64_t>(hour) * 3600 + minute * 60 + second) * Utility::TicksPerSecond + fraction;
}

// Local wall-clock ticks of the 64-bit serialised form of a date and time.
std::int64_t FromBinary(std::int64_t data) {
  auto bits = static_cast<std::uint64_t>(data);
  auto ticks = static_cast<std::int64_t>(bits & TicksMask);
  if ((bits & KindLocalBit) != 0) {
    // Local moments are stored as universal ticks (slightly negative ones wrapped to the top of the
    // range) and read back in this machine's time zone.
    if (ticks > TicksCeiling - TicksPerDay) ticks -= TicksCeiling;
    ticks += LocalOffsetTicksAtUtc(std::clamp<std::int64_t>(ticks, 0, MaxTicks));
    if (ticks < 0) ticks += TicksPerDay;
  }
  if (ticks < 0 || ticks > MaxTicks)
    throw std::invalid_argument(std::to_string(data) + " is not a serialised date and time");
  return ticks;
}

std::int64_t ParseInt64(const std::string& text) {
  std::string_view s(text);
  auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  std::int64_t value = 0;
  auto res = std::from_chars(s.data(), s.data() + s.size(), value);
  if (s.empty() || res.ec != std::errc() || res.ptr != s.data() + s.size())
    throw std::invalid_argument("'" + text + "' is not a 64-bit whole number");
  return value;
}

}  // namespace

std::string Utility::Convert(double input) {
  if (input < 1000) return NumberText(RoundHalfEven(input));
  // The test against 1000 comes before rounding, so 999999 stays "1000K" rather than "1M".
  for (size_t i = 0; i < format.size(); ++i) {
    double a = input / std::pow(1000.0, static_cast<double>(i + 1));
    if (a < 1000) {
      double shown = a < 100 ? RoundOneDecimal(a) : RoundHalfEven(a);
      return NumberText(shown) + std::string(format[i]);
    }
  }
  return NumberText(input / std::pow(1000.0, static_cast<double>(format.size())));
}

std::string Utility::ConvertTime(int second) {
  const int d = second / 86400, h = second % 86400 / 3600, m = second % 3600 / 60, s = second % 60;
  auto part = [](int value, const char* unit) { return std::to_string(value) + unit; };
  if (second >= 86400) return part(d, "d ") + (h > 0 ? part(h, "h") : "");
  if (second % 86400 >= 3600) return part(h, "h ") + (m > 0 ? part(m, "m") : "");
  if (second % 3600 < 60) return part(s, "s");
  return part(m, "m ") + (s > 0 ? part(s, "s") : "");
}

std::string Utility::ConvertTime2(int second) {
  const int d = second / 86400, h = second % 86400 / 3600, m = second % 3600 / 60, s = second % 60;
  if (second < 86400 && second % 86400 < 3600) return D2(m) + ":" + D2(s);
  if (second < 86400) return D2(h) + ":" + D2(m) + ":" + D2(s);
  return D2(d) + ":" + D2(h) + ":" + D2(m) + ":" + D2(s);
}

int Utility::Offline(const std::string& dateTime) {
  if (dateTime.empty()) return 0;
  return Offline(dateTime, NowTicks());
}

int Utility::Offline(const std::string& dateTime, std::int64_t nowTicks) {
  if (dateTime.empty()) return 0;
  return ElapsedSeconds(nowTicks, ParseDateTime(dateTime));
}

int Utility::OfflineV2(const std::string& dateTime) {
  if (dateTime.empty()) return 0;
  return OfflineV2(dateTime, NowTicks());
}

int Utility::OfflineV2(const std::string& dateTime, std::int64_t nowTicks) {
  if (dateTime.empty()) return 0;
  return ElapsedSeconds(nowTicks, FromBinary(ParseInt64(dateTime)));
}

std::int64_t Utility::NowTicks() {
  using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, TicksPerSecond>>;
  auto now = std::chrono::system_clock::now();
  std::int64_t utc = UnixEpochTicks + std::chrono::duration_cast<Ticks>(now.time_since_epoch()).count();
  return utc + LocalOffsetTicksAtUtc(utc);
}

}  // namespace Kelvana
