#pragma once
// One greyscale atlas of signed-distance images for text glyphs and icons. Text and icons drawn
// from it stay sharp at any size and get outlines for free. Glyphs are rasterised on first use
// from DejaVu Sans (regular and bold); icons come from the shape functions of Icons.h.
//
// A texel value of 0.5 lies on the outline of a shape; it rises inside and falls outside, by
// 0.5 per kPad atlas pixels.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/math/Math.h"

namespace engine {

enum class FontFace { Regular, Bold };

/// Where a glyph or icon lies in the atlas and how big it is.
struct AtlasGlyph {
  bool valid = false;
  /// Quad corners relative to the pen on the baseline, per unit of font size (y up).
  Vector2 quadMin{0, 0}, quadMax{0, 0};
  /// Atlas coordinates of the quad's lower-left and upper-right corners.
  Vector2 uvMin{0, 0}, uvMax{0, 0};
  /// Pen advance per unit of font size.
  float advance = 0;
};

class GlyphAtlas {
 public:
  static constexpr int kWidth = 2048;
  static constexpr int kHeight = 1024;
  /// Pixel height of a glyph's line box in the atlas.
  static constexpr int kBase = 48;
  /// Distance in atlas pixels from the outline to a texel value of 0 or 1.
  static constexpr int kPad = 6;
  static constexpr int kIconCell = 64;

  static GlyphAtlas& Get();

  /// The glyph of `codepoint`, rasterised now if it is new. An unknown character gives an
  /// invalid glyph with the advance of a space.
  const AtlasGlyph& Glyph(FontFace face, uint32_t codepoint);
  /// Horizontal adjustment between two characters, per unit of font size.
  float Kerning(FontFace face, uint32_t left, uint32_t right);
  /// Distance from the baseline up to the top of the line box, per unit of font size.
  float Ascent(FontFace face);
  /// Distance from the baseline down to the bottom of the line box (positive).
  float Descent(FontFace face);
  /// Baseline-to-baseline distance per unit of font size.
  float LineHeight(FontFace face);
  /// Whether the font files could be read.
  bool HasFont(FontFace face);

  /// The icon named `name`, rasterised now if it is new; null when there is no such icon.
  const AtlasGlyph* Icon(std::string_view name);

  // For the renderer: the pixels (top row first) and what changed since it last looked.
  const std::vector<uint8_t>& Pixels() const { return pixels_; }
  uint32_t Version() const { return version_; }
  /// Rows [first, last) changed since the last call; empty range when nothing did.
  void TakeDirtyRows(int& first, int& last);

 private:
  GlyphAtlas();
  struct FontData;
  FontData* Font(FontFace face);
  bool Allocate(int w, int h, int& x, int& y);
  void MarkDirty(int y0, int y1);

  std::vector<uint8_t> pixels_;
  std::unique_ptr<FontData> fonts_[2];
  bool fontTried_[2] = {false, false};
  std::unordered_map<uint64_t, AtlasGlyph> glyphs_;
  std::unordered_map<uint64_t, float> kerning_;
  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, AtlasGlyph, NameHash, std::equal_to<>> icons_;
  int shelfX_ = 0, shelfY_ = 0, shelfH_ = 0;
  bool fullReported_ = false;
  uint32_t version_ = 1;
  int dirtyFirst_ = 0, dirtyLast_ = kHeight;
  friend struct GlyphAtlasAccess;
};

}  // namespace engine
