/*
 * Draws a frame with OpenGL: each camera in depth order, then the UI over them. For a camera, the
 * Gather methods turn scene components into plain arrays held by Impl, and the Submit methods
 * stream those arrays to GPU buffers and draw them, so a Submit relies on its Gather having run
 * for the same camera. Meshes are batched into groups of one mesh and one material look and drawn
 * instanced. GPU copies of meshes and textures are made on first use and dropped by a periodic
 * Sweep once their owners are gone. Everything here, the destructor included, needs the GL context
 * to be current.
 */
#include "engine/render/Renderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include <glm/gtc/type_ptr.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/AdOverlay.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RendererImpl.h"
#include "engine/render/Shaders.h"
#include "engine/render/TextMesh.h"

namespace engine {

namespace {

// The x, y corners of a square from -1 to 1, in the order a four-vertex triangle fan needs.
// Shadows and particles share them, one square per instance.
constexpr float kCorners[8] = {-1, -1, 1, -1, 1, 1, -1, 1};

/// Makes `buffer` hold `bytes` of `data`, growing (never shrinking) its storage.
void Stream(GLenum target, GLuint buffer, size_t& capacity, const void* data, size_t bytes) {
  // The buffer stays bound on return.
  glBindBuffer(target, buffer);
  if (bytes > capacity) {
    // At least doubling keeps reallocations rare as the data creeps up: with a capacity of 100, a
    // request for 120 bytes gives 200, and one for 300 gives 300.
    capacity = std::max(bytes, capacity * 2);
    glBufferData(target, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
  } else {
    glBufferData(target, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);  // orphan the old storage
  }
  // With no bytes to send, the storage is still renewed but nothing is copied.
  if (bytes) glBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
}

// Adding 0.5 rounds to the nearest step instead of down: 0.5 gives 127.5 + 0.5 = 128, and 1 gives
// 255.5, cut to 255.
uint8_t Byte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

// Derives the six frustum planes from a view-projection matrix. A point is inside when -w <= x <=
// w in clip space, and likewise for y and z, so each plane is the matrix's fourth row plus or
// minus one of the others, with the inside on the positive side.
void ExtractPlanes(const Matrix4& m, Vector4 planes[6]) {
  // glm indexes by column first, so m[0][0], m[1][0], m[2][0], m[3][0] is a row.
  const Vector4 r0{m[0][0], m[1][0], m[2][0], m[3][0]}, r1{m[0][1], m[1][1], m[2][1], m[3][1]};
  const Vector4 r2{m[0][2], m[1][2], m[2][2], m[3][2]}, r3{m[0][3], m[1][3], m[2][3], m[3][3]};
  planes[0] = r3 + r0;
  planes[1] = r3 - r0;
  planes[2] = r3 + r1;
  planes[3] = r3 - r1;
  planes[4] = r3 + r2;
  planes[5] = r3 - r2;
  // Scaled to unit normals, so that the plane equation gives a true distance that SphereVisible
  // can compare with a radius.
  for (int i = 0; i < 6; ++i) planes[i] /= glm::length(Vector3(planes[i]));
}

// Rejects a sphere only when it lies wholly behind one plane. One just outside a corner of the
// frustum may still pass, which costs a needless draw but never loses a visible object.
bool SphereVisible(const Vector4 planes[6], const Vector3& c, float r) {
  for (int i = 0; i < 6; ++i)
    if (glm::dot(Vector3(planes[i]), c) + planes[i].w < -r) return false;
  return true;
}

void SetColor(GLint loc, const Color& c) { glUniform4f(loc, c.r, c.g, c.b, c.a); }

}  // namespace

// Appends one quad as four vertices, its corners taken through `m`. The corner order must match
// the index pattern in UploadQuads, and since DrawQuadSpan finds quads by vertex number divided by
// 4, `out` must hold nothing but whole quads.
void PushQuad(std::vector<QuadVertex>& out, const Matrix4& m, Vector2 min, Vector2 max, Vector2 uvMin, Vector2 uvMax,
              Vector2 centre, Vector2 half, const QuadStyle& s) {
  const Vector2 corners[4] = {{min.x, min.y}, {max.x, min.y}, {max.x, max.y}, {min.x, max.y}};
  const Vector2 uvs[4] = {{uvMin.x, uvMin.y}, {uvMax.x, uvMin.y}, {uvMax.x, uvMax.y}, {uvMin.x, uvMax.y}};
  uint8_t color[4], color2[4];
  for (int k = 0; k < 4; ++k) {
    color[k] = Byte(s.color[k]);
    color2[k] = Byte(s.color2[k]);
  }
  for (int i = 0; i < 4; ++i) {
    const Vector4 p = m * Vector4(corners[i], 0, 1);
    QuadVertex v;
    v.pos[0] = p.x;
    v.pos[1] = p.y;
    v.pos[2] = p.z;
    v.uv[0] = uvs[i].x;
    v.uv[1] = uvs[i].y;
    // Measured in the quad's own units before `m` is applied, as `half` is, so the two can be
    // compared whatever the transform's scale.
    v.local[0] = corners[i].x - centre.x;
    v.local[1] = corners[i].y - centre.y;
    v.half[0] = half.x;
    v.half[1] = half.y;
    std::memcpy(v.color, color, 4);
    std::memcpy(v.color2, color2, 4);
    v.params[0] = s.kind;
    v.params[1] = s.shapeParam;
    v.params[2] = s.radialFill;
    v.params[3] = s.radialCode;
    out.push_back(v);
  }
}

// ---------------------------------------------------------------------------------------------
// Set-up and GPU copies.

Renderer::Impl::Impl() {
  meshProg = gl::BuildProgram("mesh", shaders::kMeshVertex, shaders::kMeshFragment);
  skyProg = gl::BuildProgram("sky", shaders::kSkyVertex, shaders::kSkyFragment);
  shadowProg = gl::BuildProgram("shadow", shaders::kShadowVertex, shaders::kShadowFragment);
  particleProg = gl::BuildProgram("particle", shaders::kParticleVertex, shaders::kParticleFragment);
  trailProg = gl::BuildProgram("trail", shaders::kTrailVertex, shaders::kTrailFragment);
  quadProg = gl::BuildProgram("quad", shaders::kQuadVertex, shaders::kQuadFragment);
  auto u = [](GLuint p, const char* n) { return glGetUniformLocation(p, n); };
  // The list is positional: its order must follow the fields of `mu`, or values end up in the
  // wrong uniforms.
  mu = {u(meshProg, "uViewProj"), u(meshProg, "uColor"),    u(meshProg, "uHColor"),     u(meshProg, "uSColor"),
        u(meshProg, "uTex"),      u(meshProg, "uLit"),      u(meshProg, "uLightDir"),   u(meshProg, "uLightColor"),
        u(meshProg, "uCameraPos"), u(meshProg, "uRim"),     u(meshProg, "uFogColor"),   u(meshProg, "uFog")};
  skyInvViewProj = u(skyProg, "uInvViewProj");
  skyTop = u(skyProg, "uTop");
  skyHorizon = u(skyProg, "uHorizon");
  skyBottom = u(skyProg, "uBottom");
  shadowViewProj = u(shadowProg, "uViewProj");
  shadowColor = u(shadowProg, "uShadowColor");
  particleViewProj = u(particleProg, "uViewProj");
  particleRight = u(particleProg, "uRight");
  particleUp = u(particleProg, "uUp");
  trailViewProj = u(trailProg, "uViewProj");
  quadMvp = u(quadProg, "uMvp");
  quadAtlas = u(quadProg, "uAtlas");

  // The core profile refuses to draw without a vertex array bound, even for the sky triangle,
  // which reads no attributes.
  glGenVertexArrays(1, &emptyVao);
  glGenBuffers(1, &instanceVbo);
  glGenBuffers(1, &cornerVbo);
  glBindBuffer(GL_ARRAY_BUFFER, cornerVbo);
  glBufferData(GL_ARRAY_BUFFER, sizeof kCorners, kCorners, GL_STATIC_DRAW);

  // Sets up a vertex array that draws the shared square once per instance: location 0 advances per
  // vertex, the listed attributes per instance (divisor 1). They are packed floats in list order,
  // so their sizes must add up to `stride`.
  auto instancedCorners = [this](GLuint& vao, GLuint& vbo, std::initializer_list<std::pair<int, int>> attribs, int stride) {
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, cornerVbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    // glVertexAttribPointer records the buffer bound at the time of the call, so the instance
    // buffer has to be bound after the corner attribute is set.
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    size_t offset = 0;
    for (auto [loc, n] : attribs) {
      glEnableVertexAttribArray(static_cast<GLuint>(loc));
      glVertexAttribPointer(static_cast<GLuint>(loc), n, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offset));
      glVertexAttribDivisor(static_cast<GLuint>(loc), 1);
      offset += static_cast<size_t>(n) * sizeof(float);
    }
  };
  // Five floats per shadow, in the order GatherShadows writes them: centre and radius, then
  // opacity.
  instancedCorners(shadowVao, shadowVbo, {{1, 4}, {2, 1}}, 5 * sizeof(float));
  // Eight floats per particle, as GatherParticles writes them: position and size, then colour.
  instancedCorners(particleVao, particleVbo, {{1, 4}, {2, 4}}, 8 * sizeof(float));

