// The window host: an SDL2 window with an OpenGL 3.3 core context, the renderer, the sound
// device, and SDL's events turned into the engine's input. The mouse is the player's one finger:
// pressing, dragging and releasing the left button become a touch (and so pointer events);
// real touch screens work as well.

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include "app/Session.h"
#include "content/showcase/Showcase.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/render/OffscreenContext.h"
#include "engine/render/Renderer.h"

namespace app {
namespace {

using engine::InputEvent;
using engine::KeyCode;

constexpr int kMouseFinger = -1000;  // the backend finger id the mouse presses with

KeyCode KeyOf(SDL_Keycode k) {
  switch (k) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: return KeyCode::Escape;
    case SDLK_r: return KeyCode::R;
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_F12: return KeyCode::F12;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return KeyCode::Return;
    case SDLK_BACKSPACE: return KeyCode::Backspace;
    case SDLK_LEFT: return KeyCode::Left;
    case SDLK_RIGHT: return KeyCode::Right;
    case SDLK_UP: return KeyCode::Up;
    case SDLK_DOWN: return KeyCode::Down;
    case SDLK_a: return KeyCode::A;
    case SDLK_d: return KeyCode::D;
    case SDLK_s: return KeyCode::S;
    case SDLK_w: return KeyCode::W;
    default: return KeyCode::None;
  }
}

/// The open window and its GL context; closed in reverse order.
struct Window {
  SDL_Window* window = nullptr;
  SDL_GLContext gl = nullptr;
  ~Window() {
    if (gl) SDL_GL_DeleteContext(gl);
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
  }
};

/// Turns SDL events into engine input events, in drawable pixels with the origin lower-left.
class EventPump {
 public:
  EventPump(SDL_Window* window, engine::Input& input) : window_(window), input_(input) { UpdateSize(); }

