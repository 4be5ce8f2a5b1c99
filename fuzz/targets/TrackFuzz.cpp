// A track read from level data. A bad track is a std::runtime_error that leaves the old track as
// it was; a good one has a finite length and finite samples everywhere along it.

#include <cmath>

#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/platform/JsonText.h"
#include "engine/spline/SplineComputer.h"
#include "fuzz/FuzzSupport.h"

namespace {

bool Finite(const engine::Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

engine::SplineComputer& Track() {
  static engine::World world;
  static engine::SplineComputer* track = [] {
    auto* s = engine::GameObject::Create("track")->AddComponent<engine::SplineComputer>();
    s->SetPoints({{0, 0, 0}, {0, 0, 10}});
    return s;
  }();
  return *track;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  engine::SplineComputer& track = Track();
  nlohmann::ordered_json json;
  try {
    json = engine::ParseOrderedJson(fuzz::AsText(data, size), "track");
  } catch (const engine::JsonError&) {
    return 0;
  } catch (const std::exception& e) {
    FUZZ_UNEXPECTED(e);
  }

  const auto versionBefore = track.Version();
  const double lengthBefore = track.Length();
  try {
    track.FromJson(json, "level.json: track");
  } catch (const std::runtime_error&) {
    FUZZ_CHECK(track.Version() == versionBefore);
    FUZZ_CHECK(track.Length() == lengthBefore);
    return 0;
  } catch (const std::exception& e) {
    FUZZ_UNEXPECTED(e);
  }

  const double length = track.Length();
  FUZZ_CHECK(std::isfinite(length) && length >= 0);
  for (const double percent : {0.0, 0.25, 0.5, 0.999, 1.0}) {
    const engine::SplineSample s = track.Evaluate(percent);
    FUZZ_CHECK(Finite(s.position));
    const double back = track.Project(s.position);
    FUZZ_CHECK(std::isfinite(back) && back >= 0 && back <= 1);
  }
  return 0;
}
