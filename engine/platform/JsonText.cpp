#include "engine/platform/JsonText.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace engine {
namespace {

// The library's messages end in "; last read: '<text>'": the part before it is its own wording.
std::string WithoutQuotedText(std::string message) {
  if (const size_t at = message.find("; last read"); at != std::string::npos) message.erase(at);
  if (message.rfind("[json.exception.", 0) == 0) {
    if (const size_t close = message.find("] "); close != std::string::npos) message.erase(0, close + 2);
  }
  // Parse errors carry their own place; ours is given separately.
  if (message.rfind("parse error", 0) == 0) {
    if (const size_t colon = message.find(": "); colon != std::string::npos) message.erase(0, colon + 2);
  }
  return message;
}

// A DOM builder that knows where in the value it is, for the message of an error.
template <class BasicJson>
class PlaceTrackingSax {
 public:
  using number_integer_t = typename BasicJson::number_integer_t;
  using number_unsigned_t = typename BasicJson::number_unsigned_t;
  using number_float_t = typename BasicJson::number_float_t;
  using string_t = typename BasicJson::string_t;
  using binary_t = typename BasicJson::binary_t;

  explicit PlaceTrackingSax(BasicJson& result) : dom_(result, false) {}

  bool null() { return Value() && dom_.null(); }
  bool boolean(bool v) { return Value() && dom_.boolean(v); }
  bool number_integer(number_integer_t v) { return Value() && dom_.number_integer(v); }
  bool number_unsigned(number_unsigned_t v) { return Value() && dom_.number_unsigned(v); }
  bool number_float(number_float_t v, const string_t& s) { return Value() && dom_.number_float(v, s); }
  bool string(string_t& v) { return Value() && dom_.string(v); }
  bool binary(binary_t& v) { return Value() && dom_.binary(v); }
  bool start_object(std::size_t n) { return Value() && Open(false) && dom_.start_object(n); }
  bool key(string_t& k) {
    places_.back().key = k;
    return dom_.key(k);
  }
  bool end_object() {
    places_.pop_back();
    return dom_.end_object();
  }
  bool start_array(std::size_t n) { return Value() && Open(true) && dom_.start_array(n); }
  bool end_array() {
    places_.pop_back();
    return dom_.end_array();
  }
  template <class Exception>
  bool parse_error(std::size_t position, const std::string& token, const Exception& e) {
    // A number too large is read whole before it is refused: its place is where it starts.
    if (e.id == 406) {
      Fail(position > token.size() ? position - token.size() + 1 : position, "number out of range");
      return false;
    }
    Fail(position, WithoutQuotedText(e.what()));
    return false;
  }

  bool failed() const { return !what_.empty(); }
  std::size_t position() const { return position_; }
  const std::string& what() const { return what_; }
  const std::string& pointer() const { return pointer_; }

 private:
  struct Place {
    bool array = false;
    long index = -1;  // of the last item read, in an array
    string_t key;     // the last key read, in an object
  };

  // Every value moves an array on to its next item.
  bool Value() {
    if (!places_.empty() && places_.back().array) ++places_.back().index;
    return true;
  }
  bool Open(bool array) {
    if (places_.size() >= static_cast<size_t>(kMaxJsonDepth)) {
      Fail(std::string::npos, "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
      return false;
    }
    places_.push_back({array, -1, {}});
    return true;
  }
  void Fail(std::size_t position, std::string what) {
    if (failed()) return;
    position_ = position;
    what_ = std::move(what);
    // The value being read when it failed: the next item of an array, the member of the last key.
    for (const Place& p : places_) {
      pointer_ += '/';
      if (p.array) {
        pointer_ += std::to_string(&p == &places_.back() ? p.index + 1 : p.index);
        continue;
      }
      // Keys come from the file: escaped as a JSON pointer wants, and cut short.
      const std::string_view key(p.key.data(), std::min<size_t>(p.key.size(), 64));
      for (const char c : key) pointer_ += c == '~' ? "~0" : c == '/' ? "~1" : std::string(1, c);
      if (key.size() < p.key.size()) pointer_ += "...";
    }
  }

  nlohmann::detail::json_sax_dom_parser<BasicJson> dom_;
  std::vector<Place> places_;
  std::size_t position_ = std::string::npos;
  std::string what_;
  std::string pointer_;
};

template <class BasicJson>
BasicJson Parse(std::string_view text, const std::string& source) {
  BasicJson result;
  PlaceTrackingSax<BasicJson> sax(result);
  BasicJson::sax_parse(text.begin(), text.end(), &sax);
  if (!sax.failed()) return result;
  std::string message = sax.what();
  if (sax.position() != std::string::npos) {
    // The library counts the character it stopped at; the place is that character.
    const size_t at = std::min(text.size(), sax.position() > 0 ? sax.position() - 1 : 0);
    const std::string_view before = text.substr(0, at);
    const size_t line = 1 + static_cast<size_t>(std::count(before.begin(), before.end(), '\n'));
    const size_t lineStart = before.rfind('\n') == std::string_view::npos ? 0 : before.rfind('\n') + 1;
    message += " at line " + std::to_string(line) + ", column " + std::to_string(at - lineStart + 1);
  }
  if (!sax.pointer().empty()) message += " (at " + sax.pointer() + ")";
  throw JsonError(source, message);
}

}  // namespace

nlohmann::json ParseJson(std::string_view text, const std::string& source) {
  return Parse<nlohmann::json>(text, source);
}

nlohmann::ordered_json ParseOrderedJson(std::string_view text, const std::string& source) {
  return Parse<nlohmann::ordered_json>(text, source);
}

std::string DescribeJsonException(const nlohmann::json::exception& e) { return WithoutQuotedText(e.what()); }

}  // namespace engine
