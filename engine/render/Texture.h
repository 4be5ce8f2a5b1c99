#pragma once
// Images that materials draw with. Pixels are RGBA8, stored top row first; texture coordinate
// (0, 0) is the lower-left corner of the image.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Mesh.h"

namespace engine {

class Texture;
using TexturePtr = std::shared_ptr<const Texture>;

class Texture {
 public:
  enum class Filter { Linear, Nearest };

  /// A width × height image from `rgba` (4 bytes a pixel, top row first).
  static std::shared_ptr<Texture> Create(int width, int height, std::vector<uint8_t> rgba, Filter filter = Filter::Linear);
  /// One colour.
  static std::shared_ptr<Texture> Solid(const Color& color);
  /// Colour `a` fading into `b` from top to bottom.
  static std::shared_ptr<Texture> VerticalGradient(const Color& top, const Color& bottom, int height = 64);
  /// Squares of two colours, `cells` across.
  static std::shared_ptr<Texture> Checker(const Color& a, const Color& b, int cells = 8, int size = 64);
  /// Diagonal bands of two colours.
  static std::shared_ptr<Texture> Stripes(const Color& a, const Color& b, int stripes = 6, int size = 64);
  /// Reads a PNG file. Returns null and says why in `error` when it cannot.
  static std::shared_ptr<Texture> Load(const std::string& path, std::string* error = nullptr);

  int Width() const { return width_; }
  int Height() const { return height_; }
  Filter GetFilter() const { return filter_; }
  const std::vector<uint8_t>& Pixels() const { return pixels_; }
  /// Unique for the run; the renderer keys its GPU copy by it.
  uint64_t Id() const { return id_; }

 private:
  Texture() = default;
  int width_ = 0, height_ = 0;
  Filter filter_ = Filter::Linear;
  std::vector<uint8_t> pixels_;
  uint64_t id_ = 0;
};

}  // namespace engine
