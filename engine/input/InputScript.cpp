/*
 * Parses a text script of timed input events and feeds them to an Input frame by frame. Parse
 * turns lines into entries, throws at the first bad one, and sorts the result by frame; Load does
 * the same for a file's text. QueueFrame then walks the sorted list with a cursor that never moves
 * back, so frames must be asked for in rising order.
 */
#include "engine/input/InputScript.h"

#include <algorithm>
#include <charconv>
#include <sstream>

#include "engine/platform/Files.h"

namespace engine {

namespace {
/// The text of a "type" line: everything after the verb and the one space that follows it, kept
/// verbatim so that spaces and '#' can be typed (a trailing carriage return is dropped).
std::string TypedText(const std::string& line, int lineNo, const std::string& sourceName) {
  // The first "type" in the line is the verb, since just a frame number stands before it. "5 type
  // a #b" leaves " a #b" here, and the separator is cut on return; a lone separator counts as no
  // text.
  const size_t verb = line.find("type");
  std::string text = verb == std::string::npos ? std::string() : line.substr(verb + 4);
  if (!text.empty() && text.back() == '\r') text.pop_back();
  if (text.empty() || (text[0] != ' ' && text[0] != '\t') || text.size() < 2)
    throw std::runtime_error(sourceName + ":" + std::to_string(lineNo) + ": 'type' needs the text to type");
  return text.substr(1);
}
}  // namespace

InputScript InputScript::Parse(const std::string& text, const std::string& sourceName) {
  InputScript script;
  std::istringstream in(text);
  std::string line;
  int lineNo = 0;
  auto fail = [&](const std::string& why) {
    throw std::runtime_error(sourceName + ":" + std::to_string(lineNo) + ": " + why);
  };
  while (std::getline(in, line)) {
    ++lineNo;
    // A "type" line needs its text as it was before the comment is cut off.
    const std::string raw = line;
    if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream ls(line);
    std::string frameText;
    std::string verb;
    if (!(ls >> frameText)) continue;  // blank
    long frame = 0;
    const auto [end, ec] = std::from_chars(frameText.data(), frameText.data() + frameText.size(), frame);
    // The end check rejects "12x". An overflowing number leaves frame at 0, so the upper limit is
    // tested before the lower one to give the right message.
    if (ec == std::errc::invalid_argument || end != frameText.data() + frameText.size())
      fail("expected a frame number at the start of the line");
    if (ec == std::errc::result_out_of_range || frame > kMaxFrame)
      fail("frame numbers go up to " + std::to_string(kMaxFrame));
    if (frame < 1) fail("frame numbers start at 1");
    if (!(ls >> verb)) fail("expected an action after the frame number");
    InputEvent e;
    auto readXY = [&] {
      float x, y;
      if (!(ls >> x >> y)) fail("'" + verb + "' needs x and y");
      e.position = {x, y};
    };
    auto readKey = [&] {
      std::string name;
      if (!(ls >> name)) fail("'" + verb + "' needs a key name");
      e.key = KeyFromName(name);
      if (e.key == KeyCode::None) fail("unknown key '" + name + "'");
    };
    auto readFinger = [&] {
      if (!(ls >> e.finger) || e.finger < 0) fail("'" + verb + "' needs a finger number (0 or more)");
    };
    if (verb == "press") { e.type = InputEvent::Type::MouseDown; readXY(); }
    else if (verb == "move") { e.type = InputEvent::Type::MouseMove; readXY(); }
    else if (verb == "release") { e.type = InputEvent::Type::MouseUp; readXY(); }
    else if (verb == "touch-down") { e.type = InputEvent::Type::TouchDown; readFinger(); readXY(); }
    else if (verb == "touch-move") { e.type = InputEvent::Type::TouchMove; readFinger(); readXY(); }
    else if (verb == "touch-up") { e.type = InputEvent::Type::TouchUp; readFinger(); readXY(); }
    else if (verb == "keydown") { e.type = InputEvent::Type::KeyDown; readKey(); }
    else if (verb == "keyup") { e.type = InputEvent::Type::KeyUp; readKey(); }
    else if (verb == "key") { e.type = InputEvent::Type::KeyDown; readKey(); }
    else if (verb == "focus-lost") { e.type = InputEvent::Type::FocusLost; }
    else if (verb == "type") { e.type = InputEvent::Type::Text; e.text = TypedText(raw, lineNo, sourceName); }
    else fail("unknown action '" + verb + "'");
    std::string extra;
    // Typed text was taken from the raw line and is still unread in the stream, so it must not
    // count as leftovers.
    if (e.type != InputEvent::Type::Text && ls >> extra) fail("unexpected '" + extra + "' at the end of the line");
    script.entries_.push_back({frame, e});
    if (verb == "key") {  // a tap: up again on the next frame
      // "5 key R" gives R down on frame 5 and up on frame 6. The first entry holds a copy, so e
      // can be reused.
      e.type = InputEvent::Type::KeyUp;
      script.entries_.push_back({frame + 1, e});
    }
  }
  // Lines may come in any frame order. A stable sort keeps events of one frame in the order they
  // were added, so a press written before a release stays before it.
  std::stable_sort(script.entries_.begin(), script.entries_.end(),
                   [](const Entry& a, const Entry& b) { return a.frame < b.frame; });
  return script;
}

InputScript InputScript::Load(const std::string& path) {
  std::string error;
  auto text = ReadWholeFile(path, &error);
  if (!text) throw std::runtime_error("cannot read input script '" + path + "': " + error);
  return Parse(*text, path);
}

// Entries of skipped frames are passed over without being queued, and asking for the same frame
// twice queues nothing the second time.
void InputScript::QueueFrame(long frame, Input& input) {
  while (next_ < entries_.size() && entries_[next_].frame < frame) ++next_;
  while (next_ < entries_.size() && entries_[next_].frame == frame) input.Queue(entries_[next_++].event);
}

}  // namespace engine
