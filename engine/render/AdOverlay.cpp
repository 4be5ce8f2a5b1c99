#include "engine/render/AdOverlay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>

#include "engine/core/GameObject.h"
#include "engine/core/RunState.h"
#include "engine/core/World.h"
#include "engine/input/EventSystem.h"
#include "engine/input/Input.h"
#include "engine/render/RendererImpl.h"
#include "engine/render/TextLayout.h"
#include "engine/ui/Toast.h"

namespace engine {

namespace {

using ads::AdFormat;
using ads::AdNetwork;
using ads::AdViewPosition;
using ads::AdViewState;

// Reference sizes (1080×1920 layout).
constexpr float kDp = 3.0f;  // reference pixels per density-independent pixel
constexpr float kBannerHeight = 50 * kDp;
constexpr Vector2 kMrecSize{300 * kDp, 250 * kDp};
constexpr float kCloseSize = 120, kCloseMargin = 36;
constexpr float kCloseSlop = 24;  // the close button takes presses a little outside its circle
constexpr Vector2 kPanelSize{880, 1180};
constexpr float kToastTextSize = 44, kToastPadX = 56, kToastPadY = 26, kToastMaxText = 860, kToastBottom = 220;

bool IsRewarded(AdFormat f) { return f == AdFormat::Rewarded || f == AdFormat::RewardedInterstitial; }

const char* DisplayName(AdFormat f) {
  switch (f) {
    case AdFormat::Interstitial: return "Interstitial";
    case AdFormat::Rewarded: return "Rewarded";
    case AdFormat::RewardedInterstitial: return "Rewarded interstitial";
    case AdFormat::Banner: return "Banner";
    case AdFormat::MRec: return "MREC";
  }
  return "";
}

Color FormatColor(AdFormat f) { return IsRewarded(f) ? Color{0.16f, 0.80f, 0.44f, 1} : Color{1.0f, 0.60f, 0.10f, 1}; }

/// The network's views, listed in a list kept between calls: the renderer asks every frame and
/// the pointer on every press, and a copy would allocate the unit ids. Read before the next call
/// into the network (a view made or destroyed moves them).
const std::vector<const AdViewState*>& CurrentViews() {
  static thread_local std::vector<const AdViewState*> views;
  if (views.capacity() < 8) views.reserve(8);
  AdNetwork::AdViewsInPlace(views);
  return views;
}

/// A view draws (and stops the pointer) once it is shown and has an ad or a background of its own.
bool Drawn(const AdViewState& v) { return v.visible && (v.hasAd || v.backgroundColor.a > 0); }

Rect Around(Vector2 centre, Vector2 size) { return {centre - size * 0.5f, centre + size * 0.5f}; }
Rect Grow(const Rect& r, float by) { return {r.min - Vector2(by), r.max + Vector2(by)}; }

// 0 left or bottom, 1 centre, 2 right or top.
int Column(AdViewPosition p) {
  switch (p) {
    case AdViewPosition::TopLeft:
    case AdViewPosition::CenterLeft:
    case AdViewPosition::BottomLeft: return 0;
    case AdViewPosition::TopRight:
    case AdViewPosition::CenterRight:
    case AdViewPosition::BottomRight: return 2;
    default: return 1;
  }
}
int Row(AdViewPosition p) {
  switch (p) {
    case AdViewPosition::TopLeft:
    case AdViewPosition::TopCenter:
    case AdViewPosition::TopRight: return 2;
    case AdViewPosition::BottomLeft:
    case AdViewPosition::BottomCenter:
    case AdViewPosition::BottomRight: return 0;
    default: return 1;
  }
}

/// Pushes the overlay's shapes and text, in screen pixels.
struct Painter {
  std::vector<QuadVertex>& out;
  std::vector<GlyphQuad>& glyphs;

