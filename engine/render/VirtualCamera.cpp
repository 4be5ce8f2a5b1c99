#include "engine/render/VirtualCamera.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/RunState.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"

namespace engine {
namespace {

// The enabled virtual cameras of the run.
struct VirtualCameraList {
  std::vector<VirtualCamera*> items;
};
std::vector<VirtualCamera*>& List() { return RunLocal<VirtualCameraList>().items; }

struct Pose {
  Vector3 position{0, 0, 0};
  Quaternion rotation{1, 0, 0, 0};
  float fov = 60;
};

/// What the brain remembers between frames.
struct BrainState {
  Ref<VirtualCamera> live;
  Pose from;        // the main camera's pose when the blend began
  float blendTime = 0;
  float blendLength = 0;
  long stamp = 0;   // enable order counter
};
BrainState& Brain() { return RunLocal<BrainState>(); }

float SmoothStep(float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

}  // namespace

void VirtualCamera::OnEnable() {
  enableStamp_ = ++Brain().stamp;
  hasPose_ = false;
  if (listed_) return;
  listed_ = true;
  List().push_back(this);
}

void VirtualCamera::OnDisable() {
  if (!listed_) return;
  listed_ = false;
  std::erase(List(), this);
}

VirtualCamera::~VirtualCamera() { OnDisable(); }

VirtualCamera* VirtualCamera::Live() {
  VirtualCamera* best = nullptr;
  for (VirtualCamera* v : List())
    if (!best || v->priority > best->priority || (v->priority == best->priority && v->enableStamp_ > best->enableStamp_)) best = v;
  return best;
}

Vector3 VirtualCamera::UpdatePose(float dt) {
  Transform* t = transform();
  if (Transform* target = follow.Get()) {
    Vector3 offset = followOffset;
    if (binding == Binding::LockToTargetWithWorldUp) {
      Vector3 f = target->Forward();
      f.y = 0;
      if (glm::dot(f, f) > 1e-8f) offset = math::LookRotation(glm::normalize(f)) * followOffset;
    }
    const Vector3 wanted = target->Position() + offset;
    if (followDamping > 0 && hasPose_) {
      const float k = 1 - std::exp(-dt * 4.6f / followDamping);  // ~99% of the way after followDamping
      t->SetPosition(glm::mix(t->Position(), wanted, k));
    } else {
      t->SetPosition(wanted);
    }
  }
  // Turning leaves the camera where it stands, so this is still its position after the turn.
  const Vector3 position = t->Position();
  if (Transform* target = lookAt.Get()) {
    const Vector3 d = target->Position() - position;
    if (glm::dot(d, d) > 1e-10f) t->SetRotation(math::LookRotation(glm::normalize(d)));
  }
  hasPose_ = true;
  return position;
}

void CameraBrain::Step() {
  Camera* cam = Camera::main();
  VirtualCamera* live = VirtualCamera::Live();
  if (!cam || !live) return;
  const float dt = Time::DeltaTime();
  Transform* lt = live->transform();
  // The live camera's position as its own pose step left it saves reading back its world pose,
  // which the turn has just made stale; a later camera's step could still move it (one camera
  // riding on another), which its world version tells.
  Vector3 livePosition{0, 0, 0};
  uint64_t liveVersion = 0;
  for (VirtualCamera* v : List()) {
    const Vector3 p = v->UpdatePose(dt);
    if (v == live) {
      livePosition = p;
      liveVersion = lt->WorldVersion();
    }
  }

  BrainState& s = Brain();
  Transform* ct = cam->transform();
  if (s.live.Get() != live) {
    const bool cut = !s.live;  // the first live camera is taken at once
    const CameraBrain* brain = cam->gameObject()->GetComponent<CameraBrain>();
    s.blendLength = cut ? 0.0f : (brain ? brain->defaultBlend : CameraBrain::kDefaultBlend);
    s.blendTime = 0;
    s.from = {ct->Position(), ct->Rotation(), cam->fieldOfView};
    s.live = live;
  } else {
    s.blendTime += dt;
  }
  const Pose to{lt->WorldVersion() == liveVersion ? livePosition : lt->Position(), lt->Rotation(), live->fieldOfView};
  if (s.blendLength > 0 && s.blendTime < s.blendLength) {
    const float k = SmoothStep(s.blendTime / s.blendLength);
    ct->SetPosition(glm::mix(s.from.position, to.position, k));
    ct->SetRotation(glm::slerp(s.from.rotation, to.rotation, k));
    cam->fieldOfView = glm::mix(s.from.fov, to.fov, k);
  } else {
    ct->SetPosition(to.position);
    ct->SetRotation(to.rotation);
    cam->fieldOfView = to.fov;
  }
}

bool CameraBrain::IsBlending() {
  const BrainState& s = Brain();
  return s.live && s.blendLength > 0 && s.blendTime < s.blendLength;
}

}  // namespace engine
