#pragma once
// Offscreen rendering for tests: one EGL context per test process (no display needed), a fresh
// World and renderer per test, and the drawn frame read back as pixels addressed like screen
// points (origin lower-left, y up).

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/OffscreenContext.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/Runtime.h"

namespace engine::testing {

/// A frame read back from the GPU.
struct Frame {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  // top row first
  /// Colour at screen pixel (x, y), y counted up from the bottom.
  Color At(int x, int y) const {
    const size_t i = (static_cast<size_t>(height - 1 - y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    return {rgba[i] / 255.0f, rgba[i + 1] / 255.0f, rgba[i + 2] / 255.0f, 1};
  }
  Color At(const Vector2& p) const { return At(static_cast<int>(p.x), static_cast<int>(p.y)); }
};

inline bool Near(const Color& a, const Color& b, float tolerance = 0.06f) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

inline std::string Describe(const Color& c) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", c.r, c.g, c.b);
  return buf;
}

class RenderTest : public ::testing::Test {
 protected:
  static constexpr Color kBackground{0, 0, 0, 1};

  void SetUp() override {
    RenderSettings::Reset();
    RenderSettings::Current().fog = false;
    world_ = std::make_unique<Runtime>();
    Resize(160, 120);
    renderer_ = std::make_unique<Renderer>();
  }
  void TearDown() override {
    renderer_.reset();
    world_.reset();
    RenderSettings::Reset();
  }

  /// The process's context, made on first use and kept (creating one is the slow part).
  static OffscreenContext& Context() {
    static OffscreenContext* context = nullptr;  // lives until the process ends
    if (!context) {
      std::string error;
      context = OffscreenContext::Create(16, 16, 0, &error).release();
      if (!context) throw std::runtime_error("offscreen OpenGL is not available: " + error);
    }
    return *context;
  }

  void Resize(int w, int h) {
    Context().Resize(w, h);
    world_->GetInput().SetScreenSize(w, h);
  }

  /// A camera at `position` looking at `target`, clearing to black.
  Camera* MakeCamera(const Vector3& position = {0, 0, 0}, const Vector3& target = {0, 0, 1}, float fov = 60) {
    GameObject* go = GameObject::Create("Camera");
    go->SetTag("MainCamera");
    go->transform()->SetPosition(position);
    go->transform()->LookAt(target);
    auto* cam = go->AddComponent<Camera>();
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = kBackground;
    cam->fieldOfView = fov;
    return cam;
  }

  /// An object drawing `mesh` with `material` at `position`.
  GameObject* MakeSolid(MeshPtr mesh, MaterialPtr material, const Vector3& position, const Vector3& scale = {1, 1, 1}) {
    GameObject* go = GameObject::Create("Solid");
    go->transform()->SetPosition(position);
    go->transform()->SetLocalScale(scale);
    auto* r = go->AddComponent<MeshRenderer>();
    r->mesh = std::move(mesh);
    r->sharedMaterial = std::move(material);
    return go;
  }

  static MaterialPtr Unlit(const Color& c) { return Material::Create(c, Material::Shader::Unlit); }

  /// Runs one frame with the renderer drawing it, and reads it back.
  Frame Draw() {
    OffscreenContext& ctx = Context();
    ctx.Bind();
    world_->SetRenderer(renderer_.get());
    world_->Frame(1.0 / 60);
    world_->SetRenderer(nullptr);
    return {ctx.Width(), ctx.Height(), ctx.ReadPixels()};
  }

  const RenderStats& Stats() const { return renderer_->Stats(); }
  Runtime& world() { return *world_; }

  std::unique_ptr<Runtime> world_;
  std::unique_ptr<Renderer> renderer_;
};

}  // namespace engine::testing
