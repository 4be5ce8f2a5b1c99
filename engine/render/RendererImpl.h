#pragma once
// Inside the renderer: GPU copies of meshes and textures, the programs, and the per-frame
// scratch buffers (kept between frames so a warm frame does not allocate).

#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/render/Gl.h"
#include "engine/render/GlyphAtlas.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextLayout.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class Camera;
class Canvas;
class WorldCanvas;
class Graphic;
class World;

/// One corner of a flat quad (UI element, glyph, icon, sprite).
struct QuadVertex {
  float pos[3];
  float uv[2];
  float local[2];  // position relative to the element's centre (shapes, radial fill)
  float half[2];   // half the element's size
  uint8_t color[4];
  uint8_t color2[4];  // outline colour of glyphs
  float params[4];    // kind (0 rect, 1 rounded, 2 circle, 3 atlas), radius or outline, radial fill, fill origin + 4 if clockwise
};

enum QuadKind { kQuadRect = 0, kQuadRounded = 1, kQuadCircle = 2, kQuadAtlas = 3 };

/// The look of a quad apart from its corners.
struct QuadStyle {
  Color color{1, 1, 1, 1};
  Color color2{0, 0, 0, 0};
  float kind = kQuadRect;
  float shapeParam = 0;
  float radialFill = -1;  // < 0: no radial fill
  float radialCode = 0;
};

/// Appends the two triangles' four corners of the local rectangle [min, max] (with atlas
/// coordinates [uvMin, uvMax]) placed by `toTarget`; `centre` and `half` describe the whole
/// element for shapes.
void PushQuad(std::vector<QuadVertex>& out, const Matrix4& toTarget, Vector2 min, Vector2 max, Vector2 uvMin, Vector2 uvMax,
              Vector2 centre, Vector2 half, const QuadStyle& style);

struct Renderer::Impl {
  Impl();
  ~Impl();

