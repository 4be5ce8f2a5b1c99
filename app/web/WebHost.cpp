// The browser host: the page's canvas with a WebGL 2 context, emscripten's HTML5 events turned
// into the engine's input, and the frame run from the browser's animation callback through the
// same Session::Step as the other hosts. The mouse is the player's one finger, as in the window
// host; touch screens work as well. A hidden tab pauses the game the way a phone pauses an app
// (the pending save is written), and the data folder lives in the browser's storage.

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "app/Session.h"
#include "app/web/WebAudio.h"
#include "app/web/WebHooks.h"
#include "app/web/WebStorage.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/render/Renderer.h"

namespace app {
namespace {

using engine::InputEvent;
using engine::KeyCode;

constexpr const char* kCanvas = "#canvas";
constexpr int kMouseFinger = -1000;  // the backend finger id the mouse presses with, as on the desktop

// Where the canvas sits in the page's viewport (it is centred in a wide window).
EM_JS(double, CanvasLeft, (), { return document.getElementById('canvas').getBoundingClientRect().left; });
EM_JS(double, CanvasTop, (), { return document.getElementById('canvas').getBoundingClientRect().top; });

KeyCode KeyOf(const std::string& code) {
  static const std::map<std::string, KeyCode> keys = {
      {"Escape", KeyCode::Escape},     {"KeyR", KeyCode::R},           {"Space", KeyCode::Space},
      {"F12", KeyCode::F12},           {"Enter", KeyCode::Return},     {"NumpadEnter", KeyCode::Return},
      {"Backspace", KeyCode::Backspace}, {"ArrowLeft", KeyCode::Left}, {"ArrowRight", KeyCode::Right},
      {"ArrowUp", KeyCode::Up},        {"ArrowDown", KeyCode::Down},   {"KeyA", KeyCode::A},
      {"KeyD", KeyCode::D},            {"KeyS", KeyCode::S},           {"KeyW", KeyCode::W},
  };
  const auto it = keys.find(code);
  return it == keys.end() ? KeyCode::None : it->second;
}

/// Everything the page's run holds, alive from boot until the page goes.
class WebHost {
 public:
  bool Open() {
    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    attrs.majorVersion = 2;
    attrs.minorVersion = 0;
    attrs.depth = EM_TRUE;
    attrs.antialias = EM_TRUE;
    attrs.alpha = EM_FALSE;
#ifdef KELVANA_WEB_TEST_HOOKS
    // The browser tests copy the canvas between frames.
    attrs.preserveDrawingBuffer = EM_TRUE;
#endif
    gl_ = emscripten_webgl_create_context(kCanvas, &attrs);
    if (gl_ <= 0) {
      std::fprintf(stderr, "kelvana: this browser cannot give the page a WebGL 2 context\n");
      return false;
    }
    emscripten_webgl_make_context_current(gl_);
    FitCanvas();

    SessionOptions options;
    options.dataDir = WebStorage::DataFolder();
    options.width = width_;
    options.height = height_;
    try {
      session_ = std::make_unique<Session>(options);
      if (auto device = CreateWebAudioBackend()) engine::AudioBackend::Install(std::move(device));
      // Made while the page loads, not when each first plays: a stall then would be a dropped frame.
      engine::AudioClips::RenderAll();
      renderer_ = std::make_unique<engine::Renderer>();
      session_->World().SetRenderer(renderer_.get());
    } catch (const std::exception& e) {
      std::fprintf(stderr, "kelvana: %s\n", e.what());
      return false;
    }
    Listen();
    return true;
  }

  /// One animation frame. Returns false once the run is over.
  bool Frame(double nowMs) {
    const double dt = lastMs_ < 0 ? 1.0 / 60.0 : std::clamp((nowMs - lastMs_) / 1000.0, 0.0, 0.25);
    lastMs_ = nowMs;
    FitCanvas();
    const bool more = session_->Step(dt);
    WebHooks::AfterFrame(session_->World());
    WebStorage::Persist();
    if (!more) Close();
    return more;
  }