  /// Handles everything queued. Returns false once the window is closed.
  bool Poll() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      switch (e.type) {
        case SDL_QUIT: return false;
        case SDL_WINDOWEVENT: Window(e.window); break;
        case SDL_MOUSEBUTTONDOWN:
          if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
          mouseDown_ = true;
          Queue(InputEvent::Type::MouseMove, FromWindow(e.button.x, e.button.y));
          Queue(InputEvent::Type::TouchDown, last_, kMouseFinger);
          break;
        case SDL_MOUSEMOTION:
          if (e.motion.which == SDL_TOUCH_MOUSEID) break;
          Queue(InputEvent::Type::MouseMove, FromWindow(e.motion.x, e.motion.y));
          if (mouseDown_) Queue(InputEvent::Type::TouchMove, last_, kMouseFinger);
          break;
        case SDL_MOUSEBUTTONUP:
          if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseDown_) break;
          mouseDown_ = false;
          Queue(InputEvent::Type::MouseMove, FromWindow(e.button.x, e.button.y));
          Queue(InputEvent::Type::TouchUp, last_, kMouseFinger);
          break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: Finger(e.tfinger, e.type); break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
          if (e.key.repeat) break;
          const KeyCode k = KeyOf(e.key.keysym.sym);
          if (k == KeyCode::None) break;
          InputEvent ev;
          ev.type = e.type == SDL_KEYDOWN ? InputEvent::Type::KeyDown : InputEvent::Type::KeyUp;
          ev.key = k;
          input_.Queue(ev);
          break;
        }
        case SDL_TEXTINPUT: {
          InputEvent ev;
          ev.type = InputEvent::Type::Text;
          ev.text = e.text.text;
          input_.Queue(ev);
          break;
        }
        default: break;
      }
    }
    return true;
  }

  int Width() const { return drawW_; }
  int Height() const { return drawH_; }

 private:
  void Queue(InputEvent::Type type, engine::Vector2 pos, int finger = 0) {
    InputEvent ev;
    ev.type = type;
    ev.position = pos;
    ev.finger = finger;
    input_.Queue(ev);
  }

  engine::Vector2 FromWindow(int x, int y) {
    int ww = 1, wh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    const float sx = static_cast<float>(drawW_) / static_cast<float>(std::max(ww, 1));
    const float sy = static_cast<float>(drawH_) / static_cast<float>(std::max(wh, 1));
    last_ = {static_cast<float>(x) * sx, static_cast<float>(drawH_) - static_cast<float>(y) * sy};
    return last_;
  }

  void Finger(const SDL_TouchFingerEvent& f, Uint32 type) {
    const engine::Vector2 pos{f.x * static_cast<float>(drawW_), (1 - f.y) * static_cast<float>(drawH_)};
    // SDL's finger ids are wide; hand the engine small stable ones.
    auto it = fingers_.find(f.fingerId);
    if (it == fingers_.end()) {
      if (type != SDL_FINGERDOWN) return;
      it = fingers_.emplace(f.fingerId, nextFinger_++).first;
    }
    const int id = it->second;
    if (type == SDL_FINGERDOWN) Queue(InputEvent::Type::TouchDown, pos, id);
    else if (type == SDL_FINGERMOTION) Queue(InputEvent::Type::TouchMove, pos, id);
    else {
      Queue(InputEvent::Type::TouchUp, pos, id);
      fingers_.erase(it);
    }
  }

  void Window(const SDL_WindowEvent& w) {
    switch (w.event) {
      case SDL_WINDOWEVENT_SIZE_CHANGED:
      case SDL_WINDOWEVENT_RESIZED: UpdateSize(); break;
      case SDL_WINDOWEVENT_FOCUS_LOST: {
        mouseDown_ = false;
        fingers_.clear();
        InputEvent ev;
        ev.type = InputEvent::Type::FocusLost;
        input_.Queue(ev);
        break;
      }
      case SDL_WINDOWEVENT_LEAVE:
        // The finger left the screen: release it where it was last seen.
        if (mouseDown_) {
          mouseDown_ = false;
          Queue(InputEvent::Type::TouchUp, last_, kMouseFinger);
        }
        break;
      default: break;
    }
  }

  void UpdateSize() {
    SDL_GL_GetDrawableSize(window_, &drawW_, &drawH_);
    drawW_ = std::max(drawW_, 1);
    drawH_ = std::max(drawH_, 1);
    input_.SetScreenSize(drawW_, drawH_);
  }

  SDL_Window* window_;
  engine::Input& input_;
  int drawW_ = 1, drawH_ = 1;
  bool mouseDown_ = false;
  engine::Vector2 last_{0, 0};
  std::map<SDL_FingerID, int> fingers_;
  int nextFinger_ = 0;
};

void SaveScreenshot(int w, int h) {
  char stamp[32];
  const std::time_t now = std::time(nullptr);
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&now));
  const std::string path = engine::Application::PersistentDataPath() + "/screenshot-" + stamp + ".png";
  std::string error;
  if (engine::WritePng(path, w, h, engine::Renderer::ReadPixels(w, h), &error)) engine::Log::Info("Saved a screenshot to " + path);
  else engine::Log::Error("Cannot save a screenshot to " + path + ": " + error);
}

bool Set(const char* name) {
  const char* v = std::getenv(name);
  return v && *v;
}

void NoDisplay(const char* why) {
  std::fprintf(stderr, "kelvana: no display to open a window on (%s); run with --headless, or `kelvana shot` for a picture\n", why);
}