  void Fill(const Rect& r, Color c, float radius = 0) const {
    QuadStyle qs;
    qs.color = c;
    qs.kind = radius > 0 ? kQuadRounded : kQuadRect;
    qs.shapeParam = radius;
    PushQuad(out, Matrix4(1.0f), r.min, r.max, {0, 0}, {0, 0}, r.Center(), r.Size() * 0.5f, qs);
  }
  void Disc(const Rect& r, Color c) const {
    QuadStyle qs;
    qs.color = c;
    qs.kind = kQuadCircle;
    PushQuad(out, Matrix4(1.0f), r.min, r.max, {0, 0}, {0, 0}, r.Center(), r.Size() * 0.5f, qs);
  }
  void Icon(std::string_view name, const Rect& r, Color c) const {
    const AtlasGlyph* icon = GlyphAtlas::Get().Icon(name);
    if (!icon) return;
    QuadStyle qs;
    qs.color = c;
    qs.kind = kQuadAtlas;
    PushQuad(out, Matrix4(1.0f), r.min, r.max, icon->uvMin, icon->uvMax, r.Center(), r.Size() * 0.5f, qs);
  }
  /// `text` centred in `box` (wrapping at its width), `size` pixels per line.
  void Text(std::string_view text, const Rect& box, float size, FontFace face, Color c) const {
    TextStyle st;
    st.size = size;
    st.face = face;
    st.wrap = true;
    glyphs.clear();
    TextLayout::Layout(text, st, box.min, box.max, glyphs);
    QuadStyle qs;
    qs.color = c;
    qs.kind = kQuadAtlas;
    for (const GlyphQuad& g : glyphs) PushQuad(out, Matrix4(1.0f), g.min, g.max, g.uvMin, g.uvMax, {0, 0}, {1, 1}, qs);
  }
};

/// Width of the ink and height of the line block of `text` wrapped at `maxWidth`.
Vector2 MeasureBlock(std::string_view text, TextStyle st, float maxWidth, std::vector<GlyphQuad>& glyphs) {
  glyphs.clear();
  const Vector2 lo{-maxWidth * 0.5f, 0}, hi{maxWidth * 0.5f, 0};
  st.vertical = 0;
  TextLayout::Layout(text, st, lo, hi, glyphs);
  const size_t n = glyphs.size();
  if (n == 0) return {0, 0};
  // In a box of no height, a block hung from its top and one stood on its bottom lie exactly one
  // block height apart.
  st.vertical = 2;
  TextLayout::Layout(text, st, lo, hi, glyphs);
  const float height = glyphs[n].min.y - glyphs[0].min.y;
  float left = glyphs[0].min.x, right = glyphs[0].max.x;
  for (size_t i = 0; i < n; ++i) {
    left = std::min(left, glyphs[i].min.x);
    right = std::max(right, glyphs[i].max.x);
  }
  glyphs.clear();
  // Glyph quads carry the distance field's margin on both sides.
  const float margin = static_cast<float>(GlyphAtlas::kPad) / GlyphAtlas::kBase * st.size;
  return {std::max(0.0f, right - left - 2 * margin), height};
}

TextStyle ToastStyle(float s) {
  TextStyle st;
  st.size = kToastTextSize * s;
  st.face = FontFace::Regular;
  st.wrap = true;
  return st;
}

void DrawAdView(const Painter& p, const AdViewState& v, const Rect& r, float s) {
  const bool banner = v.format == AdFormat::Banner;
  const Color background = v.backgroundColor.a > 0 ? v.backgroundColor : Color{0.90f, 0.91f, 0.94f, 1};
  if (!v.hasAd) {
    p.Fill(r, background, banner ? 0 : 24 * s);
    return;
  }
  const Color ink{0.16f, 0.17f, 0.22f, 1};
  Rect card;
  if (banner) {
    // The ad itself is 320 dp wide; the strip's background fills the rest of the width.
    p.Fill(r, background);
    card = Around(r.Center(), {std::min(320 * kDp * s, r.Size().x) - 20 * s, r.Size().y - 20 * s});
    p.Fill(card, {1, 1, 1, 1}, 16 * s);
    p.Text("Banner ad", card, 56 * s, FontFace::Bold, ink);
  } else {
    p.Fill(r, {0.55f, 0.57f, 0.64f, 1}, 28 * s);
    card = Grow(r, -6 * s);
    p.Fill(card, {1, 1, 1, 1}, 24 * s);
    p.Text("MREC ad", Around(card.Center() + Vector2(0, 40) * s, {card.Size().x, 110 * s}), 84 * s, FontFace::Bold, ink);
    p.Text("300 \xC3\x97 250", Around(card.Center() + Vector2(0, -50) * s, {card.Size().x, 60 * s}), 44 * s, FontFace::Regular,
           {0.45f, 0.46f, 0.52f, 1});
  }
  // The "Ad" badge every real one wears, in its top-left corner.
  const Vector2 corner{card.min.x + 12 * s, card.max.y - 12 * s};
  const Rect badge{corner - Vector2(0, 52 * s), corner + Vector2(84 * s, 0)};
  p.Fill(badge, {1.0f, 0.82f, 0.20f, 1}, 10 * s);
  p.Text("Ad", badge, 36 * s, FontFace::Bold, ink);
}

void DrawFullscreen(const Painter& p, const ads::ShowingAd& ad, int width, int height, float s) {
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  const AdFormat format = ad.ad.format;
  const Color accent = FormatColor(format);
  p.Fill({{0, 0}, {w, h}}, accent);

  // The panel shrinks to fit screens that are not portrait.
  const float k = s * std::min({1.0f, h / s / (kPanelSize.y + 120), w / s / (kPanelSize.x + 80)});
  const Vector2 c{w * 0.5f, h * 0.5f - 10 * k};
  const Color ink{0.13f, 0.13f, 0.17f, 1};
  p.Fill(Around(c, kPanelSize * k), {1, 1, 1, 1}, 56 * k);
  const Rect disc = Around(c + Vector2(0, 300) * k, Vector2(280) * k);
  p.Disc(disc, accent);
  p.Icon(IsRewarded(format) ? "video" : "star", Around(disc.Center(), Vector2(160) * k), {1, 1, 1, 1});
  p.Text("Ad", Around(c + Vector2(0, 40) * k, Vector2(800, 240) * k), 220 * k, FontFace::Bold, ink);
  p.Text(DisplayName(format), Around(c + Vector2(0, -120) * k, Vector2(800, 90) * k), 72 * k, FontFace::Bold, ink);
  p.Text("Simulated ad \xC2\xB7 tap to learn more", Around(c + Vector2(0, -210) * k, Vector2(800, 60) * k), 40 * k,
         FontFace::Regular, {0.45f, 0.46f, 0.52f, 1});

  const double left = std::max(0.0, ad.duration - ad.elapsed);
  const int seconds = static_cast<int>(std::ceil(left - 1e-9));
  char countdown[48];
  if (IsRewarded(format)) std::snprintf(countdown, sizeof countdown, seconds > 0 ? "Reward in %d s" : "Reward earned", seconds);
  else std::snprintf(countdown, sizeof countdown, seconds > 0 ? "Ends in %d s" : "Ending", seconds);
  const Rect pill = Around(c + Vector2(0, -420) * k, Vector2(600, 120) * k);
  p.Fill(pill, ink, 60 * k);
  p.Text(countdown, pill, 52 * k, FontFace::Bold, {1, 1, 1, 1});

  const Rect close = AdOverlay::CloseButtonRect(width, height);
  p.Disc(close, {0, 0, 0, 0.55f});
  p.Icon("cross", Around(close.Center(), close.Size() * 0.45f), {1, 1, 1, 1});
}

void DrawToast(const Painter& p, std::string_view text, double timeLeft, int width, int height, float s) {
  const float alpha = static_cast<float>(std::clamp(timeLeft / AdOverlay::kToastFadeSeconds, 0.0, 1.0));
  if (alpha <= 0) return;
  const Rect pill = AdOverlay::ToastRect(text, width, height);
  if (pill.Size().x <= 0) return;
  p.Fill(pill, {0.10f, 0.10f, 0.11f, 0.88f * alpha}, std::min(pill.Size().y * 0.5f, 50 * s));
  // The same box width as when it was measured, so it wraps the same way.
  const float half = kToastMaxText * s * 0.5f;
  const Rect box{{pill.Center().x - half, pill.min.y + kToastPadY * s}, {pill.Center().x + half, pill.max.y - kToastPadY * s}};
  const TextStyle st = ToastStyle(s);
  p.Text(text, box, st.size, st.face, {1, 1, 1, alpha});
}

/// Takes the pointer where the overlay shows something and turns it into the network's calls.
class AdOverlayInput : public Component, public IPointerDownHandler, public IPointerClickHandler {
 public:
  void OnPointerDown(PointerEventData& e) override {
    pressed_ = HitAt(e.position);
    if (pressed_.part == AdOverlay::Part::FullscreenAd) AdNetwork::ClickShowingAd();
  }
  void OnPointerClick(PointerEventData& e) override {
    const AdOverlay::Hit released = HitAt(e.position);
    if (released.part != pressed_.part) return;  // slid off what it pressed: nothing happens
    if (released.part == AdOverlay::Part::CloseButton) AdNetwork::CloseShowingAd();
    else if (released.part == AdOverlay::Part::AdView && released.format == pressed_.format && released.adUnitId == pressed_.adUnitId)
      AdNetwork::ClickAdView(released.format, released.adUnitId);
  }

