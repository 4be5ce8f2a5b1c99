// Pose baking: the baked mesh holds the model's parts where their transforms put them relative to
// the model's root, follows the animator frame by frame by rewriting its vertices in place, and
// rebuilds its layout only when the model's parts change.

#include <gtest/gtest.h>

#include <functional>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/runtime/Runtime.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PoseBaker.h"

namespace engine {
namespace {

constexpr float kEps = 1e-4f;

void ExpectNear(const Vector3& a, const Vector3& b) {
  EXPECT_NEAR(a.x, b.x, kEps);
  EXPECT_NEAR(a.y, b.y, kEps);
  EXPECT_NEAR(a.z, b.z, kEps);
}

/// A two-part model: a unit box at the root, and an "Arm" box (0.2 × 1 × 0.2, red) hanging from a
/// "Shoulder" pivot that a clip swings about x.
struct Model {
  GameObject* root;
  Transform* shoulder;
  MeshRenderer* body;
  MeshRenderer* arm;

  explicit Model(Transform* parent = nullptr) {
    root = GameObject::Create("Model", parent);
    body = root->AddComponent<MeshRenderer>();
    body->mesh = Mesh::Box({1, 1, 1});
    body->sharedMaterial = Material::Create({0.5f, 0.5f, 1, 1});
    shoulder = GameObject::Create("Shoulder", root->transform())->transform();
    shoulder->SetLocalPosition({0, 2, 0});
    GameObject* armGo = GameObject::Create("Arm", shoulder);
    armGo->transform()->SetLocalPosition({0, -0.5f, 0});
    arm = armGo->AddComponent<MeshRenderer>();
    arm->mesh = Mesh::Box({0.2f, 1, 0.2f});
    arm->sharedMaterial = Material::Create({1, 0, 0, 1});
  }
  size_t BodyVertices() const { return body->mesh->vertices.size(); }
};

TEST(PoseBakerTest, PartsAreBakedRelativeToTheModelRootWhereverTheRootStands) {
  // The root's own pose (none, moved, turned and scaled) must not show in the bake.
  struct Case {
    Vector3 position, euler, scale;
  } cases[] = {{{0, 0, 0}, {0, 0, 0}, {1, 1, 1}}, {{5, -2, 40}, {10, 70, -5}, {2, 2, 2}}};
  for (const Case& c : cases) {
    engine::Runtime world;
    Model model;
    model.root->transform()->SetPosition(c.position);
    model.root->transform()->SetEulerAngles(c.euler);
    model.root->transform()->SetLocalScale(c.scale);
    model.shoulder->SetLocalEulerAngles({90, 0, 0});  // the arm points along +z (or -z) now
    auto* baker = GameObject::Create("Baker")->AddComponent<PoseBaker>();
    baker->model = model.root->transform();
    baker->Bake();

    const Mesh& baked = *baker->SharedMesh();
    ASSERT_EQ(baker->PartCount(), 2u);
    ASSERT_EQ(baked.vertices.size(), model.BodyVertices() + model.arm->mesh->vertices.size());
    ASSERT_EQ(baked.indices.size(), model.body->mesh->indices.size() + model.arm->mesh->indices.size());
    // The arm's vertices follow the body's; its indices are shifted to them.
    const size_t first = model.BodyVertices();
    EXPECT_EQ(baked.indices[model.body->mesh->indices.size()], first + model.arm->mesh->indices[0]);
    const Matrix4 armInModel = Mesh::Place({0, 2, 0}, {90, 0, 0}) * Mesh::Place({0, -0.5f, 0});
    for (size_t i = 0; i < model.arm->mesh->vertices.size(); ++i) {
      const Vertex& src = model.arm->mesh->vertices[i];
      const Vertex& out = baked.vertices[first + i];
      ExpectNear(out.position, Vector3(armInModel * Vector4(src.position, 1)));
      ExpectNear(out.normal, glm::normalize(glm::mat3(armInModel) * src.normal));
      EXPECT_EQ(out.color, Color(1, 0, 0, 1));  // the part's material colour rides on its vertices
    }
    ExpectNear(baked.vertices[0].position, model.body->mesh->vertices[0].position);
    EXPECT_EQ(baked.vertices[0].color, Color(0.5f, 0.5f, 1, 1));
    // The model's own renderers are off: only what draws the baked mesh shows it.
    EXPECT_FALSE(model.body->Enabled());
    EXPECT_FALSE(model.arm->Enabled());
  }
}

TEST(PoseBakerTest, FollowsTheAnimatorEveryFrameRewritingTheSameVertices) {
  engine::Runtime world;
  Model model;
  AnimationClip swing;
  swing.RotationEuler("Shoulder", 0, {0, 0, 0}).RotationEuler("Shoulder", 1, {0, 0, 90});
  AnimatorController c;
  c.AddState("Swing", swing);
  auto* animator = model.root->AddComponent<Animator>();
  animator->SetController(std::make_shared<const AnimatorGraph>("Swing", c));
  auto* baker = model.root->AddComponent<PoseBaker>();
  baker->model = model.root->transform();

  world.Frame(1.0 / 60);
  const Mesh& baked = *baker->SharedMesh();
  const Vertex* storage = baked.vertices.data();
  const uint32_t indexVersion = baked.IndexVersion();
  const uint64_t rebuilds = baker->Rebuilds();
  const size_t tip = model.BodyVertices();  // a vertex of the arm
  for (int frame = 0; frame < 30; ++frame) {
    const uint32_t version = baked.Version();
    world.Frame(1.0 / 60);
    // The bake in LateUpdate shows this frame's pose, not the last one.
    const Matrix4 arm = model.root->transform()->WorldToLocalMatrix() * model.arm->transform()->LocalToWorldMatrix();
    ExpectNear(baked.vertices[tip].position, Vector3(arm * Vector4(model.arm->mesh->vertices[0].position, 1)));
    EXPECT_NE(baked.Version(), version);
  }
  EXPECT_GT(animator->NormalizedTime(), 0.4f);
  EXPECT_EQ(baked.vertices.data(), storage);
  EXPECT_EQ(baked.IndexVersion(), indexVersion);
  EXPECT_EQ(baker->Rebuilds(), rebuilds);
}

TEST(PoseBakerTest, RebuildsWhenTheModelsPartsChange) {
  engine::Runtime world;
  Model model;
  auto* baker = GameObject::Create("Baker")->AddComponent<PoseBaker>();
  baker->model = model.root->transform();
  baker->Bake();
  const size_t whole = baker->SharedMesh()->vertices.size();
  const size_t armVertices = whole - model.BodyVertices();

  struct Step {
    const char* what;
    std::function<void()> change;
    size_t vertices;
  } steps[] = {
      {"arm deactivated", [&] { model.shoulder->gameObject()->SetActive(false); }, whole - armVertices},
      {"arm back", [&] { model.shoulder->gameObject()->SetActive(true); }, whole},
      {"body mesh replaced", [&] { model.body->mesh = Mesh::Box({2, 2, 2}); }, whole},
      {"arm mesh replaced by a bigger one", [&] { model.arm->mesh = Mesh::Sphere(0.3f, 8, 6); },
       model.BodyVertices() + Mesh::Sphere(0.3f, 8, 6)->vertices.size()},
      {"arm destroyed", [&] { GameObject::DestroyImmediate(model.arm->gameObject()); }, model.BodyVertices()},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    const uint64_t rebuilds = baker->Rebuilds();
    const uint32_t indexVersion = baker->SharedMesh()->IndexVersion();
    s.change();
    baker->Bake();
    EXPECT_EQ(baker->Rebuilds(), rebuilds + 1);
    EXPECT_NE(baker->SharedMesh()->IndexVersion(), indexVersion);
    EXPECT_EQ(baker->SharedMesh()->vertices.size(), s.vertices);
    baker->Bake();
    EXPECT_EQ(baker->Rebuilds(), rebuilds + 1);  // and only once
  }
  // A model gone leaves an empty mesh, not a dangling one.
  GameObject::DestroyImmediate(model.root);
  baker->Bake();
  EXPECT_TRUE(baker->SharedMesh()->vertices.empty());
  EXPECT_TRUE(baker->SharedMesh()->indices.empty());
}

}  // namespace
}  // namespace engine
