#pragma once
// Lays text out in a box: lines broken at '\n' (and at spaces when wrapping), each line aligned
// left, centred or right, the block aligned to the top, middle or bottom. Used for UI labels
// (box = the label's rect) and 3D text (box = a point: the alignment says which part of the text
// sits on the object's origin).

#include <string_view>
#include <vector>

#include "engine/render/GlyphAtlas.h"

namespace engine {

struct GlyphQuad {
  Vector2 min, max;      // in the box's units
  Vector2 uvMin, uvMax;  // atlas coordinates
};

struct TextStyle {
  float size = 48;           // line-box height, in the box's units
  FontFace face = FontFace::Bold;
  int horizontal = 1;        // 0 left, 1 centre, 2 right
  int vertical = 1;          // 0 top, 1 middle, 2 bottom
  bool wrap = false;         // break lines at spaces to fit the box width
};

class TextLayout {
 public:
  /// Appends the quads of `text` laid out in [boxMin, boxMax] to `out`. No allocation once warm.
  static void Layout(std::string_view text, const TextStyle& style, Vector2 boxMin, Vector2 boxMax,
                     std::vector<GlyphQuad>& out);
  /// Width of one line of text at `size`.
  static float MeasureLine(std::string_view text, float size, FontFace face);
  /// Decodes one UTF-8 character at `i` and moves past it (invalid bytes read as U+FFFD).
  static uint32_t NextCodepoint(std::string_view text, size_t& i);
};

}  // namespace engine
