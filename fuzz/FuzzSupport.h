#pragma once
// What every fuzz target shares: libFuzzer's entry point and a check that stops the run loudly,
// so libFuzzer (or the replay runner under the test suite) keeps the input that broke a promise.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace fuzz {

[[noreturn]] inline void Fail(const char* what, const char* file, int line) {
  std::fprintf(stderr, "fuzz check failed at %s:%d: %s\n", file, line, what);
  std::abort();
}

/// For the catch-all after the documented error types: any other exception is a broken promise.
[[noreturn]] inline void FailUnexpected(const std::exception& e, const char* file, int line) {
  std::fprintf(stderr, "fuzz check failed at %s:%d: an undocumented exception escaped: %s\n", file, line,
               e.what());
  std::abort();
}

inline std::string_view AsText(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

}  // namespace fuzz

#define FUZZ_CHECK(cond)                                     \
  do {                                                       \
    if (!(cond)) ::fuzz::Fail(#cond, __FILE__, __LINE__);    \
  } while (0)

#define FUZZ_UNEXPECTED(e) ::fuzz::FailUnexpected((e), __FILE__, __LINE__)
