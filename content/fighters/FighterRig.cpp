/*
 * Builds the low-poly fighter and the animation controller that drives it. BuildFighterModel makes
 * a holder with two complete skins, only the first active, and puts an Animator on the holder. The
 * clips name parts by path from that holder, such as Skin1/Body/Head, so the names and nesting
 * made in Skin and the strings in the clip functions have to change together. The controller must
 * be registered before the Animator asks for it by name.
 */
#include "content/fighters/FighterRig.h"

#include <algorithm>

#include "content/level/PieceLook.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/render/MeshRenderer.h"

namespace content {

using namespace engine;

namespace {

const Color kInk{0.12f, 0.12f, 0.20f, 1};
const Color kSkinTone{1.0f, 0.84f, 0.70f, 1};
const Color kGunMetal{0.30f, 0.32f, 0.42f, 1};

// Meshes are shared by every fighter: built once per process, read-only afterwards.
MeshPtr TorsoMesh() {
  static const MeshPtr mesh = Mesh::Combine({
      {Mesh::Capsule(0.36f, 0.95f, 10, 3), Mesh::Place({0, 0, 0})},
      {Mesh::Box({0.5f, 0.14f, 0.42f}), Mesh::Place({0, -0.24f, 0}), {0.85f, 0.85f, 0.9f, 1}},  // belt
  });
  return mesh;
}
// Both heads are built on the first call, whichever is asked for; later calls only choose between
// them.
MeshPtr HeadMesh(bool helmet) {
  static const MeshPtr face = Mesh::Combine({
      {Mesh::Sphere(0.30f, 10, 7, Mesh::Shading::Flat), Mesh::Place({0, 0, 0}), kSkinTone},
      {Mesh::Sphere(0.055f, 6, 4), Mesh::Place({-0.11f, 0.04f, 0.27f}), kInk},
      {Mesh::Sphere(0.055f, 6, 4), Mesh::Place({0.11f, 0.04f, 0.27f}), kInk},
      {Mesh::Sphere(0.31f, 10, 5, Mesh::Shading::Flat), Mesh::Place({0, 0.09f, -0.03f}, {0, 0, 0}, {1, 0.7f, 1}),
       {0.32f, 0.20f, 0.16f, 1}},  // hair
  });
  static const MeshPtr visor = Mesh::Combine({
      {Mesh::Box({0.44f, 0.40f, 0.40f}), Mesh::Place({0, 0, 0}), {0.92f, 0.94f, 1.0f, 1}},
      {Mesh::Box({0.36f, 0.13f, 0.05f}), Mesh::Place({0, 0.03f, 0.20f}), {0.20f, 0.85f, 1.0f, 1}},
      {Mesh::Cylinder(0.03f, 0.2f, 6), Mesh::Place({0.14f, 0.28f, 0}), kGunMetal},
  });
  return helmet ? visor : face;
}
MeshPtr LegMesh() {
  static const MeshPtr mesh = Mesh::Combine({
      {Mesh::Capsule(0.13f, 0.5f, 8, 2), Mesh::Place({0, -0.22f, 0}), {0.25f, 0.27f, 0.45f, 1}},
      {Mesh::Box({0.22f, 0.12f, 0.32f}), Mesh::Place({0, -0.46f, 0.05f}), kInk},
  });
  return mesh;
}
MeshPtr GunMesh(bool blaster) {
  static const MeshPtr rifle = Mesh::Combine({
      {Mesh::Box({0.14f, 0.16f, 0.55f}), Mesh::Place({0, 0, 0.12f}), kGunMetal},
      {Mesh::Cylinder(0.045f, 0.3f, 8), Mesh::Place({0, 0.02f, 0.52f}, {90, 0, 0}), kInk},
      {Mesh::Box({0.08f, 0.2f, 0.1f}), Mesh::Place({0, -0.14f, 0.0f}), kInk},
  });
  static const MeshPtr ray = Mesh::Combine({
      {Mesh::Box({0.18f, 0.18f, 0.4f}), Mesh::Place({0, 0, 0.08f}), {1.0f, 0.95f, 1.0f, 1}},
      {Mesh::Cone(0.11f, 0.3f, 8), Mesh::Place({0, 0, 0.42f}, {90, 0, 0}), {0.20f, 0.85f, 1.0f, 1}},
  });
  return blaster ? ray : rifle;
}

GameObject* Part(const char* name, MeshPtr mesh, MaterialPtr material, const Vector3& pos, Transform* parent) {
  return Solid(name, std::move(mesh), std::move(material), pos, parent);
}

// One skin set. Theme 2 is the robot squad: boxy visor, ray gun, white limbs.
GameObject* Skin(const char* name, bool robot, const Color& color, Transform* parent, MeshRenderer*& body) {
  GameObject* skin = GameObject::Create(name, parent);
  // White leaves the part colours given to the combined meshes as they are; only the torso
  // material carries the caller's colour.
  const MaterialPtr limbs = Toon({1, 1, 1, 1});
  GameObject* torso = Part("Body", TorsoMesh(), Toon(color), {0, 0.95f, 0}, skin->transform());
  body = torso->GetComponent<MeshRenderer>();
  // Head and weapon hang under the torso and follow its bounce and twist; the legs hang under the
  // skin, so they do not.
  Part("Head", HeadMesh(robot), limbs, {0, 0.62f, 0}, torso->transform());
  Part("Weapon", GunMesh(robot), limbs, {0.30f, -0.05f, 0.22f}, torso->transform());
  Part("LegL", LegMesh(), limbs, {-0.17f, 0.52f, 0}, skin->transform());
  Part("LegR", LegMesh(), limbs, {0.17f, 0.52f, 0}, skin->transform());
  return skin;
}

// Both skins move alike, so every clip keys the same parts under each skin.
template <class Fn>
void BothSkins(Fn&& key) {
  for (const char* skin : {"Skin1", "Skin2"}) key(std::string(skin) + "/");
}

AnimationClip RunClip(float length, float bounce) {
  AnimationClip clip;
  clip.length = length;
  BothSkins([&](const std::string& s) {
    for (int i = 0; i <= 4; ++i) {
      const float t = length * static_cast<float>(i) / 4;
      // For i = 0 to 4 the swing is 0, 38, 0, -38, 0: the ends agree, so the loop closes. With
      // length 0.46 the keys are 0.115 s apart.
      const float swing = (i % 4 == 1) ? 38.0f : (i % 4 == 3) ? -38.0f : 0.0f;
      clip.RotationEuler(s + "LegL", t, {swing, 0, 0});
      clip.RotationEuler(s + "LegR", t, {-swing, 0, 0});
      // 0.95 is the torso's rest height from Skin; with bounce 0.08 the odd keys lift it to 1.03.
      clip.Position(s + "Body", t, {0, 0.95f + (i % 2 ? bounce : 0.0f), 0});
      clip.RotationEuler(s + "Body", t, {8, (i % 4 == 1) ? 6.0f : (i % 4 == 3) ? -6.0f : 0.0f, 0});
    }
  });
  return clip;
}

AnimationClip IdleClip() {
  AnimationClip clip;
  clip.length = 1.6f;
  BothSkins([&](const std::string& s) {
    for (int i = 0; i <= 2; ++i) {
      const float t = 0.8f * static_cast<float>(i);
      clip.Position(s + "Body", t, {0, i == 1 ? 0.92f : 0.95f, 0});
      clip.RotationEuler(s + "Body/Head", t, {0, i == 1 ? 10.0f : -10.0f, 0});
      // Keyed at zero so that legs left mid-swing by a run or hop come back straight.
      clip.RotationEuler(s + "LegL", t, {0, 0, 0});
      clip.RotationEuler(s + "LegR", t, {0, 0, 0});
    }
  });
  return clip;
}

// A hop: crouch, up over what stands in the way, land. On a jump pad the box is off while airborne.
AnimationClip JumpClip(float length, bool running) {
  // The running hop keeps the leg swing and a small bounce from RunClip, while the standing one
  // starts empty and keys only height and tuck.
  AnimationClip clip = running ? RunClip(length, 0.05f) : AnimationClip{};
  clip.length = length;
  BothSkins([&](const std::string& s) {
    const float heights[] = {0, -0.1f, 1.6f, 1.9f, 1.3f, 0};
    for (int i = 0; i < 6; ++i) {
      const float t = length * static_cast<float>(i) / 5;
      // Dropping the slash turns Skin1/ into Skin1, so the hop moves the whole skin and adds to
      // any bounce of the body inside it. With length 0.7 the peak of 1.9 falls at 0.42 s.
      clip.Position(s.substr(0, s.size() - 1), t, {0, heights[i], 0});
      if (!running) {
        const float tuck = (i >= 2 && i <= 4) ? 55.0f : 0.0f;
        clip.RotationEuler(s + "LegL", t, {-tuck, 0, 0});
        clip.RotationEuler(s + "LegR", t, {-tuck, 0, 0});
      }
    }
  });
  // Only the jump pad's hop clears what it jumps over. The hopping run loops for the whole run,
  // and a box off for most of every stride would let members slip past walls, gates and the slow
  // pads (a squad left in the fast state never stops at the goal).
  if (!running) {
    // With length 0.7 the box goes off at 0.14 s, in the crouch, and returns at 0.63 s, just
    // before the landing at 0.7 s.
    clip.Event(length * 0.2f, "OffBox");
    clip.Event(length * 0.9f, "OnBox");
  }
  return clip;
}

}  // namespace

Color FighterColor(int level) {
  static const Color kColors[] = {{1.00f, 0.36f, 0.40f, 1}, {1.00f, 0.60f, 0.18f, 1}, {1.00f, 0.85f, 0.20f, 1},
                                  {0.36f, 0.86f, 0.42f, 1}, {0.28f, 0.62f, 1.00f, 1}, {0.70f, 0.42f, 1.00f, 1}};
  // Integer halving until the value is 2 or less: level 2 and below give step 0, 3 to 5 step 1, 8
  // step 2, 64 step 5. Level 128 gives 6, which wraps to the first colour.
  int step = 0;
  for (int v = std::max(level, 2); v > 2; v /= 2) ++step;
  return kColors[step % 6];
}

AnimatorController FighterController() {
  AnimatorController c;
  c.entryState = "Idle";
  c.AddState("Idle", IdleClip());
  c.AddState("Run", RunClip(0.46f, 0.08f));
  c.AddState("Run2", JumpClip(0.9f, true));
  c.AddState("Jump", JumpClip(0.7f, false), false);
  c.AddState("IdleCollect", IdleClip());
  // The first name is the target state, the second the trigger; they differ for Idle and Run, so
  // callers fire IdleChar and RunChar.
  c.AddAnyStateTransition("Idle", "IdleChar", 0.15f);
  c.AddAnyStateTransition("Run", "RunChar", 0.1f);
  c.AddAnyStateTransition("Run2", "Run2", 0.1f);
  c.AddAnyStateTransition("Jump", "Jump", 0.05f);
  c.AddAnyStateTransition("IdleCollect", "IdleCollect", 0.1f);
  // The hop returns to Run whichever state it interrupted, so a fighter that was in Run2 needs the
  // Run2 trigger again.
  c.AddExitTransition("Jump", "Run", 0.1f);
  return c;
}

void EnsureFighterController() {
  auto& registry = AnimatorControllers::Current();
  if (registry.Has(kFighterController)) return;
  // Its clips are the same for every run: made once per process, each run's registry reads them.
  static const AnimatorController controller = FighterController();
  registry.Register(kFighterController, controller);
}

FighterModel BuildFighterModel(Transform* parent, const Color& color) {
  EnsureFighterController();
  FighterModel m;
  m.holder = GameObject::Create("Model", parent);
  m.skin1 = Skin("Skin1", false, color, m.holder->transform(), m.body1);
  m.skin2 = Skin("Skin2", true, color, m.holder->transform(), m.body2);
  // Inactive but still in the tree, so changing theme is a matter of toggling the two skins.
  m.skin2->SetActive(false);
  m.holder->AddComponent<Animator>()->SetController(kFighterController);
  return m;
}

}  // namespace content
