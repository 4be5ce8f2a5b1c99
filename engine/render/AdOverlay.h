#pragma once
// What the phone itself puts over the game: the simulated ad network's full-screen ad (a loud,
// obviously fake card with a close button and a countdown), its banner and MREC views, and the
// toast. The renderer draws it after every canvas, so it lies above all of them; the ad parts also
// take the pointer before the UI does.
//
// Sizes are reference pixels of a 1080×1920 portrait layout, scaled to the screen the way the
// game's canvases scale (width and height matched half and half). Ad views keep the sizes the ad
// SDK gives them in density-independent pixels, at 3 reference pixels each (1080 reference pixels
// are 360 dp, a common phone width): the banner is a full-width strip 50 dp tall, the MREC a
// 300×250 dp box.
//
// Input: Install adds a raycaster ahead of the UI's (priority -100). While a full-screen ad shows
// it reports the overlay's own object under every point, and over a visible ad view it does so
// inside the view, so presses, drags and clicks there never reach a widget or collider below. The
// object turns them into the network's calls: a click on the close button closes the ad (no
// reward unless it has played to its end), a press anywhere else on the ad clicks it, and a click
// on a view clicks that view. Raw queries (touch list, mouse) still see every press, as routing
// never changes them; game code that reads them can ask Covers first.

#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Math.h"
#include "engine/platform/ads/AdNetwork.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class World;
struct QuadVertex;
struct GlyphQuad;

class AdOverlay {
 public:
  /// Raycasters with a lower priority are asked first; the UI's is 0.
  static constexpr int kRaycastPriority = -100;
  /// A toast fades out over the last this many seconds of its time on screen.
  static constexpr double kToastFadeSeconds = 0.3;

  /// The part of the overlay under a screen point.
  enum class Part { None, CloseButton, FullscreenAd, AdView };
  struct Hit {
    Part part = Part::None;
    ads::AdFormat format = ads::AdFormat::Banner;  // the view's, for Part::AdView
    std::string adUnitId;                          // the view's, for Part::AdView
  };

  /// Makes the overlay take pointer events in `world`. Once per World; later calls do nothing.
  static void Install();

  /// What the overlay shows under `screenPoint` on a `width`×`height` screen, now.
  static Hit HitTest(const Vector2& screenPoint, int width, int height);
  /// True when the overlay takes the pointer at `screenPoint` on the current World's screen.
  static bool Covers(const Vector2& screenPoint);

  // Where things go, in screen pixels (origin lower-left) of a `width`×`height` screen.
  /// Screen pixels per reference pixel.
  static float ScaleFactor(int width, int height);
  /// The close button of a full-screen ad (the ad itself covers the whole screen).
  static Rect CloseButtonRect(int width, int height);
  /// A banner or MREC view at `position`.
  static Rect AdViewRect(ads::AdFormat format, ads::AdViewPosition position, int width, int height);
  /// The toast's pill around `text`.
  static Rect ToastRect(std::string_view text, int width, int height);

  /// Appends the overlay's quads for this moment, in screen pixels, to `out`; `glyphs` is
  /// scratch space for text. Appends nothing when no ad or toast is on screen.
  static void Gather(int width, int height, std::vector<QuadVertex>& out, std::vector<GlyphQuad>& glyphs);
};

}  // namespace engine
