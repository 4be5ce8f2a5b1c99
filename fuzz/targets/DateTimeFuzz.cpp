// The date and time texts read from outside: the save record's first start, and the moments the
// offline timers measure from. The first start written back reads back to the same moment; the
// timers fail only with the errors they document.

#include <cstring>
#include <stdexcept>

#include "fuzz/FuzzSupport.h"
#include "game/screens/Utility.h"
#include "game/services/Profile.h"

using Kelvana::Profile;
using Kelvana::Utility;

namespace {
// Last tick of the year 9999: the range the timers promise to measure against.
constexpr std::int64_t kMaxTicks = 3'155'378'975'999'999'999;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The first eight bytes choose "now", the rest is the text.
  std::uint64_t raw = 0;
  const std::size_t head = size < 8 ? size : 8;
  std::memcpy(&raw, data, head);
  const auto nowTicks = static_cast<std::int64_t>(raw % static_cast<std::uint64_t>(kMaxTicks + 1));
  const std::string text(fuzz::AsText(data + head, size - head));

  if (const auto moment = Profile::ParseFirstTime(text)) {
    const std::string written = Profile::FirstTimeText(*moment);
    const auto again = Profile::ParseFirstTime(written);
    FUZZ_CHECK(again && *again == *moment);
  }

  for (const bool v2 : {false, true}) {
    try {
      const int seconds = v2 ? Utility::OfflineV2(text, nowTicks) : Utility::Offline(text, nowTicks);
      if (text.empty()) FUZZ_CHECK(seconds == 0);
    } catch (const std::invalid_argument&) {
    } catch (const std::overflow_error&) {
    } catch (const std::exception& e) {
      FUZZ_UNEXPECTED(e);
    }
  }
  return 0;
}