  // GPU resources.
  struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
    size_t vertexCount = 0;  // vertices the vertex buffer holds
    uint32_t version = 0, indexVersion = 0;
    std::weak_ptr<const Mesh> owner;
  };
  struct GpuTexture {
    GLuint id = 0;
    std::weak_ptr<const Texture> owner;
  };
  GpuMesh& MeshOnGpu(const Mesh* mesh, const MeshPtr* ref);
  GLuint TextureOnGpu(const TexturePtr& texture);
  void SyncAtlas();
  void Sweep();
  void UploadQuads(const std::vector<QuadVertex>& quads);

  // One frame: per camera, gather the draw data (CPU), then submit it (GL).
  struct View {
    Matrix4 viewProj{1.0f};
    Vector3 position{0, 0, 0}, forward{0, 0, 1}, right{1, 0, 0}, up{0, 1, 0};
    Vector4 planes[6];
  };
  void Render(int width, int height);
  void DrawCamera(Camera* cam);
  void GatherMeshes(const View& v);
  void SubmitMeshes(const View& v, bool transparent);
  void GatherShadows();
  void SubmitShadows(const View& v);
  void GatherWorldQuads(const View& v);
  void SubmitWorldQuads(const View& v);
  void GatherTrails(const View& v);
  void SubmitTrails(const View& v);
  void GatherParticles();
  void SubmitParticles(const View& v);
  void GatherUi();
  /// The graphics under `root` (a canvas covering `rootRect`) into `graphics`, in drawing order.
  void CollectGraphics(Transform* root, const Rect& rootRect, const Matrix4& toScreen);
  /// The world-space canvases seen by the main camera, farthest first (RendererWorldUi.cpp).
  void GatherWorldCanvases();
  void SubmitUi(int width, int height);
  void GatherGraphic(Graphic* g, const Rect& rect, const Matrix4& toScreen);
  void DrawQuads(const std::vector<QuadVertex>& quads, const Matrix4& mvp);
  /// Uploads a quad batch and sets the quad program up; DrawQuadSpan then draws parts of it.
  void PrepareQuads(const std::vector<QuadVertex>& quads, const Matrix4& mvp);
  void DrawQuadSpan(size_t firstVertex, size_t vertexCount);

  // Programs and their uniforms.
  GLuint meshProg = 0, skyProg = 0, shadowProg = 0, particleProg = 0, trailProg = 0, quadProg = 0;
  struct {
    GLint viewProj, color, hcolor, scolor, tex, lit, lightDir, lightColor, cameraPos, rim, fogColor, fog;
  } mu{};
  GLint skyInvViewProj = -1, skyTop = -1, skyHorizon = -1, skyBottom = -1;
  GLint shadowViewProj = -1, shadowColor = -1;
  GLint particleViewProj = -1, particleRight = -1, particleUp = -1;
  GLint trailViewProj = -1;
  GLint quadMvp = -1, quadAtlas = -1;

  // Buffers.
  GLuint emptyVao = 0;
  GLuint instanceVbo = 0;
  size_t instanceBytes = 0;
  GLuint cornerVbo = 0;  // the four corners of a unit quad, for instanced sprites
  GLuint shadowVao = 0, shadowVbo = 0;
  size_t shadowBytes = 0;
  GLuint particleVao = 0, particleVbo = 0;
  size_t particleBytes = 0;
  GLuint trailVao = 0, trailVbo = 0;
  size_t trailBytes = 0;
  GLuint quadVao = 0, quadVbo = 0, quadIbo = 0;
  size_t quadBytes = 0, quadIndexCount = 0;
  GLuint atlasTex = 0, whiteTex = 0;

  std::unordered_map<uint64_t, GpuMesh> meshes;
  std::unordered_map<uint64_t, GpuTexture> textures;

  // Instanced groups of (mesh, material look).
  struct GroupKey {
    const Mesh* mesh;
    uint64_t look;
    bool operator==(const GroupKey& o) const { return mesh == o.mesh && look == o.look; }
  };
  struct GroupKeyHash {
    size_t operator()(const GroupKey& k) const {
      return std::hash<const void*>{}(k.mesh) ^ static_cast<size_t>(k.look * 0x9E3779B97F4A7C15ull);
    }
  };
  struct Group {
    GroupKey key;
    const Mesh* mesh = nullptr;
    const MeshPtr* meshRef = nullptr;  // the shared pointer of a renderer that drew it this pass
    const Material* material = nullptr;
    long stamp = -1;
    uint32_t count = 0, offset = 0, cursor = 0;
    float depth = 0;  // distance of its first instance along the view (transparent sorting)
  };
  uint32_t FindGroup(const Mesh* mesh, const MeshPtr* ref, const Material* mat);
  std::vector<Group> groups;
  std::unordered_map<GroupKey, uint32_t, GroupKeyHash> groupIndex;
  std::vector<uint32_t> passGroups;  // groups used in this pass
  std::vector<uint32_t> transparentGroups;  // the transparent ones, far to near
  /// What the instanced mesh program reads per instance (attributes 4-7 and 8).
  struct Instance {
    Matrix4 model;
    Color tint;
  };
  /// This pass's instances in the order they were found, and each one's group; laid out group
  /// after group into `instances` (without a copy when they came grouped already, as a crowd does).
  std::vector<Instance> gathered;
  std::vector<uint32_t> gatheredGroups;
  std::vector<Instance> instances;
  long passStamp = 0;

  // Scratch.
  std::vector<Camera*> cameras;
  std::vector<float> shadowData;
  std::vector<float> particleData;
  std::vector<float> trailData;
  std::vector<QuadVertex> worldQuads, uiQuads;
  std::vector<GlyphQuad> glyphs;
  struct Sorted {
    float depth;
    int order;
    int kind;  // 0 text, 1 sprite
    void* item;
  };
  std::vector<Sorted> sorted;
  std::vector<Canvas*> canvases;
  struct PlacedWorldCanvas {
    WorldCanvas* canvas;
    Matrix4 toScreen;
    float depth;
  };
  std::vector<PlacedWorldCanvas> worldCanvases;
  /// The UI quads of a letterboxed canvas, drawn clipped to its column (in pixels).
  struct UiClip {
    size_t firstVertex, endVertex;
    Rect pixels;
  };
  std::vector<UiClip> uiClips;
  struct PlacedGraphic {
    Graphic* graphic;
    Rect rect;
    int mask;  // index into uiMasks of the clip the masks above it make, or -1
  };
  std::vector<Rect> uiMasks;  // screen pixels, already cut by the masks above
  std::vector<PlacedGraphic> graphics;

  long frame = 0;
  RenderStats stats;
};

}  // namespace engine