 private:
  void Queue(InputEvent::Type type, engine::Vector2 pos, int finger = 0) {
    InputEvent ev;
    ev.type = type;
    ev.position = pos;
    ev.finger = finger;
    Input().Queue(ev);
  }

  engine::Input& Input() { return session_->World().GetInput(); }

  // Viewport pixels to drawing-buffer pixels, origin lower-left.
  engine::Vector2 FromPage(double clientX, double clientY) {
    double cssW = 1, cssH = 1;
    emscripten_get_element_css_size(kCanvas, &cssW, &cssH);
    const double x = clientX - CanvasLeft(), y = clientY - CanvasTop();
    const double sx = width_ / std::max(cssW, 1.0), sy = height_ / std::max(cssH, 1.0);
    last_ = {static_cast<float>(x * sx), static_cast<float>(height_ - y * sy)};
    return last_;
  }

  // The drawing buffer follows the canvas's size on the page at the screen's pixel density.
  void FitCanvas() {
    double cssW = 0, cssH = 0;
    emscripten_get_element_css_size(kCanvas, &cssW, &cssH);
    const double ratio = emscripten_get_device_pixel_ratio();
    const int w = std::max(1, static_cast<int>(cssW * ratio + 0.5)), h = std::max(1, static_cast<int>(cssH * ratio + 0.5));
    if (w == width_ && h == height_) return;
    width_ = w;
    height_ = h;
    emscripten_set_canvas_element_size(kCanvas, w, h);
    if (session_) Input().SetScreenSize(w, h);
  }

  void ReleaseAll() {
    if (mouseDown_) Queue(InputEvent::Type::TouchUp, last_, kMouseFinger);
    mouseDown_ = false;
    fingers_.clear();
    InputEvent ev;
    ev.type = InputEvent::Type::FocusLost;
    Input().Queue(ev);
  }

