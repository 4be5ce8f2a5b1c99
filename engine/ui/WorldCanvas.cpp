#include "engine/ui/WorldCanvas.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/RunState.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {
struct WorldCanvasList {
  std::vector<WorldCanvas*> items;
};
std::vector<WorldCanvas*>& List() { return RunLocal<WorldCanvasList>().items; }
}  // namespace

void WorldCanvas::Awake() {
  if (!gameObject()->GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
}

void WorldCanvas::OnEnable() {
  if (listed_) return;
  List().push_back(this);
  listed_ = true;
}

void WorldCanvas::OnDisable() {
  if (!listed_) return;
  std::erase(List(), this);
  listed_ = false;
}

WorldCanvas::~WorldCanvas() {
  if (listed_) std::erase(List(), this);
}

RectTransform* WorldCanvas::rectTransform() const { return gameObject()->GetComponent<RectTransform>(); }

const std::vector<WorldCanvas*>& WorldCanvas::Active() { return List(); }

bool WorldCanvas::ScreenMatrix(const Camera& camera, Matrix4& toScreen, float& depth) const {
  const Vector3 at = transform()->Position();
  const Vector3 centre = camera.WorldToScreenPoint(at);
  depth = centre.z;
  if (!(depth > camera.nearClipPlane) || !std::isfinite(centre.x) || !std::isfinite(centre.y)) return false;
  // Pixels per world unit at the canvas's distance, measured along the camera's up so that the
  // canvas keeps the proportions of the 3D view around it.
  const Vector3 above = camera.WorldToScreenPoint(at + camera.transform()->Up());
  const float pixelsPerUnit = glm::length(Vector2(above) - Vector2(centre));
  const float k = pixelsPerUnit * worldScale;
  if (!std::isfinite(k) || k <= 0) return false;
  // Canvas units come from the canvas object's own space, so its turning (a fighter facing its
  // target) and its scale do not reach the elements; only its position does.
  toScreen = glm::translate(Matrix4(1.0f), Vector3(centre.x, centre.y, 0)) * glm::scale(Matrix4(1.0f), Vector3(k, k, 1)) *
             transform()->WorldToLocalMatrix();
  return true;
}

}  // namespace engine
