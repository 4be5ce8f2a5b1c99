/*
 * Rasterises characters and icons on demand into one shared distance-field image and remembers
 * where each landed. Glyph and Icon follow the same path: look in a cache, build the image,
 * reserve a rectangle with Allocate, write pixels_, call MarkDirty, then store the entry. Failures
 * are stored too, so they are not retried. The renderer reads the pixels and collects the changed
 * rows through TakeDirtyRows.
 */
#include "engine/render/GlyphAtlas.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

#include "engine/core/Log.h"
#include "engine/core/RunState.h"
#include "engine/render/Icons.h"

namespace engine {

namespace {
// Indexed by [bold][candidate]; Font takes the first path that both opens and parses.
const char* const kFontFiles[2][2] = {
    {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/TTF/DejaVuSans.ttf"},
    {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", "/usr/share/fonts/TTF/DejaVuSans-Bold.ttf"},
};
}  // namespace

struct GlyphAtlas::FontData {
  // stb_truetype keeps a pointer into these bytes, so they must live, unmoved, as long as info is
  // used.
  std::vector<unsigned char> bytes;
  stbtt_fontinfo info{};
  float scale = 1;  // font units to atlas pixels
  float ascent = 0, descent = 0, lineGap = 0;  // per unit of font size
};

GlyphAtlas& GlyphAtlas::Get() {
  // Each run builds its own atlas on first use (its texture lives in that run's renderer).
  struct RunShare {
    std::unique_ptr<GlyphAtlas> atlas{new GlyphAtlas()};
  };
  return *RunLocal<RunShare>().atlas;
}

// Zero means far outside any shape, so unused atlas space samples as empty.
GlyphAtlas::GlyphAtlas() : pixels_(static_cast<size_t>(kWidth) * kHeight, 0) {}

// Loads a face on first use. The tried flag makes a failure final: it is logged once, and later
// calls return null at once, which callers answer with fallback metrics.
GlyphAtlas::FontData* GlyphAtlas::Font(FontFace face) {
  const int f = face == FontFace::Bold ? 1 : 0;
  if (fonts_[f] || fontTried_[f]) return fonts_[f].get();
  fontTried_[f] = true;
  for (const char* path : kFontFiles[f]) {
    std::ifstream in(path, std::ios::binary);
    if (!in) continue;
    auto data = std::make_unique<FontData>();
    data->bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (!stbtt_InitFont(&data->info, data->bytes.data(), stbtt_GetFontOffsetForIndex(data->bytes.data(), 0))) continue;
    data->scale = stbtt_ScaleForPixelHeight(&data->info, static_cast<float>(kBase));
    int asc = 0, desc = 0, gap = 0;
    stbtt_GetFontVMetrics(&data->info, &asc, &desc, &gap);
    // The scale fits ascent plus descent into kBase pixels, so dividing by kBase gives values per
    // unit of font size. The font's descent is negative below the baseline, hence the sign flip.
    const float perUnit = data->scale / static_cast<float>(kBase);
    data->ascent = static_cast<float>(asc) * perUnit;
    data->descent = -static_cast<float>(desc) * perUnit;
    data->lineGap = static_cast<float>(gap) * perUnit;
    fonts_[f] = std::move(data);
    return fonts_[f].get();
  }
  Log::Error(std::string("Cannot read the font ") + kFontFiles[f][0] + " (package fonts-dejavu-core); text will not show.");
  return nullptr;
}

bool GlyphAtlas::HasFont(FontFace face) { return Font(face) != nullptr; }
float GlyphAtlas::Ascent(FontFace face) { auto* f = Font(face); return f ? f->ascent : 0.76f; }
float GlyphAtlas::Descent(FontFace face) { auto* f = Font(face); return f ? f->descent : 0.24f; }
float GlyphAtlas::LineHeight(FontFace face) {
  auto* f = Font(face);
  return f ? f->ascent + f->descent + f->lineGap : 1.16f;
}

// The cache key gives each character 21 bits, enough for all of Unicode, with the bold flag above
// them at bit 42.
float GlyphAtlas::Kerning(FontFace face, uint32_t a, uint32_t b) {
  // The font's kerning lookup searches tables; pairs are few, so remember them.
  const uint64_t key = (static_cast<uint64_t>(face == FontFace::Bold) << 42) | (static_cast<uint64_t>(a & 0x1FFFFF) << 21) | (b & 0x1FFFFF);
  auto it = kerning_.find(key);
  if (it != kerning_.end()) return it->second;
  auto* f = Font(face);
  const float k = f ? static_cast<float>(stbtt_GetCodepointKernAdvance(&f->info, static_cast<int>(a), static_cast<int>(b))) * f->scale / kBase : 0;
  kerning_.emplace(key, k);
  return k;
}

// Packs rectangles left to right on shelves, each as tall as its tallest entry, with one empty
// pixel between neighbours. Space is never given back. With 64-pixel icon cells alone a shelf
// holds 31: the next would start at 2015, and 2015 + 65 exceeds 2048, so it opens a new shelf 65
// rows down. On failure x and y are left untouched.
bool GlyphAtlas::Allocate(int w, int h, int& x, int& y) {
  const int gap = 1;
  if (shelfX_ + w + gap > kWidth) {
    shelfY_ += shelfH_ + gap;
    shelfX_ = 0;
    shelfH_ = 0;
  }
  if (shelfY_ + h > kHeight || w > kWidth) {
    if (!fullReported_) Log::Error("The glyph atlas is full; further characters and icons will not show.");
    fullReported_ = true;
    return false;
  }
  x = shelfX_;
  y = shelfY_;
  shelfX_ += w + gap;
  shelfH_ = std::max(shelfH_, h);
  return true;
}

// Merges changes into one half-open span, which may cover untouched rows in between. first >= last
// means empty, so the new range then replaces the old one instead of being merged with it.
void GlyphAtlas::MarkDirty(int y0, int y1) {
  if (dirtyFirst_ >= dirtyLast_) {
    dirtyFirst_ = y0;
    dirtyLast_ = y1;
  } else {
    dirtyFirst_ = std::min(dirtyFirst_, y0);
    dirtyLast_ = std::max(dirtyLast_, y1);
  }
  ++version_;
}

// Reading also resets the span, so just one consumer can follow the changes this way.
void GlyphAtlas::TakeDirtyRows(int& first, int& last) {
  first = dirtyFirst_;
  last = dirtyLast_;
  dirtyFirst_ = dirtyLast_ = 0;
}

const AtlasGlyph& GlyphAtlas::Glyph(FontFace face, uint32_t cp) {
  const uint64_t key = (static_cast<uint64_t>(face == FontFace::Bold) << 32) | cp;
  auto it = glyphs_.find(key);
  if (it != glyphs_.end()) return it->second;
  AtlasGlyph g;
  FontData* f = Font(face);
  if (f) {
    int advance = 0, lsb = 0;
    const int index = stbtt_FindGlyphIndex(&f->info, static_cast<int>(cp));
    // Index 0 means the font lacks the character. The space then supplies the advance, and no
    // image is made.
    const int glyph = index ? index : stbtt_FindGlyphIndex(&f->info, ' ');
    stbtt_GetGlyphHMetrics(&f->info, glyph, &advance, &lsb);
    g.advance = static_cast<float>(advance) * f->scale / kBase;
    int w = 0, h = 0, xoff = 0, yoff = 0;
    // The outline is stored as 128 and the value drops by 128 / 6, about 21.3, per pixel, reaching
    // 0 at kPad pixels outside. Characters without an outline, such as the space, give null and
    // stay invalid but keep their advance.
    unsigned char* sdf = index ? stbtt_GetGlyphSDF(&f->info, f->scale, glyph, kPad, 128, 128.0f / kPad, &w, &h, &xoff, &yoff) : nullptr;
    int x = 0, y = 0;
    if (sdf && Allocate(w, h, x, y)) {
      for (int row = 0; row < h; ++row)
        std::copy_n(sdf + row * w, w, pixels_.begin() + static_cast<long>((y + row) * kWidth + x));
      MarkDirty(y, y + h);
      const float inv = 1.0f / kBase;
      g.valid = true;
      // stb offsets count downwards from the baseline, so y is negated and the edges swap. With
      // yoff -36 and h 40 the quad runs from -4/48 to 36/48.
      g.quadMin = {static_cast<float>(xoff) * inv, -static_cast<float>(yoff + h) * inv};
      g.quadMax = {static_cast<float>(xoff + w) * inv, -static_cast<float>(yoff) * inv};
      // Atlas rows run top-down, so the quad's lower edge samples the bitmap's last row.
      g.uvMin = {static_cast<float>(x) / kWidth, static_cast<float>(y + h) / kHeight};
      g.uvMax = {static_cast<float>(x + w) / kWidth, static_cast<float>(y) / kHeight};
    }
    if (sdf) stbtt_FreeSDF(sdf, nullptr);
  } else {
    g.advance = 0.3f;
  }
  // References to unordered_map elements survive later insertions, so callers may keep the result.
  return glyphs_.emplace(key, g).first->second;
}

// Register a shape before its name is first looked up here: a miss is stored as an invalid entry
// and keeps returning null.
const AtlasGlyph* GlyphAtlas::Icon(std::string_view name) {
  auto it = icons_.find(name);
  if (it != icons_.end()) return it->second.valid ? &it->second : nullptr;
  const std::string key(name);
  AtlasGlyph g;
  const IconShape* shape = Icons::Find(key);
  int x = 0, y = 0;
  if (shape && Allocate(kIconCell, kIconCell, x, y)) {
    // The icon square [-1, 1]² fills the cell inside a margin of kPad pixels.
    const float inner = static_cast<float>(kIconCell - 2 * kPad);
    for (int row = 0; row < kIconCell; ++row)
      for (int col = 0; col < kIconCell; ++col) {
        // Samples at pixel centres, with y flipped because rows run downwards. The inner square is
        // 52 pixels wide, so column 6 gives (6.5 - 32) / 26, about -0.98.
        const Vector2 p{(static_cast<float>(col) + 0.5f - kIconCell * 0.5f) / (inner * 0.5f),
                        (kIconCell * 0.5f - static_cast<float>(row) - 0.5f) / (inner * 0.5f)};
        // Shape units become pixels by the factor 26. Then 0 maps to 0.5, 6 pixels outside to 0,
        // and 3 pixels outside to 0.25, stored as 64.
        const float dPixels = (*shape)(p) * inner * 0.5f;
        const float v = std::clamp(0.5f - dPixels / (2.0f * kPad), 0.0f, 1.0f);
        pixels_[static_cast<size_t>((y + row) * kWidth + x + col)] = static_cast<uint8_t>(std::lround(v * 255));
      }
    MarkDirty(y, y + kIconCell);
    g.valid = true;
    g.quadMin = {-1, -1};
    g.quadMax = {1, 1};
    // The coordinates skip the margin, so the quad from -1 to 1 shows exactly the icon square. The
    // v values are swapped as for glyphs.
    g.uvMin = {static_cast<float>(x + kPad) / kWidth, static_cast<float>(y + kIconCell - kPad) / kHeight};
    g.uvMax = {static_cast<float>(x + kIconCell - kPad) / kWidth, static_cast<float>(y + kPad) / kHeight};
  }
  auto& stored = icons_.emplace(key, g).first->second;
  return stored.valid ? &stored : nullptr;
}

}  // namespace engine
