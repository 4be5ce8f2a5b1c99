/*
 * Tracks the run's enabled cameras and converts points between world, viewport and screen space.
 * OnEnable and OnDisable keep the list that main and AllCameras read. The way to the screen goes
 * through the view and projection matrices, the way back through the field of view directly; both
 * measure z as depth along the camera's forward axis, so a result of one can be fed to the other.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/RunState.h"
#include "engine/core/World.h"
#include "engine/input/EventSystem.h"
#include "engine/input/Input.h"
#include "engine/render/SceneRaycaster.h"

namespace engine {
namespace {
// The enabled cameras of the run.
struct CameraList {
  std::vector<Camera*> items;
};
std::vector<Camera*>& Cameras() { return RunLocal<CameraList>().items; }
}  // namespace

void Camera::Awake() {
  EventSystem::Current().InstallRaycaster("scene", std::make_unique<SceneRaycaster>());
}

void Camera::OnEnable() {
  if (listed_) return;
  listed_ = true;
  Cameras().push_back(this);
}

void Camera::OnDisable() {
  if (!listed_) return;
  listed_ = false;
  std::erase(Cameras(), this);
}

// Leaves no dangling pointer in the list; after an earlier OnDisable, listed_ makes this a no-op.
Camera::~Camera() { OnDisable(); }

Camera* Camera::main() {
  const auto& list = Cameras();
  for (Camera* c : list)
    if (c->gameObject()->CompareTag("MainCamera")) return c;
  // Without a tagged camera, the one enabled earliest among those still listed stands in.
  return list.empty() ? nullptr : list.front();
}

const std::vector<Camera*>& Camera::AllCameras() { return Cameras(); }

// At least 1, so Aspect and the screen conversions never divide by zero.
float Camera::PixelWidth() const { return static_cast<float>(std::max(1, Screen::Width())); }
float Camera::PixelHeight() const { return static_cast<float>(std::max(1, Screen::Height())); }
float Camera::Aspect() const { return PixelWidth() / PixelHeight(); }

Matrix4 Camera::ViewMatrix() const {
  // The world's axes are left-handed (z forward); OpenGL's view space looks down -z, so the
  // camera's local z is mirrored on the way.
  const Matrix4 pose = glm::translate(Matrix4(1.0f), transform()->Position()) * glm::mat4_cast(transform()->Rotation());
  // A point 5 units ahead has local z 5 and ends at view z -5.
  return glm::scale(Matrix4(1.0f), Vector3(1, 1, -1)) * glm::inverse(pose);
}

Matrix4 Camera::ProjectionMatrix() const {
  return glm::perspective(fieldOfView * math::Deg2Rad, Aspect(), nearClipPlane, farClipPlane);
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
  const Vector4 clip = ProjectionMatrix() * ViewMatrix() * Vector4(world, 1);
  // Points level with the camera have w near 0; the substitute keeps the division finite.
  const float w = std::fabs(clip.w) < 1e-12f ? 1e-12f : clip.w;
  const float z = glm::dot(world - transform()->Position(), transform()->Forward());
  return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
  const Vector3 v = WorldToViewportPoint(world);
  return {v.x * PixelWidth(), v.y * PixelHeight(), v.z};
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
  const float t = std::tan(fieldOfView * math::Deg2Rad * 0.5f);
  const float nx = screen.x / PixelWidth() * 2 - 1, ny = screen.y / PixelHeight() * 2 - 1;
  // With a 90 degree field of view t is 1, so on a 100 by 100 screen (75, 50, 10) gives local (5,
  // 0, 10).
  const Vector3 local{nx * t * Aspect() * screen.z, ny * t * screen.z, screen.z};
  return transform()->Position() + transform()->Rotation() * local;
}

Ray Camera::ScreenPointToRay(const Vector2& screen) const {
  const Vector3 nearPoint = ScreenToWorldPoint({screen.x, screen.y, nearClipPlane});
  const Vector3 farPoint = ScreenToWorldPoint({screen.x, screen.y, nearClipPlane + 1});
  return {nearPoint, glm::normalize(farPoint - nearPoint)};
}

}  // namespace engine
