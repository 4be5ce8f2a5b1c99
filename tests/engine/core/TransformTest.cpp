// Transforms: world and local pose through a hierarchy (and its lazily refreshed caches and version),
// re-parenting with and without keeping the world pose, sibling order, look-at and Euler angles.

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/runtime/Runtime.h"

namespace engine {
namespace {

constexpr float kEps = 1e-4f;

#define EXPECT_VEC3_NEAR(a, b)                                   \
  do {                                                           \
    const Vector3 va_ = (a), vb_ = (b);                          \
    EXPECT_NEAR(va_.x, vb_.x, kEps) << #a " vs " #b;             \
    EXPECT_NEAR(va_.y, vb_.y, kEps) << #a " vs " #b;             \
    EXPECT_NEAR(va_.z, vb_.z, kEps) << #a " vs " #b;             \
  } while (0)

/// Same rotation (q and -q are the same turn).
bool SameRotation(const Quaternion& a, const Quaternion& b) { return std::abs(glm::dot(a, b)) > 1 - 1e-5f; }

Transform* Make(const char* name, Transform* parent = nullptr) { return GameObject::Create(name, parent)->transform(); }

/// The world matrix built from the local poses alone, without the cache.
Matrix4 Uncached(const Transform* t) {
  Matrix4 local = glm::translate(Matrix4(1), t->LocalPosition()) * glm::mat4_cast(t->LocalRotation()) *
                  glm::scale(Matrix4(1), t->LocalScale());
  return t->Parent() ? Uncached(t->Parent()) * local : local;
}

TEST(Transform, WorldPoseComposesParentTranslationRotationAndScale) {
  Runtime world;
  Transform* parent = Make("parent");
  parent->SetLocalPosition({10, 0, 0});
  parent->SetLocalEulerAngles({0, 90, 0});
  parent->SetLocalScale({2, 2, 2});
  Transform* child = Make("child", parent);
  child->SetLocalPosition({1, 0, 0});

  EXPECT_VEC3_NEAR(child->Position(), Vector3(10, 0, -2));  // +x turned 90° about y points to -z
  EXPECT_VEC3_NEAR(child->Forward(), Vector3(1, 0, 0));
  EXPECT_VEC3_NEAR(child->Right(), Vector3(0, 0, -1));
  EXPECT_VEC3_NEAR(child->Up(), Vector3(0, 1, 0));
  EXPECT_VEC3_NEAR(child->LossyScale(), Vector3(2, 2, 2));
  EXPECT_VEC3_NEAR(parent->InverseTransformPoint(child->Position()), child->LocalPosition());
  EXPECT_VEC3_NEAR(parent->InverseTransformDirection(parent->TransformDirection({0.3f, -1, 2})),
                   Vector3(0.3f, -1, 2));

  child->SetPosition({10, 4, 2});
  EXPECT_VEC3_NEAR(child->LocalPosition(), Vector3(-1, 2, 0));
  EXPECT_VEC3_NEAR(child->Position(), Vector3(10, 4, 2));
  child->SetRotation(math::Euler({0, 180, 0}));
  EXPECT_TRUE(SameRotation(child->LocalRotation(), math::Euler({0, 90, 0})));
  EXPECT_TRUE(SameRotation(child->Rotation(), math::Euler({0, 180, 0})));
}

/// The world rotation from the local rotations alone.
Quaternion UncachedRotation(const Transform* t) {
  return t->Parent() ? glm::normalize(UncachedRotation(t->Parent()) * t->LocalRotation()) : t->LocalRotation();
}

/// A new chain of transforms with the same local poses as `t` and its parents, whose caches
/// have never been filled: a cache refreshed in parts must hold the same bits as its matrix.
Transform* FreshCopy(const Transform* t) {
  Transform* copy = Make("fresh", t->Parent() ? FreshCopy(t->Parent()) : nullptr);
  copy->SetLocalPose(Transform::kPosePosition | Transform::kPoseRotation | Transform::kPoseScale, t->LocalPosition(),
                     t->LocalRotation(), t->LocalScale());
  return copy;
}

bool Near(const Matrix4& got, const Matrix4& want) {
  for (int c = 0; c < 4; ++c)
    for (int k = 0; k < 4; ++k)
      if (std::abs(got[c][k] - want[c][k]) > 2e-3f * (1 + std::abs(want[c][k]))) return false;
  return true;
}

TEST(Transform, CachedWorldPoseAndVersionFollowEveryChangeAboveIt) {
  // Random edits, re-parentings and reads over a small tree, each read checked against values
  // built from scratch: a stale matrix, inverse or rotation anywhere shows up as a mismatch, and
  // so does a world version that stayed put while the pose moved.
  Runtime world;
  constexpr int kNodes = 6;
  Transform* nodes[kNodes];
  nodes[0] = Make("n0");
  nodes[1] = Make("n1", nodes[0]);
  nodes[2] = Make("n2", nodes[1]);
  nodes[3] = Make("n3", nodes[2]);
  nodes[4] = Make("n4", nodes[1]);
  nodes[5] = Make("n5");
  struct Seen {
    uint64_t version;
    Matrix4 world;
  };
  Seen seen[kNodes];
  for (int i = 0; i < kNodes; ++i) seen[i] = {nodes[i]->WorldVersion(), Uncached(nodes[i])};
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> pick(0, kNodes - 1), op(0, 8), channels(0, 7);
  std::uniform_real_distribution<float> v(-3, 3);
  for (int step = 0; step < 1500; ++step) {
    Transform* t = nodes[pick(rng)];
    switch (op(rng)) {
      case 0: t->SetLocalPosition({v(rng), v(rng), v(rng)}); break;
      case 1: t->SetLocalEulerAngles({v(rng) * 60, v(rng) * 60, v(rng) * 60}); break;
      case 2: t->SetLocalScale({1 + std::abs(v(rng)), 1, 0.5f}); break;
      case 3: t->SetPosition({v(rng), v(rng), v(rng)}); break;
      case 4: {
        Transform* parent = nodes[pick(rng)];
        if (parent->IsChildOf(t)) parent = nullptr;  // no cycles: back to the root instead
        t->SetParent(parent, v(rng) > 0);
        break;
      }
      case 5: {  // an animator's write: some channels at once, a zero's sign flipped now and then
        const Vector3 p = t->LocalPosition() * (v(rng) > 0 ? -1.0f : 1.0f);
        t->SetLocalPose(static_cast<unsigned>(channels(rng)), p, glm::normalize(math::Euler({v(rng) * 60, 0, 0})),
                        {1, 1 + std::abs(v(rng)), 1});
        break;
      }
      case 6:  // the same pose again: no change to hear
        t->SetLocalPose(Transform::kPosePosition | Transform::kPoseRotation | Transform::kPoseScale,
                        t->LocalPosition(), t->LocalRotation(), t->LocalScale());
        break;
      default: break;  // reads only
    }
    const int r = pick(rng);
    const Transform* read = nodes[r];
    const Matrix4 want = Uncached(read);
    const uint64_t version = read->WorldVersion();
    if (version == seen[r].version) {
      ASSERT_TRUE(Near(want, seen[r].world)) << "version kept over a move, step " << step;
    }
    seen[r] = {version, want};
    // In turns, so that each cache is also filled first by a child's read, and some versions are
    // only ever compared, with no matrix built for them (as the contact step's lookups do).
    switch (step % 4) {
      case 0:
        ASSERT_TRUE(Near(read->LocalToWorldMatrix(), want)) << step;
        ASSERT_TRUE(SameBits(read->LocalToWorldMatrix(), FreshCopy(read)->LocalToWorldMatrix())) << step;
        break;
      case 1: {
        const Matrix4 inverse = read->WorldToLocalMatrix();  // (before the matrix is read)
        ASSERT_TRUE(inverse == glm::inverse(read->LocalToWorldMatrix())) << step;
        // Points go through the matrices with glm's own bits (SetPosition depends on it).
        const Vector3 p(v(rng), v(rng), v(rng));
        ASSERT_TRUE(SameBits(read->InverseTransformPoint(p), Vector3(inverse * Vector4(p, 1.0f)))) << step;
        ASSERT_TRUE(SameBits(read->TransformPoint(p), Vector3(read->LocalToWorldMatrix() * Vector4(p, 1.0f)))) << step;
        ASSERT_TRUE(Near(read->LocalToWorldMatrix(), want)) << step;
        break;
      }
      case 2:  // a move keeps the cached rotation: it must still be the one built afresh
        ASSERT_TRUE(SameRotation(read->Rotation(), UncachedRotation(read))) << step;
        ASSERT_TRUE(SameBits(read->Rotation(), FreshCopy(read)->Rotation())) << step;
        break;
      default:  // a position alone refreshes part of the matrix: the rest must follow when asked
        ASSERT_TRUE(SameBits(read->Position(), FreshCopy(read)->Position())) << step;
        if (step % 8 == 7) {
          ASSERT_TRUE(SameBits(read->LocalToWorldMatrix(), FreshCopy(read)->LocalToWorldMatrix())) << step;
        }
        break;
    }
  }
  // Reads alone leave every version where it was.
  uint64_t before[kNodes];
  for (int i = 0; i < kNodes; ++i) before[i] = nodes[i]->WorldVersion();
  for (Transform* t : nodes) (void)t->Position(), (void)t->Rotation(), (void)t->WorldToLocalMatrix();
  for (int i = 0; i < kNodes; ++i) EXPECT_EQ(nodes[i]->WorldVersion(), before[i]) << i;
}

TEST(Transform, SetLocalPoseWritesOnlyItsChannelsAndIsHeardOnlyWhenABitChanges) {
  Runtime world;
  Transform* root = Make("root");
  Transform* bone = Make("bone", root);
  bone->SetLocalPosition({0, 1, 0});
  const Quaternion turn = glm::normalize(math::Euler({0, 30, 0}));
  bone->SetLocalPose(Transform::kPoseRotation | Transform::kPoseScale, {9, 9, 9}, turn, {2, 2, 2});
  EXPECT_EQ(bone->LocalPosition(), Vector3(0, 1, 0)) << "a channel not asked for is left alone";
  EXPECT_EQ(bone->LocalRotation(), turn);
  EXPECT_EQ(bone->LocalScale(), Vector3(2, 2, 2));
  EXPECT_TRUE(Near(bone->LocalToWorldMatrix(), Uncached(bone)));

  const uint64_t version = bone->WorldVersion();
  const unsigned all = Transform::kPosePosition | Transform::kPoseRotation | Transform::kPoseScale;
  bone->SetLocalPose(all, {0, 1, 0}, turn, {2, 2, 2});
  EXPECT_EQ(bone->WorldVersion(), version) << "the same bits again change nothing";
  bone->SetLocalPose(all, {-0.0f, 1, 0}, turn, {2, 2, 2});
  EXPECT_NE(bone->WorldVersion(), version) << "-0 is not the 0 it replaces";
  EXPECT_TRUE(std::signbit(bone->LocalPosition().x));

  // The parent moves while the bone's own pose stands: its world matrix follows all the same.
  root->SetLocalPosition({5, 0, 0});
  EXPECT_TRUE(Near(bone->LocalToWorldMatrix(), Uncached(bone)));
  bone->SetLocalPose(all, {0, 2, 0}, turn, {2, 2, 2});
  EXPECT_TRUE(Near(bone->LocalToWorldMatrix(), Uncached(bone))) << "and its own change after that";
}

TEST(Transform, SetParentKeepsTheWorldPoseOrTheLocalPoseAsAsked) {
  struct Case {
    bool worldPositionStays;
    Vector3 local, world;
  };
  // The object sits at world (1, 2, 3); the new parent is at (5, 0, 0), turned 90° about y, scale 2.
  for (Case c : {Case{true, {-1.5f, 1, -2}, {1, 2, 3}}, Case{false, {1, 2, 3}, {11, 4, -2}}}) {
    SCOPED_TRACE(c.worldPositionStays);
    Runtime world;
    Transform* parent = Make("parent");
    parent->SetPosition({5, 0, 0});
    parent->SetEulerAngles({0, 90, 0});
    parent->SetLocalScale({2, 2, 2});
    Transform* t = Make("t");
    t->SetPosition({1, 2, 3});
    t->SetEulerAngles({0, 30, 0});
    t->SetParent(parent, c.worldPositionStays);
    EXPECT_EQ(t->Parent(), parent);
    EXPECT_VEC3_NEAR(t->LocalPosition(), c.local);
    EXPECT_VEC3_NEAR(t->Position(), c.world);
    if (c.worldPositionStays) {
      EXPECT_TRUE(SameRotation(t->Rotation(), math::Euler({0, 30, 0})));
      EXPECT_VEC3_NEAR(t->LossyScale(), Vector3(1, 1, 1));
    } else {
      EXPECT_TRUE(SameRotation(t->LocalRotation(), math::Euler({0, 30, 0})));
      EXPECT_VEC3_NEAR(t->LossyScale(), Vector3(2, 2, 2));
    }
    // Back to the root keeps the pose too, and the object is a root of the scene again.
    const Vector3 before = t->Position();
    t->SetParent(nullptr);
    EXPECT_VEC3_NEAR(t->Position(), before);
    EXPECT_EQ(t->gameObject()->scene(), world.ActiveScene());
    EXPECT_EQ(world.ActiveScene()->RootCount(), 2);
  }
}

TEST(Transform, SetParentRefusesCyclesAndCarriesActivation) {
  Runtime world;
  Transform* a = Make("a");
  Transform* b = Make("b", a);
  EXPECT_THROW(a->SetParent(b), std::invalid_argument);
  EXPECT_THROW(a->SetParent(a), std::invalid_argument);
  EXPECT_EQ(world.ActiveScene()->RootCount(), 1);
  EXPECT_EQ(b->gameObject()->scene(), world.ActiveScene()) << "a child takes its root's scene";

  Transform* off = Make("off");
  off->gameObject()->SetActive(false);
  b->SetParent(off);
  EXPECT_TRUE(b->gameObject()->ActiveSelf());
  EXPECT_FALSE(b->gameObject()->ActiveInHierarchy());
  b->SetParent(a);
  EXPECT_TRUE(b->gameObject()->ActiveInHierarchy());
  EXPECT_EQ(a->ChildCount(), 1);
  EXPECT_EQ(off->ChildCount(), 0);
}

TEST(Transform, SiblingOrderFindAndRoots) {
  Runtime world;
  Transform* root = Make("root");
  Transform* a = Make("a", root);
  Transform* b = Make("b", root);
  Transform* c = Make("c", root);
  Make("deep", b);
  auto order = [root] {
    std::string s;
    for (Transform* t : root->Children()) s += t->gameObject()->Name();
    return s;
  };
  EXPECT_EQ(order(), "abc");
  EXPECT_EQ(c->GetSiblingIndex(), 2);
  c->SetAsFirstSibling();
  EXPECT_EQ(order(), "cab");
  c->SetSiblingIndex(1);
  EXPECT_EQ(order(), "acb");
  a->SetAsLastSibling();
  EXPECT_EQ(order(), "cba");
  b->SetSiblingIndex(99);
  EXPECT_EQ(order(), "cab");
  b->SetSiblingIndex(-5);
  EXPECT_EQ(order(), "bca");
  EXPECT_EQ(root->GetChild(0), b);
  EXPECT_THROW(root->GetChild(3), std::out_of_range);

  EXPECT_EQ(root->Find("b/deep")->gameObject()->Name(), "deep");
  EXPECT_EQ(root->Find("b"), b);
  for (const char* missing : {"deep", "b/x", "", "b/", "/b"}) EXPECT_EQ(root->Find(missing), nullptr) << missing;
  EXPECT_TRUE(root->Find("b/deep")->IsChildOf(root));
  EXPECT_EQ(root->Find("b/deep")->Root(), root);

  Transform* second = Make("second");
  EXPECT_EQ(second->GetSiblingIndex(), 1) << "roots are ordered within their scene";
  second->SetAsFirstSibling();
  EXPECT_EQ(world.ActiveScene()->GetRootGameObjects().front(), second->gameObject());
  EXPECT_EQ(root->GetSiblingIndex(), 1);
}

TEST(Transform, LookAtTurnsForwardTowardsTheTarget) {
  struct Case {
    Vector3 from, target, forward, up;
  };
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, 5}, {0, 0, 1}, {0, 1, 0}},
      {{0, 0, 0}, {5, 0, 0}, {1, 0, 0}, {0, 1, 0}},
      {{1, 1, 1}, {1, 1, -9}, {0, 0, -1}, {0, 1, 0}},
      {{0, 0, 0}, {0, 3, 3}, {0, 0.7071068f, 0.7071068f}, {0, 0.7071068f, -0.7071068f}},
  };
  Runtime world;
  for (const Case& c : cases) {
    Transform* t = Make("looker");
    t->SetPosition(c.from);
    t->LookAt(c.target);
    EXPECT_VEC3_NEAR(t->Forward(), c.forward);
    EXPECT_VEC3_NEAR(t->Up(), c.up);
  }
  // Straight up, and at its own position: a forward along the target still, no NaN.
  Transform* t = Make("up");
  t->LookAt(Vector3(0, 10, 0));
  EXPECT_VEC3_NEAR(t->Forward(), Vector3(0, 1, 0));
  const Quaternion before = t->Rotation();
  t->LookAt(t->Position());
  EXPECT_TRUE(SameRotation(t->Rotation(), before));
  // Under a turned parent the world forward is what counts.
  Transform* parent = Make("parent");
  parent->SetEulerAngles({0, 90, 45});
  Transform* child = Make("child", parent);
  child->LookAt(Vector3(0, 0, -4));
  EXPECT_VEC3_NEAR(child->Forward(), Vector3(0, 0, -1));
}

