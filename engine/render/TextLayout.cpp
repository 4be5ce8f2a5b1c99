/*
 * Turns UTF-8 text into positioned glyph quads. Layout has BreakLines cut the text into byte
 * ranges with widths, then places the lines downward from the top of the block and decodes each
 * range a second time to emit its glyphs. NextCodepoint is the one decoder for measuring, breaking
 * and placing, and all three add kerning and advance alike, so measured widths match what is
 * drawn. Metrics are per unit of size and get scaled at the end.
 */
#include "engine/render/TextLayout.h"

#include <algorithm>

namespace engine {

// Needs i < s.size(). The first byte is consumed whatever it holds, so loops over broken text
// still advance.
uint32_t TextLayout::NextCodepoint(std::string_view s, size_t& i) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = byte(i++);
  if (c < 0x80) return c;
  int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
  if (extra < 0) return 0xFFFD;
  // The mask keeps the lead byte's payload bits. For C3 A9, extra is 1, C3 & 1F gives 3, and (3 <<
  // 6) | 29 gives E9.
  uint32_t cp = c & (0x3F >> extra);
  for (int k = 0; k < extra; ++k) {
    // The byte that breaks a sequence isn't consumed, so it's decoded afresh as the next
    // character.
    if (i >= s.size() || (byte(i) & 0xC0) != 0x80) return 0xFFFD;
    cp = (cp << 6) | (byte(i++) & 0x3F);
  }
  return cp;
}

float TextLayout::MeasureLine(std::string_view text, float size, FontFace face) {
  GlyphAtlas& atlas = GlyphAtlas::Get();
  float w = 0;
  uint32_t prev = 0;
  for (size_t i = 0; i < text.size();) {
    const uint32_t cp = NextCodepoint(text, i);
    if (cp == '\n') break;
    if (prev) w += atlas.Kerning(face, prev, cp);
    w += atlas.Glyph(face, cp).advance;
    prev = cp;
  }
  return w * size;
}

namespace {

struct Line {
  size_t begin, end;  // byte range, without the breaking space or newline
  float width;        // in units of size
};

/// Splits the text into lines; widths are per unit of size. Reuses `lines`.
void BreakLines(std::string_view text, const TextStyle& st, float maxWidth, std::vector<Line>& lines) {
  GlyphAtlas& atlas = GlyphAtlas::Get();
  lines.clear();
  size_t lineBegin = 0, lastSpace = std::string_view::npos;
  float width = 0, widthAtSpace = 0;
  uint32_t prev = 0;
  for (size_t i = 0; i < text.size();) {
    const size_t at = i;
    const uint32_t cp = TextLayout::NextCodepoint(text, i);
    if (cp == '\n') {
      lines.push_back({lineBegin, at, width});
      lineBegin = i;
      width = 0;
      prev = 0;
      lastSpace = std::string_view::npos;
      continue;
    }
    const float adv = (prev ? atlas.Kerning(st.face, prev, cp) : 0) + atlas.Glyph(st.face, cp).advance;
    if (cp == ' ') {
      lastSpace = at;
      widthAtSpace = width;
    }
    // A word with no space before it on its line is never split and may overrun the box. A box of
    // zero width, as for a point, turns wrapping off.
    if (st.wrap && maxWidth > 0 && width + adv > maxWidth && lastSpace != std::string_view::npos && cp != ' ') {
      // Break at the last space; the word in progress starts the next line.
      lines.push_back({lineBegin, lastSpace, widthAtSpace});
      lineBegin = lastSpace + 1;
      lastSpace = std::string_view::npos;
      width = 0;
      prev = 0;
      // Measures the carried part of the word again up to and including the current character,
      // since its first glyph no longer has kerning against the space.
      for (size_t k = lineBegin; k < i;) {
        const uint32_t c2 = TextLayout::NextCodepoint(text, k);
        width += (prev ? atlas.Kerning(st.face, prev, c2) : 0) + atlas.Glyph(st.face, c2).advance;
        prev = c2;
      }
      continue;
    }
    width += adv;
    prev = cp;
  }
  // The last line has no newline to close it, so text ending in '\n' yields an empty final line.
  lines.push_back({lineBegin, text.size(), width});
}

}  // namespace

void TextLayout::Layout(std::string_view text, const TextStyle& st, Vector2 boxMin, Vector2 boxMax,
                        std::vector<GlyphQuad>& out) {
  // Keeps its capacity between calls, one buffer per thread.
  static thread_local std::vector<Line> lines;
  if (text.empty() || st.size <= 0) return;
  GlyphAtlas& atlas = GlyphAtlas::Get();
  const float size = st.size;
  BreakLines(text, st, (boxMax.x - boxMin.x) / size, lines);
  const float ascent = atlas.Ascent(st.face), descent = atlas.Descent(st.face), lineH = atlas.LineHeight(st.face);
  // Three lines span two line heights plus one ascent and one descent.
  const float blockH = (static_cast<float>(lines.size() - 1) * lineH + ascent + descent) * size;
  float top;
  switch (st.vertical) {
    case 0: top = boxMax.y; break;
    case 2: top = boxMin.y + blockH; break;
    default: top = (boxMin.y + boxMax.y) * 0.5f + blockH * 0.5f; break;
  }
  // Y points up, so each further line lowers the baseline.
  float baseline = top - ascent * size;
  for (const Line& line : lines) {
    const float w = line.width * size;
    float x;
    switch (st.horizontal) {
      case 0: x = boxMin.x; break;
      case 2: x = boxMax.x - w; break;
      default: x = (boxMin.x + boxMax.x) * 0.5f - w * 0.5f; break;
    }
    uint32_t prev = 0;
    for (size_t i = line.begin; i < line.end;) {
      const uint32_t cp = NextCodepoint(text, i);
      if (prev) x += atlas.Kerning(st.face, prev, cp) * size;
      const AtlasGlyph& g = atlas.Glyph(st.face, cp);
      if (g.valid)
        out.push_back({{x + g.quadMin.x * size, baseline + g.quadMin.y * size},
                       {x + g.quadMax.x * size, baseline + g.quadMax.y * size},
                       g.uvMin, g.uvMax});
      x += g.advance * size;
      prev = cp;
    }
    baseline -= lineH * size;
  }
}

}  // namespace engine
