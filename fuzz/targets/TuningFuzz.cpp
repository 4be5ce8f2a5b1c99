// The tuning asset: its text as the resource loader parses it, then the checked read into a
// DataConfig. A fault of the text is a JsonError, a fault of its content a TuningError; nothing
// else may come out.

#include "engine/platform/JsonText.h"
#include "fuzz/FuzzSupport.h"
#include "game/level/DataConfigSO.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string file = "tuning.json";
  nlohmann::ordered_json json;
  try {
    json = engine::ParseOrderedJson(fuzz::AsText(data, size), file);
  } catch (const engine::JsonError&) {
    return 0;
  } catch (const std::exception& e) {
    FUZZ_UNEXPECTED(e);
  }
  try {
    const DataConfigSO asset = DataConfigSO::FromJson(json, file);
    (void)asset;
  } catch (const TuningError& e) {
    FUZZ_CHECK(std::string_view(e.what()).starts_with(file + ": "));
  } catch (const std::exception& e) {
    FUZZ_UNEXPECTED(e);
  }
  return 0;
}
