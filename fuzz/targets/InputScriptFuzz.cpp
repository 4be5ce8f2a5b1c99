// Scripted input files (`--input FILE`). A bad script is a std::runtime_error naming the source
// and the line; a good one holds its events in frame order and plays them into an Input.

#include <stdexcept>

#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "fuzz/FuzzSupport.h"

using engine::InputScript;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string source = "input.txt";
  InputScript script;
  try {
    script = InputScript::Parse(std::string(fuzz::AsText(data, size)), source);
  } catch (const std::runtime_error& e) {
    FUZZ_CHECK(std::string_view(e.what()).starts_with(source + ":"));
    return 0;
  } catch (const std::exception& e) {
    FUZZ_UNEXPECTED(e);
  }
  const auto& entries = script.Entries();
  for (std::size_t i = 1; i < entries.size(); ++i) FUZZ_CHECK(entries[i - 1].frame <= entries[i].frame);
  FUZZ_CHECK(script.LastFrame() == (entries.empty() ? 0 : entries.back().frame));
  return 0;
}
