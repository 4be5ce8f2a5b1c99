// The settings store's file: read, written back as the store saves it, read again to the same
// values. A file that cannot be read is a std::runtime_error naming it.

#include <stdexcept>

#include "engine/platform/SettingsStore.h"
#include "fuzz/FuzzSupport.h"

using engine::SettingsStore;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(fuzz::AsText(data, size));
  const std::string file = "settings.json";
  std::map<std::string, int> values;
  try {
    values = SettingsStore::ParseText(text, file);
  } catch (const std::runtime_error& e) {
    FUZZ_CHECK(std::string_view(e.what()).starts_with(file + ": "));
    return 0;
  } catch (const std::exception& e) {
    FUZZ_UNEXPECTED(e);
  }
  try {
    FUZZ_CHECK(SettingsStore::ParseText(SettingsStore::FormatText(values), file) == values);
  } catch (const std::exception& e) {
    FUZZ_UNEXPECTED(e);  // what the store writes, it must read back
  }
  return 0;
}