 private:
  static AdOverlay::Hit HitAt(const Vector2& p) {
    const Input& in = RunLocal<Input>();
    return AdOverlay::HitTest(p, in.ScreenWidth(), in.ScreenHeight());
  }
  AdOverlay::Hit pressed_;
};

class AdOverlayRaycaster : public Raycaster {
 public:
  void Raycast(const Vector2& p, std::vector<RaycastResult>& out) override {
    if (!AdOverlay::Covers(p)) return;
    // The object that takes the events is made on first use and again if something destroyed it.
    if (!target_ || target_->IsDestroying()) {
      GameObject* go = GameObject::Create("AdOverlay");
      GameObject::DontDestroyOnLoad(go);
      go->AddComponent<AdOverlayInput>();
      target_ = go;
    }
    out.push_back({target_, {0, 0, 0}});
  }
  int Priority() const override { return AdOverlay::kRaycastPriority; }

 private:
  Ref<GameObject> target_;
};

}  // namespace

void AdOverlay::Install() {
  EventSystem::Current().InstallRaycaster("ad overlay", std::make_unique<AdOverlayRaycaster>());
}

float AdOverlay::ScaleFactor(int width, int height) {
  return std::sqrt(static_cast<float>(width) / 1080.0f * static_cast<float>(height) / 1920.0f);
}

Rect AdOverlay::CloseButtonRect(int width, int height) {
  const float s = ScaleFactor(width, height);
  const Vector2 corner{static_cast<float>(width) - kCloseMargin * s, static_cast<float>(height) - kCloseMargin * s};
  return {corner - Vector2(kCloseSize * s), corner};
}

Rect AdOverlay::AdViewRect(AdFormat format, AdViewPosition position, int width, int height) {
  const float s = ScaleFactor(width, height);
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  const Vector2 size = format == AdFormat::Banner ? Vector2(w, kBannerHeight * s) : kMrecSize * s;
  const Vector2 min{(w - size.x) * 0.5f * static_cast<float>(Column(position)), (h - size.y) * 0.5f * static_cast<float>(Row(position))};
  return {min, min + size};
}

Rect AdOverlay::ToastRect(std::string_view text, int width, int height) {
  const float s = ScaleFactor(width, height);
  static thread_local std::vector<GlyphQuad> scratch;
  const Vector2 block = MeasureBlock(text, ToastStyle(s), kToastMaxText * s, scratch);
  if (block.y <= 0) return {};
  const Vector2 size = block + Vector2(kToastPadX, kToastPadY) * (2 * s);
  const Vector2 min{(static_cast<float>(width) - size.x) * 0.5f, kToastBottom * s};
  return {min, min + size};
}

namespace {

/// What lies under `p`, and the ad view when that is one; nothing is copied, so the pointer's
/// every press can ask.
AdOverlay::Part PartAt(const Vector2& p, int width, int height, const AdViewState** view) {
  static thread_local ads::ShowingAd showing;
  if (AdNetwork::CurrentlyShowing(showing)) {
    const Rect close = Grow(AdOverlay::CloseButtonRect(width, height), kCloseSlop * AdOverlay::ScaleFactor(width, height));
    return close.Contains(p) ? AdOverlay::Part::CloseButton : AdOverlay::Part::FullscreenAd;
  }
  const std::vector<const AdViewState*>& views = CurrentViews();
  // The view drawn last lies on top.
  for (auto v = views.rbegin(); v != views.rend(); ++v) {
    if (!Drawn(**v) || !AdOverlay::AdViewRect((*v)->format, (*v)->position, width, height).Contains(p)) continue;
    *view = *v;
    return AdOverlay::Part::AdView;
  }
  return AdOverlay::Part::None;
}

}  // namespace

AdOverlay::Hit AdOverlay::HitTest(const Vector2& p, int width, int height) {
  Hit hit;
  const AdViewState* view = nullptr;
  hit.part = PartAt(p, width, height, &view);
  if (view) {
    hit.format = view->format;
    hit.adUnitId = view->adUnitId;
  }
  return hit;
}

bool AdOverlay::Covers(const Vector2& p) {
  if (!RunState::TryCurrent()) return false;
  const Input& in = RunLocal<Input>();
  const AdViewState* view = nullptr;
  return PartAt(p, in.ScreenWidth(), in.ScreenHeight(), &view) != Part::None;
}

void AdOverlay::Gather(int width, int height, std::vector<QuadVertex>& out, std::vector<GlyphQuad>& glyphs) {
  const Painter p{out, glyphs};
  const float s = ScaleFactor(width, height);
  for (const AdViewState* v : CurrentViews())
    if (Drawn(*v)) DrawAdView(p, *v, AdViewRect(v->format, v->position, width, height), s);
  // Kept between frames, like the views: a fresh copy each frame would allocate the unit id and
  // the toast's text for as long as they are on screen.
  static thread_local ads::ShowingAd ad;
  if (AdNetwork::CurrentlyShowing(ad)) DrawFullscreen(p, ad, width, height, s);
  // Toasts are the phone's own, over everything, ads included.
  static thread_local std::string text;
  if (Toast::Current(text)) DrawToast(p, text, Toast::CurrentTimeLeft(), width, height, s);
}

}  // namespace engine
