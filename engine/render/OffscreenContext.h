#pragma once
// An OpenGL 3.3 core context with no window, for screenshots, tests and benchmarks: EGL on
// Mesa's surfaceless platform (software rendering works without any display), drawing into a
// framebuffer object of a chosen size.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class OffscreenContext {
 public:
  /// Creates the context, makes it current and binds a width × height framebuffer (with
  /// `samples` > 1 for multisampling). Returns null and says why in `error` when it cannot.
  static std::unique_ptr<OffscreenContext> Create(int width, int height, int samples = 0, std::string* error = nullptr);
  /// Whether this process has loaded the GL driver (tests use it to scope their leak check).
  static bool DriverLoaded();
  ~OffscreenContext();
  OffscreenContext(const OffscreenContext&) = delete;
  OffscreenContext& operator=(const OffscreenContext&) = delete;

  int Width() const { return width_; }
  int Height() const { return height_; }
  /// Changes the framebuffer's size (its contents are lost).
  void Resize(int width, int height);
  /// Binds the framebuffer for drawing.
  void Bind();
  /// The image drawn so far as RGBA, top row first.
  std::vector<uint8_t> ReadPixels();
  /// The GL renderer's name (for logs).
  std::string RendererName() const;

 private:
  OffscreenContext() = default;
  void MakeTargets();
  void FreeTargets();
  void* display_ = nullptr;
  void* context_ = nullptr;
  int width_ = 0, height_ = 0, samples_ = 0;
  unsigned fbo_ = 0, color_ = 0, depth_ = 0;
  unsigned resolveFbo_ = 0, resolveColor_ = 0;
};

/// Encodes RGBA pixels (top row first) as PNG and writes the file atomically. Returns false and
/// says why in `error` when it cannot.
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba, std::string* error = nullptr);

}  // namespace engine
