/*
 * Checks number shortening, duration texts and elapsed-time reading against tables of inputs and
 * expected results. Convert picks its suffix from Utility::format, while ConvertTime and
 * ConvertTime2 write seconds as two units or as a clock. Offline reads a written date and
 * OfflineV2 a serialised tick count, and both return the whole seconds from that moment to now.
 * Passing Noon as now keeps those results independent of the machine's clock. The test for local
 * values changes the time zone of the whole process and has to restore it for the tests that
 * follow.
 */
#include "game/screens/Utility.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <stdexcept>
#include <string>

#include "support/ParamName.h"

using Kelvana::Utility;

namespace {

struct ConvertCase {
  double input;
  const char* text;
};

class ConvertTest : public ::testing::TestWithParam<ConvertCase> {};

TEST_P(ConvertTest, WritesShortForm) {
  EXPECT_EQ(Utility::Convert(GetParam().input), GetParam().text) << "input " << GetParam().input;
}

// Quotients below 100 keep one decimal and larger ones none: 12345 gives 12.3K, 123456 gives 123K.
// Rounding doesn't change the suffix, so 999999 becomes 1000K and not 1M. The last suffix stands
// for 1e90, so 1.5e96 leaves 1500000 and is written without one.
INSTANTIATE_TEST_SUITE_P(
    Table, ConvertTest,
    ::testing::Values(
        // The reference table.
        ConvertCase{6, "6"}, ConvertCase{999, "999"}, ConvertCase{1000, "1K"}, ConvertCase{1500, "1.5K"},
        ConvertCase{12345, "12.3K"}, ConvertCase{123456, "123K"}, ConvertCase{999999, "1000K"},
        ConvertCase{1234567, "1.2M"}, ConvertCase{1e15, "1aa"},
        // Below 1000: whole numbers, halves to even, never a suffix.
        ConvertCase{999.4, "999"}, ConvertCase{999.6, "1000"}, ConvertCase{2.5, "2"}, ConvertCase{3.5, "4"},
        ConvertCase{-5000, "-5000"}, ConvertCase{-0.4, "0"}, ConvertCase{0, "0"},
        // Halves to even at one decimal and at whole numbers; a value rounding up to 100 or 1000
        // keeps its digits and its suffix.
        ConvertCase{1250, "1.2K"}, ConvertCase{1350, "1.4K"}, ConvertCase{100500, "100K"},
        ConvertCase{101500, "102K"}, ConvertCase{99950, "100K"}, ConvertCase{1050, "1K"},
        // Every suffix step.
        ConvertCase{2e9, "2B"}, ConvertCase{3.25e12, "3.2T"}, ConvertCase{1e18, "1ab"}, ConvertCase{1e21, "1ac"},
        ConvertCase{4.5e45, "4.5ak"}, ConvertCase{1e90, "1az"}, ConvertCase{999e90, "999az"},
        // Past the last suffix the quotient is written unrounded.
        ConvertCase{1.5e96, "1500000"}, ConvertCase{1.234e94, "12340"},
        // The default text form switches to scientific notation past 15 digits.
        ConvertCase{-1e14, "-100000000000000"}, ConvertCase{-1e15, "-1E+15"},
        ConvertCase{-123456789012345678.0, "-1.2345678901234568E+17"}, ConvertCase{1e120, "1E+30"},
        ConvertCase{std::numeric_limits<double>::quiet_NaN(), "NaN"},
        ConvertCase{std::numeric_limits<double>::infinity(), "Infinity"},
        ConvertCase{-std::numeric_limits<double>::infinity(), "-Infinity"}),
    [](const auto& info) { return kelvana_test::NumberName(info.param.input); });

TEST(UtilityFormat, SuffixTableIsOrdered) {
  // Four single letters and the 26 pairs from "aa" to "az". Entry i stands for 1000 to the power i
  // + 1, so "aa" at index 4 means 1e15.
  ASSERT_EQ(Utility::format.size(), 30u);
  EXPECT_EQ(Utility::format[3], "T");
  EXPECT_EQ(Utility::format[4], "aa");
  EXPECT_EQ(Utility::format[29], "az");
  // Starts at 5 because each pair is compared with the one before it; entry 3 has no second letter
  // to compare.
  for (size_t i = 5; i < 30; ++i) EXPECT_EQ(Utility::format[i][1], Utility::format[i - 1][1] + 1) << i;
}

struct TimeCase {
  int second;
  const char* text;
};

// The result becomes part of the test name, so the seconds within a table must be unique and not
// negative: a minus sign isn't allowed there.
std::string SecondsName(const ::testing::TestParamInfo<TimeCase>& info) {
  return std::to_string(info.param.second) + "s";
}

class ConvertTimeTest : public ::testing::TestWithParam<TimeCase> {};
TEST_P(ConvertTimeTest, WritesTwoUnits) { EXPECT_EQ(Utility::ConvertTime(GetParam().second), GetParam().text); }
// The largest unit is followed by the next one down, and a zero there leaves only the trailing
// space. So 3601 gives "1h ", since its minutes are zero and the second is dropped, and 86459
// gives "1d ".
INSTANTIATE_TEST_SUITE_P(Table, ConvertTimeTest,
                         ::testing::Values(TimeCase{0, "0s"}, TimeCase{59, "59s"}, TimeCase{60, "1m "},
                                           TimeCase{61, "1m 1s"}, TimeCase{200, "3m 20s"}, TimeCase{3600, "1h "},
                                           TimeCase{3601, "1h "}, TimeCase{3660, "1h 1m"}, TimeCase{86400, "1d "},
                                           TimeCase{86459, "1d "}, TimeCase{90000, "1d 1h"},
                                           TimeCase{86400 + 5 * 3600 + 7, "1d 5h"}),
                         SecondsName);

class ConvertTime2Test : public ::testing::TestWithParam<TimeCase> {};
TEST_P(ConvertTime2Test, WritesClock) { EXPECT_EQ(Utility::ConvertTime2(GetParam().second), GetParam().text); }
// Hours appear from 3600 and days from 86400, each field padded to two digits: 90061 = 86400 +
// 3600 + 60 + 1 gives 01:01:01:01. Days aren't capped, so 100 days take three digits.
INSTANTIATE_TEST_SUITE_P(Table, ConvertTime2Test,
                         ::testing::Values(TimeCase{0, "00:00"}, TimeCase{59, "00:59"}, TimeCase{307, "05:07"},
                                           TimeCase{3599, "59:59"}, TimeCase{3600, "01:00:00"},
                                           TimeCase{86399, "23:59:59"}, TimeCase{86400, "01:00:00:00"},
                                           TimeCase{90061, "01:01:01:01"}, TimeCase{100 * 86400, "100:00:00:00"}),
                         SecondsName);

// 2024-03-10 12:00:00 as wall-clock ticks.
constexpr std::int64_t Noon = 621'355'968'000'000'000 + 1'710'072'000LL * Utility::TicksPerSecond;

TEST(UtilityOffline, EmptyTextIsZero) {
  // Empty text counts as no time passed, unlike unreadable text, which throws.
  EXPECT_EQ(Utility::Offline(""), 0);
  EXPECT_EQ(Utility::OfflineV2(""), 0);
  EXPECT_EQ(Utility::Offline("", Noon), 0);
  EXPECT_EQ(Utility::OfflineV2("", Noon), 0);
}

TEST(UtilityOffline, ReadsDateForms) {
  struct Case {
    const char* text;
    int seconds;
  };
  // Dates with slashes are read month first. A date without a time means midnight, so 03/10/2024
  // lies 43200 seconds before noon and 2024-03-09 a full day more, 129600. 12 AM is midnight too,
  // while 12 PM is noon itself.
  for (const Case& c : {Case{"03/10/2024 11:58:30", 90}, Case{"3/10/2024 11:58:30", 90},
                        Case{"  03/10/2024 11:58  ", 120}, Case{"2024-03-10T11:58:30", 90},
                        Case{"2024-03-10 11:58:30.5", 90},   // 89.5 rounds to even
                        Case{"2024-03-10T11:58:31.5", 88},   // 88.5 rounds to even
                        Case{"03/10/2024 11:58:30 AM", 90}, Case{"03/10/2024 12:00:00 PM", 0},
                        Case{"03/10/2024 12:00:00 am", 43200}, Case{"03/10/2024", 43200}, Case{"2024-03-09", 129600},
                        Case{"03/10/2024 12:01:00", -60},  // the future is not clamped
                        Case{"02/29/2024 12:00:00", 10 * 86400}}) {
    EXPECT_EQ(Utility::Offline(c.text, Noon), c.seconds) << c.text;
  }
}

TEST(UtilityOffline, RejectsTextThatIsNoDate) {
  // Month 13 is refused and not reread as day first, and 2023-02-29 fails because 2023 is no leap
  // year. 13:00 PM mixes the two clock styles, and slashes don't go with the year-first order.
  for (const char* text : {"yesterday", "02/30/2024 10:00:00", "13/01/2024", "2023-02-29", "2024-03-10T25:00",
                           "03/10/2024 10:61:00", "03/10/2024 13:00 PM", "03/10/2024 10:00 xyz", "2024/03/10"}) {
    EXPECT_THROW(Utility::Offline(text, Noon), std::invalid_argument) << text;
  }
}

TEST(UtilityOffline, RefusesSecondsBeyondInt) {
  // From the year 1 to Noon is about 63.8 billion seconds, far beyond an int's 2.1 billion. Tick 0
  // is that same moment, so both readers have to refuse it.
  EXPECT_THROW(Utility::Offline("01/01/0001 00:00:00", Noon), std::overflow_error);
  EXPECT_THROW(Utility::OfflineV2("0", Noon), std::overflow_error);
}

TEST(UtilityOffline, MeasuresAgainstLocalClock) {
  // An hour ago in this machine's local time, written at whole seconds.
  std::time_t hourAgo = std::time(nullptr) - 3600;
  std::tm local{};
  localtime_r(&hourAgo, &local);
  char text[32];
  std::strftime(text, sizeof text, "%m/%d/%Y %H:%M:%S", &local);
  // Two seconds of tolerance cover the fraction lost in the text and the time that passes before
  // Offline reads the clock.
  EXPECT_NEAR(Utility::Offline(text), 3600, 2);
}

TEST(UtilityOfflineV2, ReadsSerialisedTicks) {
  const std::int64_t then = Noon - 90 * Utility::TicksPerSecond;
  // The top two bits of a serialised value hold its kind and the lower 62 its ticks; bit 62 alone
  // marks universal time.
  const std::int64_t utcKind = std::int64_t{1} << 62;
  EXPECT_EQ(Utility::OfflineV2(std::to_string(then), Noon), 90);
  EXPECT_EQ(Utility::OfflineV2(" +" + std::to_string(then) + " ", Noon), 90);
  // The kind only matters for local values; a universal one subtracts as it stands.
  EXPECT_EQ(Utility::OfflineV2(std::to_string(then | utcKind), Noon), 90);
  // 15,000,000 ticks are 1.5 seconds, and a moment after now gives a negative result.
  EXPECT_EQ(Utility::OfflineV2(std::to_string(Noon + 15'000'000), Noon), -2);  // -1.5 s rounds to even
}

TEST(UtilityOfflineV2, LocalValuesAreReadInLocalTime) {
  // A zone two hours east of universal time, without daylight saving.
  const char* old = std::getenv("TZ");
  // Copied into a string, because the setenv call below may invalidate the pointer that getenv
  // returned.
  const std::string saved = old ? old : "";
  // In this notation the sign counts westward, so -2 means two hours ahead of universal time.
  setenv("TZ", "XYZ-2", 1);
  tzset();
  // Two hours and 90 seconds before Noon in universal time. Reading it in the zone adds the two
  // hours back, which leaves 90 seconds.
  const std::int64_t utcThen = Noon - 2 * 3600 * Utility::TicksPerSecond - 90 * Utility::TicksPerSecond;
  // Bit 63 marks a local value. It is set on the unsigned form, and the cast back makes the number
  // written to text negative.
  const auto localBinary = static_cast<std::int64_t>(static_cast<std::uint64_t>(utcThen) | (1ull << 63));
  const int seconds = Utility::OfflineV2(std::to_string(localBinary), Noon);
  // The zone is restored before the result is checked: the old value if there was one, otherwise
  // no variable at all.
  if (old)
    setenv("TZ", saved.c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
  EXPECT_EQ(seconds, 90);
}

TEST(UtilityOfflineV2, RejectsTextThatIsNoSerialisedDate) {
  // The last two are numbers but no dates: twenty nines don't fit in 64 bits, and
  // 4611686018427387903 is 2^62 - 1, which fits but lies past the largest valid tick count.
  for (const char* text : {"abc", "12x", "1 2", "-", "99999999999999999999", "4611686018427387903"}) {
    EXPECT_THROW(Utility::OfflineV2(text, Noon), std::invalid_argument) << text;
  }
}

}  // namespace
