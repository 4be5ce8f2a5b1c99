/*
 * Provides an OpenGL context without a window and writes pixels out as PNG. The display is opened
 * once per process; each context then owns its framebuffer and renderbuffers, drawn into in place
 * of a window surface. With multisampling on, a second, single-sample framebuffer is filled just
 * before pixels are read. The GL calls act on the current context, so this one must be current
 * when resizing, binding or reading.
 */
#include "engine/render/OffscreenContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <atomic>
#include <cstring>

#include "engine/platform/Files.h"
#include "engine/render/Gl.h"
#include "engine/render/Renderer.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace engine {

namespace {

/// The process's one EGL display. It is never terminated: tearing the driver down and bringing
/// it up again for every context is slow, and the driver keeps some state for the process anyway.
std::atomic<bool> gDriverLoaded{false};

// The display, opened once for the process on first use and never changed after.
struct DisplayInfo {
  EGLDisplay display = EGL_NO_DISPLAY;
  std::string why;
};

// The static initialiser runs once even when several threads arrive together. A failure is
// remembered too, so later calls report the same reason without trying again.
const DisplayInfo& OpenDisplay() {
  static const DisplayInfo info = [] {
    DisplayInfo d;
    // Set before the first EGL call, so it also reads true when opening the display fails.
    gDriverLoaded = true;
    auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay) d.display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0, minor = 0;
    if (d.display == EGL_NO_DISPLAY || !eglInitialize(d.display, &major, &minor)) {
      // A display that was found but did not initialise is reported as none, leaving callers a
      // single value to test.
      d.display = EGL_NO_DISPLAY;
      d.why = "no EGL surfaceless display (is Mesa's EGL installed? package libegl-mesa0)";
    }
    return d;
  }();
  return info;
}

EGLDisplay Display(std::string* error) {
  const DisplayInfo& info = OpenDisplay();
  if (info.display == EGL_NO_DISPLAY && error) *error = info.why;
  return info.display;
}

}  // namespace

bool OffscreenContext::DriverLoaded() { return gDriverLoaded; }

// Returns null on failure, with the reason in `error` if one is given. On success the new context
// is current on the calling thread and its targets are bound.
std::unique_ptr<OffscreenContext> OffscreenContext::Create(int width, int height, int samples, std::string* error) {
  EGLDisplay display = Display(error);
  if (display == EGL_NO_DISPLAY) return nullptr;
  if (!eglBindAPI(EGL_OPENGL_API)) {
    if (error) *error = "EGL cannot bind the OpenGL API";
    return nullptr;
  }
  const EGLint attribs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                            EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
  // No config and no surface are named, since all drawing goes to framebuffer objects.
  EGLContext ctx = eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attribs);
  if (ctx == EGL_NO_CONTEXT) {
    if (error) *error = "EGL cannot create an OpenGL 3.3 core context";
    return nullptr;
  }
  if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, ctx)) {
    eglDestroyContext(display, ctx);
    if (error) *error = "EGL cannot make the context current";
    return nullptr;
  }
  auto c = std::unique_ptr<OffscreenContext>(new OffscreenContext());
  c->display_ = display;
  c->context_ = ctx;
  c->width_ = std::max(1, width);
  c->height_ = std::max(1, height);
  // 0 means no multisampling, and a request for 1 sample or fewer becomes 0. The other methods
  // test this value to choose their path.
  c->samples_ = samples > 1 ? samples : 0;
  c->MakeTargets();
  return c;
}

OffscreenContext::~OffscreenContext() {
  // GL deletes objects of the current context, so this one is made current before its targets are
  // freed. It is then released, because EGL puts off destroying a context that is still current.
  eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_);
  FreeTargets();
  eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  eglDestroyContext(display_, context_);
  eglReleaseThread();
}

void OffscreenContext::MakeTargets() {
  glGenFramebuffers(1, &fbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glGenRenderbuffers(1, &color_);
  glBindRenderbuffer(GL_RENDERBUFFER, color_);
  if (samples_) glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_RGBA8, width_, height_);
  else glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width_, height_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
  glGenRenderbuffers(1, &depth_);
  glBindRenderbuffer(GL_RENDERBUFFER, depth_);
  // Attachments of one framebuffer must agree in sample count, so depth follows the same choice as
  // colour.
  if (samples_) glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_DEPTH24_STENCIL8, width_, height_);
  else glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width_, height_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_);
  // The resolve target needs colour only, as depth is not read back.
  if (samples_) {
    glGenFramebuffers(1, &resolveFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo_);
    glGenRenderbuffers(1, &resolveColor_);
    glBindRenderbuffer(GL_RENDERBUFFER, resolveColor_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width_, height_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, resolveColor_);
  }
  Bind();
}

void OffscreenContext::FreeTargets() {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // GL ignores the name 0 when deleting, so the resolve names need no test when multisampling is
  // off.
  const GLuint fbos[] = {fbo_, resolveFbo_};
  glDeleteFramebuffers(2, fbos);
  const GLuint rbs[] = {color_, depth_, resolveColor_};
  glDeleteRenderbuffers(3, rbs);
  fbo_ = color_ = depth_ = resolveFbo_ = resolveColor_ = 0;
}

// The old contents are lost. The targets are freed before new ones are made, and sizes below 1
// become 1.
void OffscreenContext::Resize(int width, int height) {
  FreeTargets();
  width_ = std::max(1, width);
  height_ = std::max(1, height);
  MakeTargets();
}

void OffscreenContext::Bind() {
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glViewport(0, 0, width_, height_);
}

std::vector<uint8_t> OffscreenContext::ReadPixels() {
  glFinish();
  if (samples_) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo_);
    // Multisampled pixels cannot be read directly, so the blit averages them into the resolve
    // buffer. Source and target rectangles have the same size, as GL requires for such a blit.
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, resolveFbo_);
  } else {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
  }
  std::vector<uint8_t> px = Renderer::ReadPixels(width_, height_);
  // Reading changed the framebuffer bindings; later drawing expects the main target again.
  Bind();
  return px;
}

std::string OffscreenContext::RendererName() const {
  const GLubyte* s = glGetString(GL_RENDERER);
  return s ? reinterpret_cast<const char*>(s) : "?";
}

bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba, std::string* error) {
  // Widened to size_t before multiplying, so large sizes do not overflow int. A 64x64 image needs
  // 16384 bytes; a longer buffer is accepted and the rest ignored.
  if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
    if (error) *error = "no image to write";
    return false;
  }
  std::string png;
  // The encoder hands over its output through this callback, which appends it to the string passed
  // as context. Encoding in memory means a failed encode never reaches the file.
  auto sink = [](void* ctx, void* data, int size) { static_cast<std::string*>(ctx)->append(static_cast<const char*>(data), static_cast<size_t>(size)); };
  if (!stbi_write_png_to_func(sink, &png, width, height, 4, rgba.data(), width * 4)) {
    if (error) *error = "PNG encoding failed";
    return false;
  }
  return WriteFileAtomically(path, png, error);
}

}  // namespace engine
