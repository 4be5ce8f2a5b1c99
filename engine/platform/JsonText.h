#pragma once
// Parsing JSON that comes from outside the program: save records, settings, tuning, level data.
// Whatever is wrong with the text (syntax, a number beyond a double, nesting too deep) comes out
// as one JsonError naming the source and the place, never as a library exception with its own
// wording, and never quoting the text (a save record's plain text must not reach a log).

#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

namespace engine {

/// Outside JSON that cannot be read. what() reads
/// "<source>: <what is wrong> at line L, column C (at /json/pointer)".
class JsonError : public std::runtime_error {
 public:
  JsonError(const std::string& source, std::string detail)
      : std::runtime_error(source + ": " + detail), detail_(std::move(detail)) {}
  /// The message without the source: what is wrong and where.
  const std::string& Detail() const { return detail_; }

 private:
  std::string detail_;
};

/// Deeper nesting than any file of the game uses; refused so that nothing recursing over the
/// value later can run out of stack.
inline constexpr int kMaxJsonDepth = 256;

/// Parses `text`; throws JsonError. `source` names it in the message (a file name, "settings").
nlohmann::json ParseJson(std::string_view text, const std::string& source);
nlohmann::ordered_json ParseOrderedJson(std::string_view text, const std::string& source);

/// One line about a library exception met while reading a parsed value (a type or range error),
/// without the library's prefix and without any quoted text.
std::string DescribeJsonException(const nlohmann::json::exception& e);

}  // namespace engine
