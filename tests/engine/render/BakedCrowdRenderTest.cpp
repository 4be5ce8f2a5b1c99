// A crowd drawing one baked mesh, rendered offscreen: one instanced call whatever the crowd's
// size, each runner in its own tint, and the posed mesh's vertex buffer rewritten in place.

#include "engine/render/PoseBaker.h"
#include "tests/engine/render/RenderFixture.h"

namespace engine::testing {
namespace {

class BakedCrowdTest : public RenderTest {
 protected:
  /// A one-part model (a unit box, white) that a test can move, baked by a baker.
  PoseBaker* MakeBaker() {
    GameObject* model = GameObject::Create("Model");
    model->transform()->SetPosition({0, -100, 0});  // out of view: the crowd shows it
    GameObject* part = MakeSolid(Mesh::Box({1, 1, 1}), Unlit({1, 1, 1, 1}), {0, -100, 0});
    part->transform()->SetParent(model->transform());
    part_ = part->transform();
    auto* baker = model->AddComponent<PoseBaker>();
    baker->model = model->transform();
    return baker;
  }
  MeshRenderer* Runner(PoseBaker* baker, const Vector3& at, const Color& tint) {
    auto* r = MakeSolid(baker->SharedMesh(), material_, at)->GetComponent<MeshRenderer>();
    r->tint = tint;
    return r;
  }
  MaterialPtr material_ = Unlit({1, 1, 1, 1});
  Transform* part_ = nullptr;
};

TEST_F(BakedCrowdTest, OneDrawCallForTheCrowdWhateverItsSize) {
  MakeCamera({0, 0, -10}, {0, 0, 0});
  int calls = -1;
  PoseBaker* baker = MakeBaker();
  std::vector<MeshRenderer*> crowd;
  for (int count : {1, 200, 3000}) {
    SCOPED_TRACE(count);
    while (static_cast<int>(crowd.size()) < count) {
      const int i = static_cast<int>(crowd.size());
      crowd.push_back(Runner(baker, {static_cast<float>(i % 60) * 0.1f - 3, static_cast<float>(i / 60) * 0.1f - 2.5f, 0},
                             i % 2 ? Color{1, 0, 0, 1} : Color{0, 1, 0, 1}));
    }
    Draw();
    EXPECT_EQ(Stats().meshGroups, 1);
    EXPECT_EQ(Stats().meshInstances, count);
    if (calls < 0) calls = Stats().drawCalls;
    EXPECT_EQ(Stats().drawCalls, calls);
  }
}

TEST_F(BakedCrowdTest, EachRunnerShowsItsTintAndTheModelsCurrentPose) {
  Camera* cam = MakeCamera({0, 0, -10}, {0, 0, 0});
  PoseBaker* baker = MakeBaker();
  Runner(baker, {-2, 0, 0}, {1, 0, 0, 1});
  Runner(baker, {2, 0, 0}, {0, 0, 1, 1});
  const Vector2 l(cam->WorldToScreenPoint({-2, 0, 0})), r(cam->WorldToScreenPoint({2, 0, 0}));
  const auto left = [&](const Frame& f) { return f.At(l); };
  const auto right = [&](const Frame& f) { return f.At(r); };
  Frame f = Draw();
  EXPECT_TRUE(Near(left(f), {1, 0, 0, 1})) << Describe(left(f));
  EXPECT_TRUE(Near(right(f), {0, 0, 1, 1})) << Describe(right(f));
  EXPECT_EQ(Stats().meshGroups, 1);
  // The model's part moves up out of its runners' centres: both runners follow in the next frame.
  part_->SetLocalPosition({0, 3, 0});
  f = Draw();
  EXPECT_TRUE(Near(left(f), kBackground)) << Describe(left(f));
  EXPECT_TRUE(Near(right(f), kBackground)) << Describe(right(f));
}

TEST_F(BakedCrowdTest, APosedMeshIsRewrittenInPlaceOnTheGpu) {
  MakeCamera({0, 0, -10}, {0, 0, 0});
  PoseBaker* baker = MakeBaker();
  Runner(baker, {0, 0, 0}, {1, 1, 1, 1});
  Draw();
  EXPECT_EQ(Stats().meshBuffersSized, 1);
  for (int frame = 0; frame < 5; ++frame) {
    part_->SetLocalPosition({0, 0.1f * static_cast<float>(frame), 0});
    Draw();
    EXPECT_EQ(Stats().meshUploads, 1);
    EXPECT_EQ(Stats().meshBuffersSized, 0);
  }
  // A new layout (another part) needs a bigger buffer, once.
  MakeSolid(Mesh::Box({1, 1, 1}), Unlit({1, 1, 1, 1}), {0, 1, 0})->transform()->SetParent(part_);
  baker->Rebind();
  Draw();
  EXPECT_EQ(Stats().meshBuffersSized, 1);
  Draw();
  EXPECT_EQ(Stats().meshBuffersSized, 0);
}

}  // namespace
}  // namespace engine::testing
