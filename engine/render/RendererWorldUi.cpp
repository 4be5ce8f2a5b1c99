// World-space canvases: each one's elements are gathered as a screen canvas's are, through the
// matrix that stands the canvas at its world point facing the main camera.

#include "engine/render/Camera.h"
#include "engine/render/RendererImpl.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/WorldCanvas.h"

namespace engine {

void Renderer::Impl::GatherWorldCanvases() {
  worldCanvases.clear();
  const Camera* cam = Camera::main();
  if (!cam) return;
  for (WorldCanvas* c : WorldCanvas::Active()) {
    if (c->IsDestroying() || !c->rectTransform()) continue;
    PlacedWorldCanvas placed{c, Matrix4(1.0f), 0};
    if (c->ScreenMatrix(*cam, placed.toScreen, placed.depth)) worldCanvases.push_back(placed);
  }
  // Farthest first, so nearer bars cover farther ones; insertion sort keeps ties in list order
  // and allocates nothing.
  for (size_t i = 1; i < worldCanvases.size(); ++i)
    for (size_t j = i; j > 0 && worldCanvases[j].depth > worldCanvases[j - 1].depth; --j) std::swap(worldCanvases[j], worldCanvases[j - 1]);
  for (const PlacedWorldCanvas& placed : worldCanvases) {
    CollectGraphics(placed.canvas->transform(), placed.canvas->rectTransform()->GetRect(), placed.toScreen);
    for (const PlacedGraphic& pg : graphics) GatherGraphic(pg.graphic, pg.rect, placed.toScreen);
  }
}

}  // namespace engine