TEST(Transform, EulerAnglesComposeZThenXThenYAndRoundTrip) {
  // z before x before y: each check tells apart one pair of orders.
  EXPECT_VEC3_NEAR(math::Euler({90, 90, 0}) * Vector3(0, 0, 1), Vector3(0, -1, 0));
  EXPECT_VEC3_NEAR(math::Euler({90, 0, 90}) * Vector3(1, 0, 0), Vector3(0, 0, 1));
  EXPECT_VEC3_NEAR(math::Euler({0, 90, 90}) * Vector3(1, 0, 0), Vector3(0, 1, 0));

  struct Case {
    Vector3 in, out;  // out: the canonical angles read back
  };
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, 0}},          {{30, 45, 60}, {30, 45, 60}},   {{-30, 0, 0}, {330, 0, 0}},
      {{0, 720, 0}, {0, 0, 0}},        {{0, -90, 0}, {0, 270, 0}},     {{10, 370, -10}, {10, 10, 350}},
      {{89, 200, 300}, {89, 200, 300}}, {{180, 0, 0}, {0, 180, 180}},  {{0, 0, 360}, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.in.x << "," << c.in.y << "," << c.in.z);
    const Vector3 got = math::EulerAngles(math::Euler(c.in));
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], c.out[i], 2e-3f);
    EXPECT_TRUE(SameRotation(math::Euler(got), math::Euler(c.in)));
  }
  // Straight up or down (gimbal lock): the angles differ but the rotation is the same.
  for (Vector3 in : {Vector3(90, 30, 20), Vector3(-90, 10, 50), Vector3(270, 0, 0)}) {
    const Vector3 got = math::EulerAngles(math::Euler(in));
    EXPECT_TRUE(SameRotation(math::Euler(got), math::Euler(in))) << in.x << "," << in.y << "," << in.z;
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(got[i], 0.0f);
      EXPECT_LT(got[i], 360.0f);
    }
  }
  Runtime world;
  Transform* t = Make("t");
  t->SetLocalEulerAngles({20, 40, 60});
  EXPECT_VEC3_NEAR(t->LocalEulerAngles(), Vector3(20, 40, 60));
}

TEST(Transform, TranslateAndRotateInSelfOrWorldSpace) {
  Runtime world;
  Transform* t = Make("t");
  t->SetEulerAngles({0, 90, 0});
  t->Translate({0, 0, 1});  // own forward is world +x
  EXPECT_VEC3_NEAR(t->Position(), Vector3(1, 0, 0));
  t->Translate({0, 0, 1}, Space::World);
  EXPECT_VEC3_NEAR(t->Position(), Vector3(1, 0, 1));

  t->SetEulerAngles({0, 0, 0});
  t->Rotate({90, 0, 0});        // pitch down about its own x
  t->Rotate({0, 90, 0}, Space::Self);  // then about its own (now tilted) y
  EXPECT_VEC3_NEAR(t->Forward(), Vector3(1, 0, 0));
  t->SetEulerAngles({0, 0, 0});
  t->Rotate({90, 0, 0});
  t->Rotate({0, 90, 0}, Space::World);  // about world y
  EXPECT_VEC3_NEAR(t->Forward(), Vector3(0, -1, 0));
}

}  // namespace
}  // namespace engine