bool OpenWindow(const SessionOptions& o, Window& win) {
  // Without a desktop session SDL would fall back to its invisible drivers; say so instead.
  if (!Set("DISPLAY") && !Set("WAYLAND_DISPLAY") && !Set("SDL_VIDEODRIVER")) {
    NoDisplay("neither DISPLAY nor WAYLAND_DISPLAY is set");
    return false;
  }
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");  // the host makes its own touches from the mouse
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    NoDisplay(SDL_GetError());
    return false;
  }
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if (!Set("SDL_VIDEODRIVER") && (driver == "offscreen" || driver == "dummy")) {
    NoDisplay("only SDL's invisible video drivers are available");
    return false;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 1);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 4);
  const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  win.window = SDL_CreateWindow("Kelvana", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height, flags);
  if (!win.window) {  // no multisampling on this display; try without
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
    win.window = SDL_CreateWindow("Kelvana", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height, flags);
  }
  if (win.window) win.gl = SDL_GL_CreateContext(win.window);
  if (!win.window || !win.gl) {
    std::fprintf(stderr, "kelvana: cannot open an OpenGL 3.3 window (%s); run with --headless\n", SDL_GetError());
    return false;
  }
  SDL_GL_MakeCurrent(win.window, win.gl);
  return true;
}

}  // namespace

int RunWindow(const SessionOptions& options) {
  Window win;
  if (!OpenWindow(options, win)) return 1;
  content::RegisterShowcase();

  int exitCode = 0;
  try {
    SessionOptions so = options;
    int dw = options.width, dh = options.height;
    SDL_GL_GetDrawableSize(win.window, &dw, &dh);
    so.width = dw;
    so.height = dh;
    so.headless = false;
    auto session = std::make_unique<Session>(so);
    // The sound device and the renderer belong to the run (the device closes when it ends).
    if (auto device = engine::CreateSdlMixerBackend()) engine::AudioBackend::Install(std::move(device));
    // The sounds are made beside the first frames, not when each first plays (the music took a
    // quarter of a second: a visible stall). A clip asked for before it is ready waits for it
    // alone; one whose making failed is made again, and reported, by the player.
    std::jthread sounds([clips = engine::AudioClips::All()] {
      try {
        for (const auto& clip : clips) clip->Samples();
      } catch (const std::exception&) {
      }
    });
    std::unique_ptr<engine::Renderer> renderer = std::make_unique<engine::Renderer>();
    EventPump pump(win.window, session->World().GetInput());
    session->World().SetRenderer(renderer.get());

    // Vertical sync paces the frames when the display runs at the target rate; otherwise the
    // host sleeps to the target itself.
    const int target = engine::Application::TargetFrameRate() > 0 ? engine::Application::TargetFrameRate() : 60;
    SDL_DisplayMode mode{};
    const bool vsync = SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(win.window), &mode) == 0 &&
                       std::abs(mode.refresh_rate - target) <= 1 && SDL_GL_SetSwapInterval(1) == 0;
    if (!vsync) SDL_GL_SetSwapInterval(0);

    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    for (;;) {
      const auto frameStart = Clock::now();
      if (!pump.Poll()) break;
      const double dt = std::chrono::duration<double>(frameStart - last).count();
      last = frameStart;
      const bool more = session->Step(dt);
      if (engine::Input::GetKeyDown(KeyCode::F12)) SaveScreenshot(pump.Width(), pump.Height());
      SDL_GL_SwapWindow(win.window);
      if (!more) break;
      // Frames are paced to the target frame rate the game asks for (60 unless it says).
      const int fps = engine::Application::TargetFrameRate() > 0 ? engine::Application::TargetFrameRate() : 60;
      if (!vsync || fps != target) std::this_thread::sleep_until(frameStart + std::chrono::duration<double>(1.0 / fps));
    }
    if (session->FirstSceneState() == FirstScene::Unreachable) {
      std::fprintf(stderr, "kelvana: %s\n", session->FirstSceneProblem().c_str());
      exitCode = 1;
    }
    // Quit messages and quit hooks run here, while the window is still open; files are written.
    session->World().SetRenderer(nullptr);
    renderer.reset();
    session.reset();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kelvana: %s\n", e.what());
    exitCode = 1;
  }
  return exitCode;
}

}  // namespace app
