// Names for parameterised test cases. Without them the runner names a case by its index, and
// the test list shows the raw bytes of its parameter (heap addresses included): names that
// change between builds and that `ctest -R` cannot select. A name here holds only letters,
// digits and underscores.

#pragma once

#include <gtest/gtest.h>

#include <charconv>
#include <string>
#include <string_view>

namespace kelvana_test {

// Every character outside [A-Za-z0-9_] becomes an underscore; an empty text becomes "_".
inline std::string TestName(std::string_view text) {
  std::string name;
  name.reserve(text.size());
  for (char c : text) {
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    name += plain ? c : '_';
  }
  return name.empty() ? "_" : name;
}

// A number as a name: "-1.5e+12" reads "minus1_5e12".
inline std::string NumberName(double value) {
  char text[64];
  const auto written = std::to_chars(text, text + sizeof text, value);
  std::string name;
  for (const char* c = text; c != written.ptr; ++c) {
    if (*c == '-')
      name += "minus";
    else if (*c != '+')
      name += *c;
  }
  return TestName(name);
}

// Generator for INSTANTIATE_TEST_SUITE_P: the case's own `name` field.
struct ByNameField {
  template <class Param>
  std::string operator()(const ::testing::TestParamInfo<Param>& info) const {
    return TestName(info.param.name);
  }
};

}  // namespace kelvana_test
