#pragma once
// The OpenGL renderer: every enabled camera's view of the scene (sky, instanced toon meshes, blob
// shadows, 3D text and sprites, trails, particles), then the UI canvases on top, into whichever
// framebuffer is bound (a window's or an offscreen one).
//
// Meshes are grouped by (mesh, material look) and each group is one instanced draw call, so the
// number of calls grows with the number of groups, not of objects. Text, sprites, trails,
// particles and shadows are one call each; the whole UI is one call. Per-frame work reuses its
// buffers and does not allocate once warm.

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {


/// What the last frame drew.
struct RenderStats {
  int drawCalls = 0;
  int meshGroups = 0;     // instanced mesh calls
  int meshInstances = 0;  // meshes drawn
  int culled = 0;         // meshes outside every camera's view
  long triangles = 0;
  int worldQuads = 0;     // glyphs and sprites in the scene
  int particles = 0;
  int trailPoints = 0;
  int shadows = 0;
  int uiQuads = 0;
  /// CPU time of the renderer's own work (gathering, culling, grouping, building vertices).
  double buildMicros = 0;
  /// Time spent handing the data to OpenGL and issuing the calls (includes the driver's work).
  double submitMicros = 0;
};

class Renderer {
 public:
  /// Needs a current OpenGL 3.3 core context, which must stay current while the renderer lives.
  /// Throws std::runtime_error when the shaders cannot be built.
  Renderer();
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  /// Draws the current World into the bound framebuffer, `width` × `height` pixels.
  void Render(int width, int height);
  const RenderStats& Stats() const;

  /// The bound framebuffer's pixels as RGBA, top row first, alpha forced to opaque.
  static std::vector<uint8_t> ReadPixels(int width, int height);

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