  // Seven floats per trail vertex: a world position and an RGBA colour, matching the `vertex`
  // helper in GatherTrails.
  glGenVertexArrays(1, &trailVao);
  glGenBuffers(1, &trailVbo);
  glBindVertexArray(trailVao);
  glBindBuffer(GL_ARRAY_BUFFER, trailVbo);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 7 * sizeof(float), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 7 * sizeof(float), reinterpret_cast<const void*>(3 * sizeof(float)));

  glGenVertexArrays(1, &quadVao);
  glGenBuffers(1, &quadVbo);
  glGenBuffers(1, &quadIbo);
  glBindVertexArray(quadVao);
  glBindBuffer(GL_ARRAY_BUFFER, quadVbo);
  // The element buffer binding is part of the vertex array's state, so it must be made while
  // quadVao is bound.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIbo);
  constexpr GLsizei qs = sizeof(QuadVertex);
  auto attr = [](GLuint loc, GLint n, GLenum type, GLboolean norm, size_t off) {
    glEnableVertexAttribArray(loc);
    glVertexAttribPointer(loc, n, type, norm, qs, reinterpret_cast<const void*>(off));
  };
  attr(0, 3, GL_FLOAT, GL_FALSE, offsetof(QuadVertex, pos));
  attr(1, 2, GL_FLOAT, GL_FALSE, offsetof(QuadVertex, uv));
  attr(2, 2, GL_FLOAT, GL_FALSE, offsetof(QuadVertex, local));
  attr(3, 2, GL_FLOAT, GL_FALSE, offsetof(QuadVertex, half));
  // Normalised: the bytes written by Byte reach the shader as 0 to 1 again.
  attr(4, 4, GL_UNSIGNED_BYTE, GL_TRUE, offsetof(QuadVertex, color));
  attr(5, 4, GL_UNSIGNED_BYTE, GL_TRUE, offsetof(QuadVertex, color2));
  attr(6, 4, GL_FLOAT, GL_FALSE, offsetof(QuadVertex, params));
  // Unbound so that a later element buffer binding cannot change quadVao by accident.
  glBindVertexArray(0);

  // The distance atlas, whole, then only what changes.
  GlyphAtlas& atlas = GlyphAtlas::Get();
  glGenTextures(1, &atlasTex);
  glBindTexture(GL_TEXTURE_2D, atlasTex);
  // Rows of one-byte texels need not be a multiple of four bytes long, which is what OpenGL
  // assumes by default.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, GlyphAtlas::kWidth, GlyphAtlas::kHeight, 0, GL_RED, GL_UNSIGNED_BYTE, atlas.Pixels().data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  int first = 0, last = 0;
  // The whole atlas has just been uploaded, so the rows reported here are ignored; SyncAtlas then
  // starts from later changes.
  atlas.TakeDirtyRows(first, last);