  void Listen() {
    emscripten_set_mousedown_callback(kCanvas, this, EM_TRUE, &WebHost::OnMouse);
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, &WebHost::OnMouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, &WebHost::OnMouse);
    emscripten_set_touchstart_callback(kCanvas, this, EM_TRUE, &WebHost::OnTouch);
    emscripten_set_touchmove_callback(kCanvas, this, EM_TRUE, &WebHost::OnTouch);
    emscripten_set_touchend_callback(kCanvas, this, EM_TRUE, &WebHost::OnTouch);
    emscripten_set_touchcancel_callback(kCanvas, this, EM_TRUE, &WebHost::OnTouch);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, &WebHost::OnKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, &WebHost::OnKey);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, &WebHost::OnBlur);
    emscripten_set_visibilitychange_callback(this, EM_TRUE, &WebHost::OnVisibility);
  }

  static EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void* self) {
    auto& h = *static_cast<WebHost*>(self);
    if (!h.session_) return EM_FALSE;  // the run is over
    const engine::Vector2 p = h.FromPage(e->clientX, e->clientY);
    switch (type) {
      case EMSCRIPTEN_EVENT_MOUSEDOWN:
        if (e->button != 0) return EM_FALSE;
        h.mouseDown_ = true;
        h.Queue(InputEvent::Type::MouseMove, p);
        h.Queue(InputEvent::Type::TouchDown, p, kMouseFinger);
        WebAudioResume();  // browsers open the sound device only on a gesture
        return EM_TRUE;
      case EMSCRIPTEN_EVENT_MOUSEMOVE:
        h.Queue(InputEvent::Type::MouseMove, p);
        if (h.mouseDown_) h.Queue(InputEvent::Type::TouchMove, p, kMouseFinger);
        return EM_FALSE;
      case EMSCRIPTEN_EVENT_MOUSEUP:
        if (e->button != 0 || !h.mouseDown_) return EM_FALSE;
        h.mouseDown_ = false;
        h.Queue(InputEvent::Type::MouseMove, p);
        h.Queue(InputEvent::Type::TouchUp, p, kMouseFinger);
        return EM_TRUE;
      default: return EM_FALSE;
    }
  }

  static EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void* self) {
    auto& h = *static_cast<WebHost*>(self);
    if (!h.session_) return EM_FALSE;  // the run is over
    for (int i = 0; i < e->numTouches; ++i) {
      const EmscriptenTouchPoint& t = e->touches[i];
      if (!t.isChanged) continue;
      const engine::Vector2 p = h.FromPage(t.clientX, t.clientY);
      // The browser's touch identifiers can be large; the engine wants small stable ones.
      auto it = h.fingers_.find(t.identifier);
      if (it == h.fingers_.end()) {
        if (type != EMSCRIPTEN_EVENT_TOUCHSTART) continue;
        it = h.fingers_.emplace(t.identifier, h.nextFinger_++).first;
      }
      if (type == EMSCRIPTEN_EVENT_TOUCHSTART) h.Queue(InputEvent::Type::TouchDown, p, it->second);
      else if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) h.Queue(InputEvent::Type::TouchMove, p, it->second);
      else {
        h.Queue(InputEvent::Type::TouchUp, p, it->second);
        h.fingers_.erase(it);
      }
    }
    if (h.fingers_.empty()) h.nextFinger_ = 0;
    if (type == EMSCRIPTEN_EVENT_TOUCHSTART) WebAudioResume();
    return EM_TRUE;
  }

  static EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* e, void* self) {
    auto& h = *static_cast<WebHost*>(self);
    if (!h.session_) return EM_FALSE;  // the run is over
    if (e->repeat) return EM_FALSE;
    const KeyCode k = KeyOf(e->code);
    if (k != KeyCode::None) {
      InputEvent ev;
      ev.type = type == EMSCRIPTEN_EVENT_KEYDOWN ? InputEvent::Type::KeyDown : InputEvent::Type::KeyUp;
      ev.key = k;
      h.Input().Queue(ev);
    }
    // Printable keys are typed text (the gift code field), as the desktop's text input.
    if (type == EMSCRIPTEN_EVENT_KEYDOWN && !e->ctrlKey && !e->metaKey && !e->altKey && e->key[0] && !e->key[1]) {
      InputEvent ev;
      ev.type = InputEvent::Type::Text;
      ev.text = e->key;
      h.Input().Queue(ev);
    }
    return k != KeyCode::None;
  }

  static EM_BOOL OnBlur(int, const EmscriptenFocusEvent*, void* self) {
    auto& h = *static_cast<WebHost*>(self);
    if (h.session_) h.ReleaseAll();
    return EM_FALSE;
  }

  static EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* self) {
    auto& h = *static_cast<WebHost*>(self);
    if (!h.session_) return EM_FALSE;
    const bool hidden = e->hidden != 0;
    if (hidden) h.ReleaseAll();
    // The browser stops the animation frames of a hidden tab; the game must not see that gap.
    h.lastMs_ = -1;
    h.session_->World().SendApplicationPause(hidden);
    WebStorage::Persist();
    return EM_FALSE;
  }

  void Close() {
    // Quit messages and hooks run while the context is still current; files are written.
    session_->World().SetRenderer(nullptr);
    renderer_.reset();
    session_.reset();
    WebStorage::Persist();
  }

  EMSCRIPTEN_WEBGL_CONTEXT_HANDLE gl_ = 0;
  std::unique_ptr<Session> session_;
  std::unique_ptr<engine::Renderer> renderer_;
  int width_ = 0, height_ = 0;
  double lastMs_ = -1;
  bool mouseDown_ = false;
  engine::Vector2 last_{0, 0};
  std::map<long, int> fingers_;
  int nextFinger_ = 0;
};

WebHost* host = nullptr;  // the page's one run; it lives as long as the page

EM_BOOL AnimationFrame(double nowMs, void*) {
  if (host->Frame(nowMs)) return EM_TRUE;
  host = nullptr;  // the run is over; its objects are gone
  return EM_FALSE;
}

void Boot() {
  static WebHost page;
  if (!page.Open()) return;
  host = &page;
  emscripten_request_animation_frame_loop(&AnimationFrame, nullptr);
}

}  // namespace
}  // namespace app

int main() {
#ifdef KELVANA_PLAYABLE
  engine::Application::SetInsidePlayableAd(true);
#endif
  // The run starts once the browser's stored folder has been read back.
  app::WebStorage::Mount(&app::Boot);
  return 0;
}
