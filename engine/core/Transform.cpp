#include "engine/core/Transform.h"

#include <algorithm>
#include <stdexcept>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace engine {
namespace {

// a × column, in glm's order of operations (so the same bits as the column of a full product),
// four rows at a time where the processor has the lanes for it.
Vector4 MultiplyColumn(const Matrix4& a, const Vector4& b) {
#if defined(__SSE2__)
  const __m128 s = _mm_add_ps(
      _mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_loadu_ps(&a[0][0]), _mm_set1_ps(b[0])),
                            _mm_mul_ps(_mm_loadu_ps(&a[1][0]), _mm_set1_ps(b[1]))),
                 _mm_mul_ps(_mm_loadu_ps(&a[2][0]), _mm_set1_ps(b[2]))),
      _mm_mul_ps(_mm_loadu_ps(&a[3][0]), _mm_set1_ps(b[3])));
  Vector4 r;
  _mm_storeu_ps(&r[0], s);
  return r;
#else
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3];
#endif
}

// m × v in glm's own order of operations, (c0 v0 + c1 v1) + (c2 v2 + c3 v3), so the same bits
// as its product, without its out-of-line call: objects placed in world space go through here on
// every move.
Vector4 MultiplyVector(const Matrix4& m, const Vector4& v) {
#if defined(__SSE2__)
  const __m128 low = _mm_add_ps(_mm_mul_ps(_mm_loadu_ps(&m[0][0]), _mm_set1_ps(v[0])),
                                _mm_mul_ps(_mm_loadu_ps(&m[1][0]), _mm_set1_ps(v[1])));
  const __m128 high = _mm_add_ps(_mm_mul_ps(_mm_loadu_ps(&m[2][0]), _mm_set1_ps(v[2])),
                                 _mm_mul_ps(_mm_loadu_ps(&m[3][0]), _mm_set1_ps(v[3])));
  Vector4 r;
  _mm_storeu_ps(&r[0], _mm_add_ps(low, high));
  return r;
#else
  return m * v;
#endif
}

}  // namespace

void Transform::MarkDirty() {
  // Descendants of a fully dirty node are fully dirty, so it has nothing to pass on (and their
  // versions moved when they became so).
  if (dirty_ == kAllDirty) return;
  dirty_ = kAllDirty;
  ++version_;
  for (Transform* c : children_) c->MarkDirty();
}

uint64_t Transform::WorldVersion() const {
  // A parent's change reaches this version through MarkDirty, which stops at a node already
  // fully dirty: mark the version read here and above (where it may still be unread, as a
  // reading here leaves it read above too), so the next change above is heard here. No matrix is
  // built for it: many readers only compare versions.
  for (const Transform* t = this; t && (t->dirty_ & kVersionDirty); t = t->parent_) t->dirty_ &= ~kVersionDirty;
  return version_;
}

void Transform::RefreshLocalPosition() const {
  if (localStale_ & kLocalPosition) {
    local_[3] = Vector4(localPosition_, 1.0f);
    localStale_ &= ~kLocalPosition;
  }
}

const Matrix4& Transform::LocalToWorldMatrix() const {
  if (dirty_ & (kMatrixDirty | kBasisDirty)) {
    const Matrix4* parent = parent_ ? &parent_->LocalToWorldMatrix() : nullptr;
    if (dirty_ & kBasisDirty) {
      if (localStale_ & kLocalBasis) {
        // Translate × rotate × scale written out: the rotation's columns scaled, then the position
        // (the same values as the three products, for a fraction of the work).
        const glm::mat3 r = glm::mat3_cast(localRotation_);
        local_[0] = Vector4(r[0] * localScale_.x, 0.0f);
        local_[1] = Vector4(r[1] * localScale_.y, 0.0f);
        local_[2] = Vector4(r[2] * localScale_.z, 0.0f);
        localStale_ &= ~kLocalBasis;
      }
      // parent × local, column by column (a moved, unturned node skips these).
      for (int i = 0; i < 3; ++i) world_[i] = parent ? MultiplyColumn(*parent, local_[i]) : local_[i];
    }
    if (dirty_ & kMatrixDirty) {
      RefreshLocalPosition();
      world_[3] = parent ? MultiplyColumn(*parent, local_[3]) : local_[3];
    }
    dirty_ &= ~(kMatrixDirty | kBasisDirty);
  }
  return world_;
}

const Matrix4& Transform::WorldToLocalMatrix() const {
  // Children placed in world space (bullets under their container) ask their parent for this on
  // every move, while the parent stands still.
  if (dirty_ & kInverseDirty) {
    worldInverse_ = glm::inverse(LocalToWorldMatrix());
    dirty_ &= ~kInverseDirty;
  }
  return worldInverse_;
}

Vector3 Transform::Position() const {
  // Most positions are read just after a move, of objects whose basis nobody asks for: the
  // translation column alone, the same bits as in the whole matrix. The basis follows when asked.
  if (dirty_ & kMatrixDirty) {
    RefreshLocalPosition();
    world_[3] = parent_ ? MultiplyColumn(parent_->LocalToWorldMatrix(), local_[3]) : local_[3];
    dirty_ &= ~kMatrixDirty;
  }
  return Vector3(world_[3]);
}

