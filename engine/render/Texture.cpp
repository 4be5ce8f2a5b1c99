/*
 * Builds RGBA8 textures in memory, from solid colours, procedural patterns or PNG files. Each
 * maker fills a byte buffer row by row and hands it to Create, which fixes the size, takes over
 * the pixels and assigns the id.
 */
#include "engine/render/Texture.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>

namespace engine {
namespace {
// Clamps before scaling, so out-of-range colours saturate instead of wrapping; 0.5 becomes 128.
uint8_t Byte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
void Put(std::vector<uint8_t>& px, size_t i, const Color& c) {
  px[i * 4 + 0] = Byte(c.r);
  px[i * 4 + 1] = Byte(c.g);
  px[i * 4 + 2] = Byte(c.b);
  px[i * 4 + 3] = Byte(c.a);
}
}  // namespace

std::shared_ptr<Texture> Texture::Create(int width, int height, std::vector<uint8_t> rgba, Filter filter) {
  // Unique in the process, like mesh ids.
  static std::atomic<uint64_t> nextId{1};
  auto t = std::shared_ptr<Texture>(new Texture());
  t->width_ = std::max(1, width);
  t->height_ = std::max(1, height);
  t->filter_ = filter;
  // Makes the buffer fit the dimensions exactly: extra bytes are cut, missing ones become 255. A
  // 2x2 texture given 12 bytes gets an opaque white last pixel.
  rgba.resize(static_cast<size_t>(t->width_) * static_cast<size_t>(t->height_) * 4, 255);
  t->pixels_ = std::move(rgba);
  t->id_ = nextId++;
  return t;
}

std::shared_ptr<Texture> Texture::Solid(const Color& color) {
  std::vector<uint8_t> px(4);
  Put(px, 0, color);
  return Create(1, 1, std::move(px), Filter::Nearest);
}

std::shared_ptr<Texture> Texture::VerticalGradient(const Color& top, const Color& bottom, int height) {
  // Two rows at least, or the division by height - 1 would be by zero. Row 0 is exactly top and
  // the last row exactly bottom.
  height = std::max(2, height);
  std::vector<uint8_t> px(static_cast<size_t>(height) * 4);
  for (int y = 0; y < height; ++y) Put(px, static_cast<size_t>(y), glm::mix(top, bottom, static_cast<float>(y) / static_cast<float>(height - 1)));
  return Create(1, height, std::move(px));
}

std::shared_ptr<Texture> Texture::Checker(const Color& a, const Color& b, int cells, int size) {
  cells = std::max(1, cells);
  // Gives each cell at least one pixel. With 2 cells over 4 pixels, x * cells / size runs 0, 0, 1,
  // 1, and the parity of the column and row sum picks the colour.
  size = std::max(cells, size);
  std::vector<uint8_t> px(static_cast<size_t>(size * size) * 4);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) Put(px, static_cast<size_t>(y * size + x), ((x * cells / size + y * cells / size) % 2) ? b : a);
  return Create(size, size, std::move(px), Filter::Nearest);
}

// Bands follow x + y, so they run diagonally: 2 stripes at size 8 change colour every 4 steps.
std::shared_ptr<Texture> Texture::Stripes(const Color& a, const Color& b, int stripes, int size) {
  stripes = std::max(1, stripes);
  std::vector<uint8_t> px(static_cast<size_t>(size * size) * 4);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) Put(px, static_cast<size_t>(y * size + x), (((x + y) * stripes / size) % 2) ? b : a);
  return Create(size, size, std::move(px));
}

std::shared_ptr<Texture> Texture::Load(const std::string& path, std::string* error) {
  int w = 0, h = 0, n = 0;
  // The final 4 makes the decoder deliver RGBA whatever the file holds; n only receives the file's
  // own channel count.
  stbi_uc* data = stbi_load(path.c_str(), &w, &h, &n, 4);
  if (!data) {
    if (error) *error = "cannot read image '" + path + "': " + stbi_failure_reason();
    return nullptr;
  }
  // Copied so the decoder's buffer can be freed at once.
  std::vector<uint8_t> px(data, data + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  stbi_image_free(data);
  return Create(w, h, std::move(px));
}

}  // namespace engine
