#pragma once
// Position, rotation and scale of a game object, and its place in the hierarchy. The world matrix,
// its inverse and the world rotation are cached and recomputed lazily after any change above them.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace engine {

enum class Space { Self, World };

/// Equal bit for bit: how pose writers tell a value that needs no writing. Unlike ==, -0 and 0
/// differ (a matrix built from them may too) and a NaN equals itself.
template <class V>
bool SameBits(const V& a, const V& b) {
  return std::memcmp(&a, &b, sizeof(V)) == 0;
}

class Transform : public Component {
 public:
  // Local pose, relative to the parent.
  const Vector3& LocalPosition() const { return localPosition_; }
  void SetLocalPosition(const Vector3& p) {
    // Inline: tweens and bullets move thousands of objects a frame through here.
    localPosition_ = p;
    Changed(kLocalPosition);
  }
  const Quaternion& LocalRotation() const { return localRotation_; }
  void SetLocalRotation(const Quaternion& q) {
    // Inline too: rotation tweens turn thousands of objects a frame through here.
    localRotation_ = glm::normalize(q);
    Changed(kLocalBasis);
  }
  Vector3 LocalEulerAngles() const { return math::EulerAngles(localRotation_); }
  void SetLocalEulerAngles(const Vector3& degrees) { SetLocalRotation(math::Euler(degrees)); }
  const Vector3& LocalScale() const { return localScale_; }
  void SetLocalScale(const Vector3& s) {
    localScale_ = s;
    Changed(kLocalBasis);
  }
  /// Which parts of the local pose SetLocalPose writes.
  enum PoseChannel : unsigned { kPosePosition = 1, kPoseRotation = 2, kPoseScale = 4 };
  /// Writes the channels in `channels` together, for a writer that poses many transforms every
  /// frame (an animator's bones): one change instead of one per channel, and none at all when each
  /// value written has the bits it already had. `unitRotation` is stored as given, so it must be
  /// what SetLocalRotation would store: glm::normalize of the rotation meant.
  void SetLocalPose(unsigned channels, const Vector3& position, const Quaternion& unitRotation, const Vector3& scale) {
    uint8_t changed = 0;
    if ((channels & kPosePosition) && !SameBits(localPosition_, position)) {
      localPosition_ = position;
      changed |= kLocalPosition;
    }
    if ((channels & kPoseRotation) && !SameBits(localRotation_, unitRotation)) {
      localRotation_ = unitRotation;
      changed |= kLocalBasis;
    }
    if ((channels & kPoseScale) && !SameBits(localScale_, scale)) {
      localScale_ = scale;
      changed |= kLocalBasis;
    }
    if (changed) Changed(changed);
  }

  // World pose.
  Vector3 Position() const;
  void SetPosition(const Vector3& p);
  Quaternion Rotation() const;
  void SetRotation(const Quaternion& q);
  Vector3 EulerAngles() const { return math::EulerAngles(Rotation()); }
  void SetEulerAngles(const Vector3& degrees) { SetRotation(math::Euler(degrees)); }
  /// World scale ignoring rotation skew.
  Vector3 LossyScale() const;
  const Matrix4& LocalToWorldMatrix() const;
  const Matrix4& WorldToLocalMatrix() const;
  /// A number that moves on whenever the world pose may have changed: a setter of this transform
  /// or of any parent, or a re-parenting. Two equal readings mean the world pose stayed as it was
  /// in between, so a cache of something computed from it can be kept.
  uint64_t WorldVersion() const;

  // Axes in world space.
  Vector3 Forward() const;
  Vector3 Right() const;
  Vector3 Up() const;
  void SetForward(const Vector3& forward);

  Vector3 TransformPoint(const Vector3& p) const;
  Vector3 InverseTransformPoint(const Vector3& p) const;
  Vector3 TransformDirection(const Vector3& d) const;
  Vector3 InverseTransformDirection(const Vector3& d) const;

  void Translate(const Vector3& delta, Space space = Space::Self);
  void Rotate(const Vector3& eulerDegrees, Space space = Space::Self);
  /// Turns so forward points at `target` (world position).
  void LookAt(const Vector3& target, const Vector3& worldUp = {0, 1, 0});
  void LookAt(const Transform& target, const Vector3& worldUp = {0, 1, 0}) { LookAt(target.Position(), worldUp); }