void Transform::SetPosition(const Vector3& p) {
  SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

Quaternion Transform::Rotation() const {
  if (dirty_ & kRotationDirty) {
    worldRotation_ = parent_ ? glm::normalize(parent_->Rotation() * localRotation_) : localRotation_;
    dirty_ &= ~kRotationDirty;
  }
  return worldRotation_;
}

void Transform::SetRotation(const Quaternion& q) {
  SetLocalRotation(parent_ ? glm::inverse(parent_->Rotation()) * q : q);
}

Vector3 Transform::LossyScale() const {
  return parent_ ? parent_->LossyScale() * localScale_ : localScale_;
}

Vector3 Transform::Forward() const { return Rotation() * Vector3(0, 0, 1); }
Vector3 Transform::Right() const { return Rotation() * Vector3(1, 0, 0); }
Vector3 Transform::Up() const { return Rotation() * Vector3(0, 1, 0); }
void Transform::SetForward(const Vector3& f) { SetRotation(math::LookRotation(f)); }

Vector3 Transform::TransformPoint(const Vector3& p) const {
  return Vector3(MultiplyVector(LocalToWorldMatrix(), Vector4(p, 1.0f)));
}
Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
  return Vector3(MultiplyVector(WorldToLocalMatrix(), Vector4(p, 1.0f)));
}
Vector3 Transform::TransformDirection(const Vector3& d) const { return Rotation() * d; }
Vector3 Transform::InverseTransformDirection(const Vector3& d) const {
  return glm::inverse(Rotation()) * d;
}

void Transform::Translate(const Vector3& delta, Space space) {
  if (space == Space::Self) SetPosition(Position() + TransformDirection(delta));
  else SetPosition(Position() + delta);
}

void Transform::Rotate(const Vector3& euler, Space space) {
  const Quaternion q = math::Euler(euler);
  if (space == Space::Self) SetLocalRotation(localRotation_ * q);
  else SetRotation(q * Rotation());
}

void Transform::LookAt(const Vector3& target, const Vector3& worldUp) {
  const Vector3 d = target - Position();
  if (glm::dot(d, d) < 1e-12f) return;
  SetRotation(math::LookRotation(d, worldUp));
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= ChildCount()) throw std::out_of_range("Transform child index out of bounds");
  return children_[static_cast<size_t>(index)];
}

int Transform::GetSiblingIndex() const {
  if (parent_) {
    const auto& s = parent_->children_;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
  }
  if (Scene* sc = gameObject()->scene()) {
    const auto& r = sc->roots_;
    return static_cast<int>(std::find(r.begin(), r.end(), gameObject()) - r.begin());
  }
  return 0;
}

void Transform::SetSiblingIndex(int index) {
  auto move = [index](auto& list, auto* item) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it == list.end()) return;
    list.erase(it);
    const size_t at = static_cast<size_t>(std::clamp(index, 0, static_cast<int>(list.size())));
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), item);
  };
  if (parent_) move(parent_->children_, this);
  else if (Scene* sc = gameObject()->scene()) move(sc->roots_, gameObject());
}

void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

Transform* Transform::Find(const std::string& path) const {
  const Transform* cur = this;
  size_t start = 0;
  while (cur && start <= path.size()) {
    const size_t slash = path.find('/', start);
    const std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    const Transform* next = nullptr;
    for (Transform* c : cur->children_)
      if (c->gameObject()->Name() == part) { next = c; break; }
    cur = next;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return const_cast<Transform*>(cur == this ? nullptr : cur);
}

bool Transform::IsChildOf(const Transform* ancestor) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == ancestor) return true;
  return false;
}

Transform* Transform::Root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

void Transform::DetachFromParent() {
  if (!parent_) return;
  auto& s = parent_->children_;
  s.erase(std::remove(s.begin(), s.end(), this), s.end());
  parent_ = nullptr;
}

void Transform::AttachTo(Transform* parent, int index) {
  parent_ = parent;
  auto& s = parent->children_;
  if (index < 0 || index > static_cast<int>(s.size())) s.push_back(this);
  else s.insert(s.begin() + index, this);
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  if (parent && parent->IsChildOf(this)) throw std::invalid_argument("SetParent would make a cycle");
  const Vector3 wp = Position();
  const Quaternion wr = Rotation();
  const Vector3 ws = LossyScale();
  GameObject* go = gameObject();
  Scene* oldScene = go->scene();
  const bool wasRoot = parent_ == nullptr;
  DetachFromParent();
  if (wasRoot && oldScene) {
    auto& r = oldScene->roots_;
    r.erase(std::remove(r.begin(), r.end(), go), r.end());
  }
  if (parent) {
    AttachTo(parent, -1);
    go->scene_ = nullptr;  // children take their root's scene
  } else {
    Scene* target = oldScene ? oldScene : World::Current().ActiveScene();
    go->scene_ = target;
    if (target) target->roots_.push_back(go);
  }
  Changed(kLocalAll);
  if (worldPositionStays) {
    SetPosition(wp);
    SetRotation(wr);
    const Vector3 ps = parent ? parent->LossyScale() : Vector3(1);
    auto safe = [](float a, float b) { return b != 0 ? a / b : a; };
    SetLocalScale({safe(ws.x, ps.x), safe(ws.y, ps.y), safe(ws.z, ps.z)});
  }
  go->UpdateActiveInHierarchy(parent ? parent->gameObject()->ActiveInHierarchy() : true);
}

}  // namespace engine