  // A single white texel, which TextureOnGpu hands out for a material without a texture, so one
  // shader serves both cases.
  const uint8_t white[4] = {255, 255, 255, 255};
  glGenTextures(1, &whiteTex);
  glBindTexture(GL_TEXTURE_2D, whiteTex);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

  const std::string err = gl::TakeError();
  if (!err.empty()) throw std::runtime_error("OpenGL error while setting up the renderer: " + err);
}

// Frees the GL objects by name. The counts passed with the arrays must be kept in step when an
// object is added.
Renderer::Impl::~Impl() {
  for (auto& [id, m] : meshes) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
  }
  for (auto& [id, t] : textures) glDeleteTextures(1, &t.id);
  const GLuint vaos[] = {emptyVao, shadowVao, particleVao, trailVao, quadVao};
  glDeleteVertexArrays(5, vaos);
  const GLuint buffers[] = {instanceVbo, cornerVbo, shadowVbo, particleVbo, trailVbo, quadVbo, quadIbo};
  glDeleteBuffers(7, buffers);
  const GLuint texs[] = {atlasTex, whiteTex};
  glDeleteTextures(2, texs);
  for (GLuint p : {meshProg, skyProg, shadowProg, particleProg, trailProg, quadProg}) glDeleteProgram(p);
}

// Returns the GPU copy of a mesh, found by the mesh's id, creating it on first use and uploading
// again when the version differs. `ref`, when given, supplies the owner that Sweep watches. After
// an upload the copy's own vertex array and buffer are left bound, so callers must bind what they
// need afterwards.
Renderer::Impl::GpuMesh& Renderer::Impl::MeshOnGpu(const Mesh* mesh, const MeshPtr* ref) {
  GpuMesh& g = meshes[mesh->Id()];
  if (g.version == mesh->Version() && g.vao) return g;
  if (!g.vao) {
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ibo);
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    const GLsizei vs = sizeof(Vertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, vs, reinterpret_cast<const void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, vs, reinterpret_cast<const void*>(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, vs, reinterpret_cast<const void*>(offsetof(Vertex, uv)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, vs, reinterpret_cast<const void*>(offsetof(Vertex, color)));
    // Recorded in the vertex array, so binding g.vao later brings its index buffer along.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    // Locations 4 to 7 take the four columns of the instance's model matrix. Their pointers are
    // not set here, because they depend on where a group's matrices start; SubmitMeshes sets them
    // before each draw.
    for (GLuint loc = 4; loc < 8; ++loc) {
      glEnableVertexAttribArray(loc);
      glVertexAttribDivisor(loc, 1);
    }
  }
  // Has to precede the index upload below: it is this binding that makes the upload go to g.ibo
  // and not to another mesh's indices.
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->vertices.size() * sizeof(Vertex)), mesh->vertices.data(), GL_STATIC_DRAW);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->indices.size() * sizeof(uint32_t)), mesh->indices.data(), GL_STATIC_DRAW);
  g.indexCount = static_cast<GLsizei>(mesh->indices.size());
  g.version = mesh->Version();
  // Held weakly: the GPU copy does not keep the mesh alive, and Sweep can see when it has gone.
  if (ref) g.owner = *ref;
  return g;
}

// Returns the GL name of a texture, uploading it the first time its id is seen and reusing that
// copy afterwards. A new upload leaves the texture bound.
GLuint Renderer::Impl::TextureOnGpu(const TexturePtr& t) {
  if (!t) return whiteTex;
  GpuTexture& g = textures[t->Id()];
  if (g.id) return g.id;
  // Our images are stored top row first; OpenGL's first row is the bottom one.
  std::vector<uint8_t> flipped(t->Pixels().size());
  const size_t row = static_cast<size_t>(t->Width()) * 4;
  for (int y = 0; y < t->Height(); ++y)
    std::memcpy(flipped.data() + static_cast<size_t>(y) * row, t->Pixels().data() + static_cast<size_t>(t->Height() - 1 - y) * row, row);
  glGenTextures(1, &g.id);
  glBindTexture(GL_TEXTURE_2D, g.id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->Width(), t->Height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
  const bool linear = t->GetFilter() == Texture::Filter::Linear;
  // The minifying filter below reads smaller levels, and a texture that lacks them counts as
  // incomplete and does not sample properly.
  if (linear) glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
  g.owner = t;
  return g.id;
}

// Sends the atlas rows that changed since the last call. The range is half open: first 10 and last
// 14 upload four rows, read from byte 10 × kWidth onwards; equal values mean nothing changed.
void Renderer::Impl::SyncAtlas() {
  int first = 0, last = 0;
  GlyphAtlas& atlas = GlyphAtlas::Get();
  atlas.TakeDirtyRows(first, last);
  if (first >= last) return;
  glBindTexture(GL_TEXTURE_2D, atlasTex);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, first, GlyphAtlas::kWidth, last - first, GL_RED, GL_UNSIGNED_BYTE,
                  atlas.Pixels().data() + static_cast<size_t>(first) * GlyphAtlas::kWidth);
}