  // Hierarchy.
  Transform* Parent() const { return parent_; }
  /// Re-parents. With worldPositionStays the world pose is kept, otherwise the local pose.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int ChildCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const;
  const std::vector<Transform*>& Children() const { return children_; }
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  /// Direct child with this name, or a path "a/b/c" of names; nullptr when not found.
  Transform* Find(const std::string& path) const;
  bool IsChildOf(const Transform* ancestor) const;
  Transform* Root();

 private:
  friend class GameObject;
  friend class World;
  // kMatrixDirty: the world matrix's translation column is stale; kBasisDirty: its first three
  // columns are. Position() refreshes the first alone.
  // kVersionDirty: the version has moved since WorldVersion last read it (or was never read), so
  // a change above need not move it again.
  enum DirtyFlags : uint8_t {
    kMatrixDirty = 1,
    kRotationDirty = 2,
    kInverseDirty = 4,
    kVersionDirty = 8,
    kBasisDirty = 16,
    kAllDirty = 31,
    // What a move of its own makes stale: neither the basis nor the world rotation (parent ×
    // local, of rotations alone). A node with all of these and not its basis has descendants
    // fully dirty, but for the rotations they have read since (which no move changes).
    kMoveStale = kMatrixDirty | kInverseDirty | kVersionDirty
  };
  /// Which parts of the local matrix a change makes stale: its translation column, or the three
  /// columns of rotation and scale.
  enum LocalParts : uint8_t { kLocalPosition = 1, kLocalBasis = 2, kLocalAll = 3 };
  /// After a change of the local pose (`parts`) or the parent (kLocalAll).
  void Changed(uint8_t parts) {
    ++version_;
    localStale_ |= parts;
    // A move alone leaves the world basis and rotation as they were (parent × local, column by
    // column): only the translation column is built again, unless something else made the basis
    // stale already. The descendants' bases go stale all the same (a sum with the parent's
    // translation × 0 keeps the sign of a zero only as long as the translation stands).
    if (parts == kLocalPosition && !(dirty_ & kBasisDirty)) {
      if ((dirty_ & ~kRotationDirty) != kMoveStale) {
        const uint8_t rotation = dirty_ & kRotationDirty;
        MarkDirty();
        dirty_ = kMoveStale | rotation;
      }
    } else if (dirty_ != kAllDirty) {
      MarkDirty();
    }
  }
  void MarkDirty();
  /// Brings the translation column of local_ up to date.
  void RefreshLocalPosition() const;
  void DetachFromParent();
  void AttachTo(Transform* parent, int index);

  Vector3 localPosition_{0, 0, 0};
  Quaternion localRotation_{1, 0, 0, 0};
  Vector3 localScale_{1, 1, 1};
  Transform* parent_ = nullptr;  // hierarchy links are owned by the engine and kept valid by it
  std::vector<Transform*> children_;
  mutable Matrix4 local_{1.0f};  // translate × rotate × scale of the local pose
  mutable Matrix4 world_{1.0f};
  mutable Matrix4 worldInverse_{1.0f};
  mutable Quaternion worldRotation_{1, 0, 0, 0};
  // Each flag: its cached value is stale. The matrix, rotation, version and basis flags, once set
  // on a node, are set on all its descendants too (refreshing a node refreshes its parents first);
  // the inverse flag is set wherever the matrix flag is. So a fully dirty node has fully dirty
  // descendants, and so, but for rotations, has a node dirty in kMoveStale and not its basis (only
  // a move of its own leaves it so, and that marked them; a read below that refreshes any of
  // theirs, a rotation aside, refreshes the node too).
  mutable uint8_t dirty_ = kAllDirty;
  // The parts of local_ that are stale (LocalParts): set by every change of the local pose
  // (Changed), and only by that, as a parent's move leaves it standing. Parts that ride on a
  // moving object only need the product.
  mutable uint8_t localStale_ = kLocalAll;
  uint64_t version_ = 0;  // see WorldVersion
};

}  // namespace engine