// Must run between frames' drawing, as Render does it, because it renumbers the groups that
// passGroups and items refer to.
void Renderer::Impl::Sweep() {
  // GPU copies of meshes and textures nobody holds any more, and groups unused for a while.
  for (auto it = meshes.begin(); it != meshes.end();) {
    if (it->second.owner.expired()) {
      glDeleteVertexArrays(1, &it->second.vao);
      glDeleteBuffers(1, &it->second.vbo);
      glDeleteBuffers(1, &it->second.ibo);
      // erase returns the next entry; the erased iterator must not be advanced.
      it = meshes.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = textures.begin(); it != textures.end();) {
    if (it->second.owner.expired()) {
      glDeleteTextures(1, &it->second.id);
      it = textures.erase(it);
    } else {
      ++it;
    }
  }
  // Stamps count camera passes, not frames: with two cameras a group goes unused for 600 passes in
  // 300 frames.
  std::vector<Group> kept;
  for (const Group& g : groups)
    if (g.stamp >= passStamp - 600) kept.push_back(g);
  if (kept.size() == groups.size()) return;
  groups.swap(kept);
  // Removing groups moves the others to new positions, so the index is rebuilt. It uses each
  // group's stored key, which already includes any steps FindGroup took past a collision.
  groupIndex.clear();
  for (uint32_t i = 0; i < groups.size(); ++i) groupIndex[groups[i].key] = i;
}

// ---------------------------------------------------------------------------------------------
// The frame. For each camera the draw data is gathered first (CPU only), then submitted.

namespace {
using Clock = std::chrono::steady_clock;
double Micros(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::micro>(b - a).count(); }

/// Sorts a short list in place without allocating (std::stable_sort takes a heap buffer).
template <class T, class Less>
void InsertionSort(std::vector<T>& v, Less less) {
  // Quadratic at worst, but close to linear when the list is nearly sorted. Swapping only on a
  // strict `less` keeps equal elements in their order.
  for (size_t i = 1; i < v.size(); ++i)
    for (size_t j = i; j > 0 && less(v[j], v[j - 1]); --j) std::swap(v[j], v[j - 1]);
}
}  // namespace

void Renderer::Impl::Render(int width, int height) {
  // Counters cover one frame and add up over its cameras.
  stats = RenderStats{};
  ++frame;
  if (frame % 300 == 0) Sweep();
  glViewport(0, 0, width, height);
  // glClear obeys the write masks, so they must be open before a camera clears.
  glDepthMask(GL_TRUE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  // Mesh triangles wound clockwise on screen count as front faces, the reverse of OpenGL's
  // default; with back faces culled, a mesh wound the other way shows its inside.
  glFrontFace(GL_CW);
  glCullFace(GL_BACK);
  // Alpha has its own factors so that the target's coverage builds up properly: 0.5 drawn over an
  // opaque 1 gives 0.5 + 1 × 0.5 = 1, where the colour factors would give 0.25 + 0.5 = 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);

  cameras.clear();
  for (Camera* c : Camera::AllCameras()) cameras.push_back(c);
  // Lower depth draws first, so a camera with a higher depth lands on top; equal depths keep the
  // order of AllCameras.
  InsertionSort(cameras, [](Camera* a, Camera* b) { return a->depth < b->depth; });
  // Without a camera nothing else would clear the target, and the UI would be drawn over the
  // previous image.
  if (cameras.empty()) {
    glClearColor(0.08f, 0.09f, 0.12f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  for (Camera* c : cameras) DrawCamera(c);
  const auto t0 = Clock::now();
  GatherUi();
  AdOverlay::Gather(width, height, uiQuads, glyphs);  // ads and toasts lie over every canvas
  const auto t1 = Clock::now();
  SubmitUi(width, height);
  stats.buildMicros += Micros(t0, t1);
  stats.submitMicros += Micros(t1, Clock::now());
  glBindVertexArray(0);
}

// Draws one camera's view. The gathering reads the scene and fills arrays; the submitting part
// then fixes the drawing order, and each Submit sets the blend and depth-write state it needs.
void Renderer::Impl::DrawCamera(Camera* cam) {
  View v;
  v.viewProj = cam->ProjectionMatrix() * cam->ViewMatrix();
  const Matrix4& camWorld = cam->transform()->LocalToWorldMatrix();
  v.position = cam->transform()->Position();
  v.forward = cam->transform()->Forward();
  // Normalised to drop any scale on the camera's transform, which would otherwise stretch the
  // particles spread along these axes.
  v.right = glm::normalize(Vector3(camWorld[0]));
  v.up = glm::normalize(Vector3(camWorld[1]));
  ExtractPlanes(v.viewProj, v.planes);

  const auto t0 = Clock::now();
  GatherMeshes(v);
  GatherShadows();
  GatherWorldQuads(v);
  GatherTrails(v);
  GatherParticles();
  const auto t1 = Clock::now();

  switch (cam->clearFlags) {
    case CameraClearFlags::Skybox:
    case CameraClearFlags::SolidColor:
      glClearColor(cam->backgroundColor.r, cam->backgroundColor.g, cam->backgroundColor.b, 1);
      // The skybox case clears colour as well, although the sky is painted afterwards; what it
      // needs from this is the depth clear.
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      break;
    case CameraClearFlags::Depth: glClear(GL_DEPTH_BUFFER_BIT); break;
    case CameraClearFlags::Nothing: break;
  }
  if (cam->clearFlags == CameraClearFlags::Skybox) {
    // With the depth test off no depth is written either, so the sky leaves the cleared depth as
    // it is and anything drawn later covers it.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glUseProgram(skyProg);
    const Matrix4 inv = glm::inverse(v.viewProj);
    glUniformMatrix4fv(skyInvViewProj, 1, GL_FALSE, glm::value_ptr(inv));
    glUniform3f(skyTop, cam->skyTopColor.r, cam->skyTopColor.g, cam->skyTopColor.b);
    glUniform3f(skyHorizon, cam->skyHorizonColor.r, cam->skyHorizonColor.g, cam->skyHorizonColor.b);
    glUniform3f(skyBottom, cam->skyBottomColor.r, cam->skyBottomColor.g, cam->skyBottomColor.b);
    // Three vertices with no attributes: the shader has to make their positions from the vertex
    // number.
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats.drawCalls;
  }
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  // Comes after the gathering, since laying out text and looking up icons may change the atlas,
  // and before the quads that sample it.
  SyncAtlas();
  // Opaque meshes go first because they write the depth the rest is tested against, and because
  // this call uploads the instances the transparent call reuses. Shadows lie on the opaque
  // surfaces, so they are blended before glass is.
  SubmitMeshes(v, false);
  SubmitShadows(v);
  SubmitMeshes(v, true);
  SubmitWorldQuads(v);
  SubmitTrails(v);
  SubmitParticles(v);
  // The blended passes switch depth writing off, and the next camera's depth clear would do
  // nothing without this.
  glDepthMask(GL_TRUE);
  stats.buildMicros += Micros(t0, t1);
  stats.submitMicros += Micros(t1, Clock::now());
}

// Returns the index of the group for this mesh and look in the current pass. Groups outlive a pass
// to save allocations: one whose stamp is old is refilled before its stored pointers are read, so
// stale ones do no harm. An index is returned and not a reference, as `groups` may move when it
// grows.
uint32_t Renderer::Impl::FindGroup(const Mesh* mesh, const MeshPtr* ref, const Material* mat) {
  GroupKey key{mesh, mat->StateHash()};
  for (;;) {
    auto it = groupIndex.find(key);
    if (it == groupIndex.end()) {
      const uint32_t idx = static_cast<uint32_t>(groups.size());
      groups.push_back({});
      it = groupIndex.emplace(key, idx).first;
    }
    Group& g = groups[it->second];
    if (g.stamp != passStamp) {
      g.key = key;
      g.stamp = passStamp;
      g.mesh = mesh;
      g.meshRef = ref;
      g.material = mat;
      g.count = 0;
      passGroups.push_back(it->second);
      return it->second;
    }
    // The same material object needs no closer look; different objects may share a group when
    // SameLook confirms what the hash suggests.
    if (g.material == mat || g.material->SameLook(*mat)) return it->second;
    key.look += 0x9E3779B97F4A7C15ull;  // a different look that hashes the same: try the next slot
  }
}

// Culls the visible renderers against the camera and sorts them into groups in two steps: first
// count the instances per group, then copy each matrix to its group's stretch of `instances`.
// Fills transparentGroups for the second SubmitMeshes call.
void Renderer::Impl::GatherMeshes(const View& v) {
  ++passStamp;
  passGroups.clear();
  items.clear();
  const Mesh* lastMesh = nullptr;
  const Material* lastMat = nullptr;
  uint32_t lastVersion = 0, lastGroup = 0;
  for (MeshRenderer* r : MeshRenderer::Visible()) {
    const Mesh* mesh = r->mesh.get();
    const Material* mat = r->sharedMaterial.get();
    if (!mesh || !mat || mesh->indices.empty()) continue;
    // items keeps this matrix's address, not a copy, so transforms must stay untouched until the
    // matrices are copied below.
    const Matrix4& m = r->transform()->LocalToWorldMatrix();
    const Vector3 c = Vector3(m * Vector4(mesh->BoundsCenter(), 1));
    // The longest axis of the matrix scales the bounding radius, so a stretched mesh is not culled
    // too early: a scale of (1, 3, 2) gives √9 = 3.
    const float scale = std::sqrt(std::max({glm::dot(Vector3(m[0]), Vector3(m[0])), glm::dot(Vector3(m[1]), Vector3(m[1])),
                                            glm::dot(Vector3(m[2]), Vector3(m[2]))}));
    if (!SphereVisible(v.planes, c, mesh->BoundingRadius() * scale)) {
      ++stats.culled;
      continue;
    }
    uint32_t g;
    // Neighbours in the list often share mesh and material; remembering the last group then spares
    // the hash and the lookup.
    if (mesh == lastMesh && mat == lastMat && mat->Version() == lastVersion) {
      g = lastGroup;
    } else {
      g = FindGroup(mesh, &r->mesh, mat);
      lastMesh = mesh;
      lastMat = mat;
      lastVersion = mat->Version();
      lastGroup = g;
    }
    Group& group = groups[g];
    // The group's first visible instance stands for the whole group when transparent groups are
    // sorted. Depth is measured along the view direction, not as a straight distance.
    if (group.count == 0) group.depth = glm::dot(c - v.position, v.forward);
    ++group.count;
    items.push_back({g, &m});
  }
  // Lay the instances out group after group, for one upload.
  uint32_t offset = 0;
  // Running totals: groups of 3, 2 and 4 instances start at 0, 3 and 5. The cursor begins at the
  // same place and moves on as each matrix is written, while the offset stays for drawing.
  for (uint32_t gi : passGroups) {
    Group& g = groups[gi];
    g.offset = g.cursor = offset;
    offset += g.count;
  }
  instances.resize(items.size());
  for (const Item& it : items) instances[groups[it.group].cursor++] = *it.model;
  stats.meshInstances += static_cast<int>(items.size());
  // Far transparent groups first, so nearer glass blends over them.
  transparentGroups.clear();
  for (uint32_t gi : passGroups)
    if (groups[gi].material->IsTransparent()) transparentGroups.push_back(gi);
  InsertionSort(transparentGroups, [this](uint32_t a, uint32_t b) { return groups[a].depth > groups[b].depth; });
}

// Runs twice per camera. The opaque run must be the first and uploads the matrices of both kinds,
// even when it then has nothing to draw.
void Renderer::Impl::SubmitMeshes(const View& v, bool transparent) {
  if (!transparent) Stream(GL_ARRAY_BUFFER, instanceVbo, instanceBytes, instances.data(), instances.size() * sizeof(Matrix4));
  const std::vector<uint32_t>& list = transparent ? transparentGroups : passGroups;
  if (list.empty()) return;
  glUseProgram(meshProg);
  glUniformMatrix4fv(mu.viewProj, 1, GL_FALSE, glm::value_ptr(v.viewProj));
  const RenderSettings& rs = RenderSettings::Current();
  const Vector3 light = glm::normalize(rs.lightDirection);
  glUniform3f(mu.lightDir, light.x, light.y, light.z);
  glUniform3f(mu.lightColor, rs.lightColor.r, rs.lightColor.g, rs.lightColor.b);
  glUniform3f(mu.cameraPos, v.position.x, v.position.y, v.position.z);
  glUniform1f(mu.rim, rs.rimStrength);
  glUniform3f(mu.fogColor, rs.fogColor.r, rs.fogColor.g, rs.fogColor.b);
  // The lower limit avoids a division by zero when fog starts and ends at the same distance. With
  // the defaults the span is 140 - 35 = 105, so the shader receives 35 and about 0.0095; a factor
  // of 0 turns fog off.
  const float fogSpan = std::max(rs.fogEnd - rs.fogStart, 1e-3f);
  glUniform2f(mu.fog, rs.fogStart, rs.fog ? 1.0f / fogSpan : 0.0f);
  glUniform1i(mu.tex, 0);
  glActiveTexture(GL_TEXTURE0);
  if (transparent) {
    // Transparent surfaces are tested against depth but do not write it, so they cannot hide what
    // is blended after them.
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
  } else {
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
  }
  glEnable(GL_CULL_FACE);
  for (uint32_t gi : list) {
    Group& g = groups[gi];
    // passGroups holds both kinds, so the opaque run has to pass over the transparent ones.
    if (g.count == 0 || g.material->IsTransparent() != transparent) continue;
    const Material& mat = *g.material;
    GpuMesh& gm = MeshOnGpu(g.mesh, g.meshRef);
    SetColor(mu.color, mat.Color());
    SetColor(mu.hcolor, mat.GetColor(Material::kHighlightName));
    SetColor(mu.scolor, mat.GetColor(Material::kShadowName));
    glUniform1i(mu.lit, mat.GetShader() == Material::Shader::Unlit ? 0 : 1);
    glBindTexture(GL_TEXTURE_2D, TextureOnGpu(mat.MainTexture()));
    glBindVertexArray(gm.vao);
    // Bound again for each group because MeshOnGpu may have left the mesh's own vertex buffer
    // here, and the pointers below record whichever buffer is bound.
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    // OpenGL 3.3 has no way to start a draw at a given instance, so the column pointers are moved
    // to the group's first matrix. For offset 3 and column 2 that is 3 × 64 + 2 × 16 = 224 bytes.
    for (GLuint k = 0; k < 4; ++k)
      glVertexAttribPointer(4 + k, 4, GL_FLOAT, GL_FALSE, sizeof(Matrix4),
                            reinterpret_cast<const void*>(g.offset * sizeof(Matrix4) + k * sizeof(Vector4)));
    glDrawElementsInstanced(GL_TRIANGLES, gm.indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(g.count));
    ++stats.drawCalls;
    ++stats.meshGroups;
    stats.triangles += static_cast<long>(gm.indexCount / 3) * g.count;
  }
  // Quads, trails and the other flat shapes drawn later may face either way.
  glDisable(GL_CULL_FACE);
}

void Renderer::Impl::GatherShadows() {
  shadowData.clear();
  for (BlobShadow* s : BlobShadow::Visible()) {
    const Vector3 p = s->transform()->Position();
    const Vector3 sc = glm::abs(s->transform()->LossyScale());
    // The shadow is round, so the larger horizontal scale decides: radius 0.5 under a scale of (2,
    // 1, 3) gives 1.5. The absolute value above keeps mirrored objects from getting a negative
    // radius.
    const float r = s->radius * std::max(sc.x, sc.z);
    shadowData.insert(shadowData.end(), {p.x, p.y + s->height, p.z, r, s->opacity});
  }
}

void Renderer::Impl::SubmitShadows(const View& v) {
  if (shadowData.empty()) return;
  const int n = static_cast<int>(shadowData.size() / 5);
  Stream(GL_ARRAY_BUFFER, shadowVbo, shadowBytes, shadowData.data(), shadowData.size() * sizeof(float));
  glEnable(GL_BLEND);
  glDepthMask(GL_FALSE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Negative offsets pull the shadow slightly towards the viewer in depth, so that it does not
  // flicker against the ground it lies on.
  glPolygonOffset(-1, -4);
  glUseProgram(shadowProg);
  glUniformMatrix4fv(shadowViewProj, 1, GL_FALSE, glm::value_ptr(v.viewProj));
  const Color& c = RenderSettings::Current().shadowColor;
  glUniform3f(shadowColor, c.r, c.g, c.b);
  glBindVertexArray(shadowVao);
  glDrawArraysInstanced(GL_TRIANGLE_FAN, 0, 4, n);
  glDisable(GL_POLYGON_OFFSET_FILL);
  ++stats.drawCalls;
  stats.shadows += n;
}

// Uploads quad vertices and makes sure the shared index buffer reaches far enough. Leaves quadVao
// bound, which DrawQuadSpan depends on.
void Renderer::Impl::UploadQuads(const std::vector<QuadVertex>& q) {
  const size_t nQuads = q.size() / 4;
  if (nQuads * 6 > quadIndexCount) {
    // One shared index pattern for every quad batch; it only grows.
    size_t want = std::max<size_t>(nQuads * 6, quadIndexCount * 2);
    // Starts with room for 256 quads, 1536 indices. A batch of 300 quads then needs 1800, and
    // doubling gives 3072.
    want = std::max<size_t>(want, 6 * 256);
    std::vector<uint32_t> idx(want);
    // Two triangles per quad, sharing the diagonal from corner 0 to corner 2: the second quad gets
    // 4, 5, 6 and 4, 6, 7.
    for (size_t i = 0, v = 0; i + 5 < want; i += 6, v += 4) {
      idx[i] = static_cast<uint32_t>(v);
      idx[i + 1] = static_cast<uint32_t>(v + 1);
      idx[i + 2] = static_cast<uint32_t>(v + 2);
      idx[i + 3] = static_cast<uint32_t>(v);
      idx[i + 4] = static_cast<uint32_t>(v + 2);
      idx[i + 5] = static_cast<uint32_t>(v + 3);
    }
    // The vertex array comes first, since binding an element buffer changes whichever array is
    // bound.
    glBindVertexArray(quadVao);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIbo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(want * sizeof(uint32_t)), idx.data(), GL_STATIC_DRAW);
    quadIndexCount = want;
  }
  glBindVertexArray(quadVao);
  Stream(GL_ARRAY_BUFFER, quadVbo, quadBytes, q.data(), q.size() * sizeof(QuadVertex));
}

void Renderer::Impl::DrawQuads(const std::vector<QuadVertex>& q, const Matrix4& mvp) {
  PrepareQuads(q, mvp);
  DrawQuadSpan(0, q.size());
}

// Everything a quad draw needs except the draw itself, so one upload can be drawn in several
// spans. The depth test is left as the caller set it.
void Renderer::Impl::PrepareQuads(const std::vector<QuadVertex>& q, const Matrix4& mvp) {
  UploadQuads(q);
  glEnable(GL_BLEND);
  glDepthMask(GL_FALSE);
  glUseProgram(quadProg);
  glUniformMatrix4fv(quadMvp, 1, GL_FALSE, glm::value_ptr(mvp));
  glUniform1i(quadAtlas, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, atlasTex);
}

// Draws part of the quads uploaded by PrepareQuads, whose state must still be in place. Both
// arguments count vertices and must be multiples of 4: first vertex 8 with 4 vertices starts at
// index 12 and draws 6.
void Renderer::Impl::DrawQuadSpan(size_t firstVertex, size_t vertexCount) {
  if (vertexCount == 0) return;
  const size_t firstIndex = firstVertex / 4 * 6;
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(vertexCount / 4 * 6), GL_UNSIGNED_INT,
                 reinterpret_cast<const void*>(firstIndex * sizeof(uint32_t)));
  ++stats.drawCalls;
}

// Puts texts and sprites into one list ordered by depth, so that they blend correctly with each
// other, then turns them into world-space quads for a single draw.
void Renderer::Impl::GatherWorldQuads(const View& v) {
  sorted.clear();
  for (TextMesh* t : TextMesh::Visible())
    if (!t->text.empty()) sorted.push_back({glm::dot(t->transform()->Position() - v.position, v.forward), static_cast<int>(sorted.size()), 0, t});
  for (SpriteRenderer* s : SpriteRenderer::Visible())
    if (!s->sprite.empty()) sorted.push_back({glm::dot(s->transform()->Position() - v.position, v.forward), static_cast<int>(sorted.size()), 1, s});
  // Far to near; ties keep their order.
  std::sort(sorted.begin(), sorted.end(), [](const Sorted& a, const Sorted& b) { return a.depth != b.depth ? a.depth > b.depth : a.order < b.order; });
  worldQuads.clear();
  GlyphAtlas& atlas = GlyphAtlas::Get();
  for (const Sorted& s : sorted) {
    if (s.kind == 0) {
      auto* t = static_cast<TextMesh*>(s.item);
      const int a = static_cast<int>(t->alignment);
      TextStyle style;
      style.size = t->fontSize;
      style.face = t->face;
      // The alignment value packs a 3 × 3 grid row by row: 5 means horizontal 2 and vertical 1.
      style.horizontal = a % 3;
      style.vertical = a / 3;
      glyphs.clear();
      TextLayout::Layout(t->text, style, {0, 0}, {0, 0}, glyphs);
      QuadStyle qs;
      qs.color = t->color;
      qs.kind = kQuadAtlas;
      if (t->outlineWidth > 0 && t->outlineColor.a > 0) {
        qs.color2 = t->outlineColor;
        // Depends on the outline's width relative to the font size, so doubling both leaves it
        // unchanged; it is capped at 0.45.
        qs.shapeParam = std::min(0.45f, t->outlineWidth / t->fontSize * GlyphAtlas::kBase / (2.0f * GlyphAtlas::kPad));
      }
      const Matrix4& m = t->transform()->LocalToWorldMatrix();
      for (const GlyphQuad& g : glyphs) PushQuad(worldQuads, m, g.min, g.max, g.uvMin, g.uvMax, {0, 0}, {1, 1}, qs);
    } else {
      auto* sp = static_cast<SpriteRenderer*>(s.item);
      const AtlasGlyph* icon = atlas.Icon(sp->sprite);
      // A sprite whose name yields no icon is skipped.
      if (!icon) continue;
      QuadStyle qs;
      qs.color = sp->color;
      qs.kind = kQuadAtlas;
      Vector2 uvMin = icon->uvMin, uvMax = icon->uvMax;
      // Mirrors the picture by swapping texture coordinates, which leaves the quad's corners in
      // place.
      if (sp->flipX) std::swap(uvMin.x, uvMax.x);
      if (sp->flipY) std::swap(uvMin.y, uvMax.y);
      // Half the size, so the quad is centred on the object: a size of (2, 1) runs from (-1, -0.5)
      // to (1, 0.5).
      const Vector2 h = sp->size * 0.5f;
      PushQuad(worldQuads, sp->transform()->LocalToWorldMatrix(), -h, h, uvMin, uvMax, {0, 0}, h, qs);
    }
  }
}

void Renderer::Impl::SubmitWorldQuads(const View& v) {
  if (worldQuads.empty()) return;
  DrawQuads(worldQuads, v.viewProj);
  stats.worldQuads += static_cast<int>(worldQuads.size() / 4);
}

// Builds each trail as a ribbon of triangles in world space. It is redone for each camera because
// the ribbon turns towards the viewer.
void Renderer::Impl::GatherTrails(const View& v) {
  trailData.clear();
  const double now = Time::TimeSinceStart();
  auto vertex = [this](const Vector3& p, const Color& c) { trailData.insert(trailData.end(), {p.x, p.y, p.z, c.r, c.g, c.b, c.a}); };
  for (TrailRenderer* t : TrailRenderer::Visible()) {
    t->Expire(now);
    const int stored = t->PositionCount();
    const Vector3 head = t->transform()->Position();
    // Stored points are laid some distance apart, so the object's current position closes the gap
    // to the newest one. It is left out when it practically coincides with that point, as a
    // segment of no length has no direction.
    const bool addHead = t->emitting && (stored == 0 || glm::length(head - t->GetPoint(stored - 1).position) > 1e-4f);
    const int n = stored + (addHead ? 1 : 0);
    // A ribbon needs two points, and the age below divides by the trail's time.
    if (n < 2 || t->time <= 0) continue;
    auto point = [&](int i) { return i < stored ? t->GetPoint(i).position : head; };
    // Age as a share of the trail's time: a point laid 0.15 s ago with a time of 0.3 s gives 0.5,
    // and the added head counts as 0.
    auto age = [&](int i) { return std::clamp(static_cast<float>((now - (i < stored ? t->GetPoint(i).time : now)) / t->time), 0.0f, 1.0f); };
    Vector3 prevL{0}, prevR{0};
    Color prevC{0};
    // Oldest to newest; the width and colour go from the end values at the tail to the start
    // values at the head. The ribbon turns its face to the camera.
    for (int i = 0; i < n; ++i) {
      const Vector3 p = point(i);
      // Taken across both neighbours so that the ribbon bends smoothly; at either end the point
      // itself replaces the missing neighbour.
      const Vector3 tangent = point(std::min(i + 1, n - 1)) - point(std::max(i - 1, 0));
      Vector3 side = glm::cross(tangent, v.position - p);
      const float len = glm::length(side);
      // The cross product vanishes when the trail runs straight at the camera or its points
      // coincide; a fixed direction then avoids dividing by zero.
      side = len > 1e-8f ? side / len : Vector3(1, 0, 0);
      const float u = age(i);
      // Half the width, as it is laid off to both sides: from 0.2 to 0 at u = 0.5, the width is
      // 0.1 and w is 0.05.
      const float w = glm::mix(t->startWidth, t->endWidth, u) * 0.5f;
      const Color c = glm::mix(t->startColor, t->endColor, u);
      const Vector3 l = p - side * w, r = p + side * w;
      // Joins this point to the previous one with two separate triangles, so n points give (n - 1)
      // × 6 vertices. Separate triangles, unlike strips, let unconnected trails share one draw.
      if (i > 0) {
        vertex(prevL, prevC);
        vertex(prevR, prevC);
        vertex(r, c);
        vertex(prevL, prevC);
        vertex(r, c);
        vertex(l, c);
      }
      prevL = l;
      prevR = r;
      prevC = c;
    }
    stats.trailPoints += n;
  }
}

void Renderer::Impl::SubmitTrails(const View& v) {
  if (trailData.empty()) return;
  Stream(GL_ARRAY_BUFFER, trailVbo, trailBytes, trailData.data(), trailData.size() * sizeof(float));
  glEnable(GL_BLEND);
  glDepthMask(GL_FALSE);
  glUseProgram(trailProg);
  glUniformMatrix4fv(trailViewProj, 1, GL_FALSE, glm::value_ptr(v.viewProj));
  glBindVertexArray(trailVao);
  // Seven floats make a vertex.
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(trailData.size() / 7));
  ++stats.drawCalls;
}

void Renderer::Impl::GatherParticles() {
  particleData.clear();
  for (ParticleSystem* ps : ParticleSystem::Visible()) {
    for (const ParticleSystem::Particle& p : ps->Particles()) {
      // Progress through the particle's life, from 0 to 1. Size and alpha move linearly with it:
      // size 0.3 with an endSize of 0 is 0.225 after a quarter of the life.
      const float u = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
      const float size = p.size * glm::mix(1.0f, ps->endSize, u);
      const float alpha = p.color.a * glm::mix(1.0f, ps->endAlpha, u);
      particleData.insert(particleData.end(), {p.position.x, p.position.y, p.position.z, size, p.color.r, p.color.g, p.color.b, alpha});
    }
  }
}

// Draws the particles of all systems in one instanced call, in list order and not sorted by depth.
// They are hidden by nearer opaque meshes but, writing no depth, do not cut holes in each other.
void Renderer::Impl::SubmitParticles(const View& v) {
  if (particleData.empty()) return;
  const int n = static_cast<int>(particleData.size() / 8);
  Stream(GL_ARRAY_BUFFER, particleVbo, particleBytes, particleData.data(), particleData.size() * sizeof(float));
  glEnable(GL_BLEND);
  glDepthMask(GL_FALSE);
  glUseProgram(particleProg);
  glUniformMatrix4fv(particleViewProj, 1, GL_FALSE, glm::value_ptr(v.viewProj));
  // The camera's own axes, along which the shader can spread each square so that it faces the
  // viewer.
  glUniform3f(particleRight, v.right.x, v.right.y, v.right.z);
  glUniform3f(particleUp, v.up.x, v.up.y, v.up.z);
  glBindVertexArray(particleVao);
  glDrawArraysInstanced(GL_TRIANGLE_FAN, 0, 4, n);
  ++stats.drawCalls;
  stats.particles += n;
}

// ---------------------------------------------------------------------------------------------

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {}

// Defined here, where Impl is a complete type, because destroying the unique_ptr requires that.
Renderer::~Renderer() = default;

// Sizes below 1 are raised to 1, so an empty target is treated as 1 × 1.
void Renderer::Render(int width, int height) { impl_->Render(std::max(1, width), std::max(1, height)); }

// Refers to the live counters, which the next Render resets; copy them to keep a frame's figures.
const RenderStats& Renderer::Stats() const { return impl_->stats; }

// Reads from whichever framebuffer is bound and returns RGBA with the top row first. It waits for
// the GPU to finish drawing.
std::vector<uint8_t> Renderer::ReadPixels(int width, int height) {
  std::vector<uint8_t> px(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  const size_t row = static_cast<size_t>(width) * 4;
  std::vector<uint8_t> tmp(row);
  // OpenGL delivers the bottom row first, so rows are swapped in pairs from the outside in: with a
  // height of 5, rows 0 and 4, then 1 and 3, while the middle row stays.
  for (int y = 0; y < height / 2; ++y) {
    uint8_t* a = px.data() + static_cast<size_t>(y) * row;
    uint8_t* b = px.data() + static_cast<size_t>(height - 1 - y) * row;
    std::memcpy(tmp.data(), a, row);
    std::memcpy(a, b, row);
    std::memcpy(b, tmp.data(), row);
  }
  // Blending may leave alpha below 1 in the framebuffer, so the image is made fully opaque.
  for (size_t i = 3; i < px.size(); i += 4) px[i] = 255;
  return px;
}

}  // namespace engine
