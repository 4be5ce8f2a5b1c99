/*
 * Supplies the showcase's placeable objects: each Register function gives Templates a lambda that
 * creates an object and wires its components from JSON numbers, plus the list of fields it
 * accepts. The road, the bullets and the followers find their track among the parent's children
 * while being built, so the track has to exist by then. During play, TrackShot moves bullets in
 * fixed steps and FlashingReceiver sends those that hit it back to distance zero. On the rig,
 * TriggerCycle sets triggers on the Animator, and RigPose turns the resulting state into limb
 * angles and labels.
 */
#include "content/physicsshowcase/ShowcasePieces.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "content/level/PieceLook.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Templates.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TextMesh.h"
#include "engine/render/VirtualCamera.h"
#include "engine/spline/SplineComputer.h"
#include "engine/spline/SplineFollower.h"

namespace content {

namespace {

using namespace engine;
using Kind = TemplateFieldKind;

// A missing field and one of another type both give the fallback, so the text "7" counts as absent
// while the integer 7 is read as 7.0. The value is not clamped here; the numbers in the field
// lists below are a separate matter.
float NumberField(const Json& p, const char* name, float fallback) {
  const auto it = p.find(name);
  return it != p.end() && it->is_number() ? it->get<float>() : fallback;
}

// Pieces are built under the level's root, which holds the track.
SplineComputer* TrackUnder(Transform* parent) {
  // Without a parent there is nowhere to look, and callers must cope with the null result.
  if (!parent) return nullptr;
  // Only direct children are searched, and the first one with a spline wins, so a second track
  // under the same parent is ignored.
  for (int i = 0; i < parent->ChildCount(); ++i)
    if (auto* s = parent->GetChild(i)->gameObject()->GetComponent<SplineComputer>()) return s;
  return nullptr;
}

// ---------------------------------------------------------------------------------------------

/// One shot flying along the track at a fixed lateral offset and height, wrapping at the end.
class TrackShot : public Behaviour {
 public:
  Ref<SplineComputer> track;
  float distance = 0, speed = 20, offset = 0, height = 1;
  void FixedUpdate() override {
    SplineComputer* t = track.Get();
    if (!t) return;
    const float length = static_cast<float>(t->Length());
    // A track without length has no place to put a shot, and the division and fmod below need a
    // positive length.
    if (length <= 0) return;
    // The remainder carries over at the wrap, which keeps the spacing between shots: on a track of
    // length 100, a shot that would reach 100.2 goes on from 0.2.
    distance = std::fmod(distance + speed * Time::FixedDeltaTime(), length);
    t->Evaluate(distance / length, sample_);
    // Offset and height are measured along the track's own right and up directions, so lanes stay
    // in place through curves and slopes.
    transform()->SetPosition(sample_.position + sample_.Right() * offset + sample_.up * height);
  }

 private:
  SplineSample sample_;
};

/// Fills the track with bullets at start: `count` of them spread over its length in lanes.
class BulletStream : public Behaviour {
 public:
  Ref<SplineComputer> track;
  int count = 300;
  float speed = 20;
  void Start() override {
    // The track is read once here and passed to every shot. With no track, no bullets are made.
    SplineComputer* t = track.Get();
    if (!t) return;
    const float length = static_cast<float>(t->Length());
    for (int i = 0; i < count; ++i) {
      GameObject* b = Templates::Instantiate("Bullet", Json::object(), transform());
      auto* shot = b->AddComponent<TrackShot>();
      shot->track = t;
      // Speeds differ by up to 15 percent either way, so the even spacing loosens over time; a
      // stream speed of 20 gives shots between 17 and 23.
      shot->speed = speed * Random::Range(0.85f, 1.15f);
      // Starting places are spread evenly: 300 shots on a track of length 150 begin 0.5 apart. A
      // count of zero never gets here, so the division is sound.
      shot->distance = length * static_cast<float>(i) / static_cast<float>(count);
      // Five lanes, from -1.4 to 1.4 in steps of 0.7. Together with the three heights below (0.7,
      // 0.95 and 1.2), the pattern repeats after 15 shots.
      shot->offset = static_cast<float>(i % 5 - 2) * 0.7f;
      shot->height = 0.7f + 0.25f * static_cast<float>(i % 3);
      auto* trail = b->AddComponent<TrailRenderer>();
      trail->time = 0.12f;
      trail->startWidth = 0.22f;
      trail->endWidth = 0.0f;
      trail->startColor = {1.0f, 0.85f, 0.2f, 0.9f};
      trail->endColor = {1.0f, 0.3f, 0.5f, 0.0f};
      // Puts the bullet on the track at once rather than leaving it at the stream's own position
      // until the next physics step. It must come after the fields above are set, and it also
      // moves the shot one step forward.
      shot->FixedUpdate();
    }
  }
};

/// Slides across the track and flashes white for a moment each time a bullet enters it.
class FlashingReceiver : public Behaviour {
 public:
  Ref<MeshRenderer> skin;
  Ref<TextMesh> counter;
  Color color{0.3f, 0.62f, 1.0f, 1};
  Vector3 home{0, 0, 0};
  float swing = 2, period = 2, phase = 0;
  int hits = 0;
  // The resting place is taken at Start, when the object has been placed, because Update rebuilds
  // the position from it each frame instead of adding to the last one.
  void Start() override { home = transform()->LocalPosition(); }
  void Update() override {
    const float t = Time::TimeSinceStart();
    // The slide follows the receiver's own x axis, so a turned receiver still moves sideways to
    // its facing. With swing 2, period 2 and phase 0 it stands 2 units to one side at 0.5 seconds
    // and 2 to the other at 1.5. The period must not be zero.
    transform()->SetLocalPosition(home + transform()->LocalRotation() * Vector3(std::sin(phase + t * 6.2831853f / period) * swing, 0, 0));
    flash_ = std::max(0.0f, flash_ - Time::DeltaTime());
    if (MeshRenderer* r = skin.Get()) {
      // During a flash each channel goes three quarters of the way to white, so a red of 0.3
      // becomes 0.825. At zero the formula gives back the plain colour, so no separate reset is
      // needed.
      const float k = flash_ > 0 ? 0.75f : 0.0f;
      r->material()->SetColor({color.r + (1 - color.r) * k, color.g + (1 - color.g) * k, color.b + (1 - color.b) * k, 1});
    }
  }
  void OnTriggerEnter(Collider* other) override {
    // Anything not tagged as a bullet passes through without being counted.
    if (!other || !other->gameObject()->CompareTag("Bullet")) return;
    // The receiver takes the shot; the bullet flies again from the start of the track.
    if (auto* shot = other->gameObject()->GetComponent<TrackShot>()) shot->distance = 0;
    ++hits;
    // A new hit restarts the time instead of adding to it, so rapid hits hold the flash without
    // building up a long one.
    flash_ = 0.05f;
    if (TextMesh* c = counter.Get()) c->text = std::to_string(hits);
  }

 private:
  float flash_ = 0;
};

/// Poses the rig's limbs from its animator's state, and pops a burst and a label at its events.
class RigPose : public Behaviour {
 public:
  Ref<Animator> animator;
  Ref<Transform> body, armL, armR, legL, legR;
  Ref<TextMesh> stateLabel, eventLabel;
  Ref<ParticleSystem> burst;
  void Start() override {
    // The animator may outlive this pose (components can be destroyed one by one).
    Ref<RigPose> self = this;
    // The listener is added once, so the animator has to be assigned before Start runs; the rig
    // template does this while building.
    if (Animator* a = animator.Get())
      a->onEvent.AddListener([self](const AnimationEvent& e) {
        RigPose* pose = self.Get();
        if (!pose) return;
        pose->eventShown_ = 0.6f;
        if (TextMesh* l = pose->eventLabel.Get()) l->text = e.function + "!";
        if (ParticleSystem* p = pose->burst.Get()) p->Emit(40);
      });
  }
  void LateUpdate() override {
    // Posing happens in LateUpdate, after the frame's Update calls, among them the one where
    // TriggerCycle sets a trigger.
    Animator* a = animator.Get();
    if (!a) return;
    const auto info = a->GetCurrentStateInfo();
    const float ph = info.Phase() * 6.2831853f;
    float swing = 0, lift = 0, lean = 0;
    // The arms swing through one full wave per cycle, while the absolute value lifts the body
    // twice, once for each step. At phase 0.25 the left arm is at 55 degrees, the right at -55,
    // the legs at -38.5 and 38.5, and the body is 0.12 higher.
    if (info.IsName("Run")) swing = 55 * std::sin(ph), lift = 0.12f * std::fabs(std::sin(ph));
    else if (info.IsName("Jump")) lift = 1.6f * std::sin(info.Phase() * 3.14159265f), swing = -150, lean = -10;
    else if (info.IsName("Wave")) swing = 0, lean = 5;
    if (Transform* t = body.Get()) {
      // The 1.0 repeats the height at which the rig template places the body; change both together
      // or the body will jump on the first frame.
      t->SetLocalPosition({0, 1.0f + lift, 0});
      t->SetLocalEulerAngles({lean, 0, 0});
    }
    // Waving uses the left arm alone, raised to between 125 and 175 degrees and moving back and
    // forth twice per cycle.
    if (Transform* t = armL.Get()) t->SetLocalEulerAngles({swing, 0, info.IsName("Wave") ? 150 + 25 * std::sin(ph * 2) : 0});
    // Opposite signs make the arms alternate when running; in a jump both take the same angle and
    // go up together.
    if (Transform* t = armR.Get()) t->SetLocalEulerAngles({info.IsName("Jump") ? swing : -swing, 0, 0});
    if (Transform* t = legL.Get()) t->SetLocalEulerAngles({-swing * 0.7f, 0, 0});
    if (Transform* t = legR.Get()) t->SetLocalEulerAngles({swing * 0.7f, 0, 0});
    if (TextMesh* l = stateLabel.Get()) l->text = std::string(info.name);
    eventShown_ = std::max(0.0f, eventShown_ - Time::DeltaTime());
    // The label is hidden through its alpha and keeps its text, so the next event only has to
    // write the text and restart the 0.6 seconds.
    if (TextMesh* l = eventLabel.Get()) l->color = {1, 0.9f, 0.2f, eventShown_ > 0 ? 1.0f : 0.0f};
  }

 private:
  float eventShown_ = 0;
};

/// Fires the rig's triggers in turn, one every `interval` seconds.
class TriggerCycle : public Behaviour {
 public:
  Ref<Animator> animator;
  std::vector<std::string> triggers{"Jump", "Wave", "Run"};
  float interval = 1.2f;
  void Update() override {
    clock_ += Time::DeltaTime();
    if (clock_ < interval) return;
    // Subtracting the interval keeps the overshoot, so the rhythm doesn't drift: at 1.25 seconds
    // with an interval of 1.2, the next round starts at 0.05. At most one trigger is fired per
    // frame.
    clock_ -= interval;
    // The index wraps through the list, which must therefore not be empty. It moves on only while
    // the animator exists.
    if (Animator* a = animator.Get()) a->SetTrigger(triggers[next_++ % triggers.size()]);
  }

 private:
  float clock_ = 0;
  size_t next_ = 0;
};

// ---------------------------------------------------------------------------------------------

void RegisterRoad() {
  Templates::Register(
      "ShowcaseRoad",
      [](const Json& p, Transform* parent) {
        GameObject* go = GameObject::Create("Road", parent);
        SplineComputer* track = TrackUnder(parent);
        // Without a track the road is just an empty object, so the level still gets something to
        // place.
        if (!track) return go;
        const float width = NumberField(p, "width", 7);
        const double length = track->Length();
        const auto deck = Toon({0.96f, 0.93f, 1.0f, 1});
        const auto stripe = Toon({0.85f, 0.82f, 0.98f, 1});
        const auto rail = Toon({1.0f, 0.52f, 0.70f, 1});
        // The meshes and materials are made once and shared by all segments. The length of 2.05 is
        // slightly more than the step of 2, and the overlap closes gaps between neighbours.
        const auto deckMesh = Mesh::Box({width, 0.3f, 2.05f});
        const auto railMesh = Mesh::Box({0.4f, 0.5f, 2.05f});
        // The segments hang under the level, not under the road's own object: the loader places
        // that object at the track's start, turned with the track there.
        Transform* under = parent;
        int i = 0;
        // The distance marks segment centres, hence the start at 1: a track of length 10 gets
        // five, at 1, 3, 5, 7 and 9.
        for (double d = 1; d < length; d += 2, ++i) {
          const auto s = track->Evaluate(d / length);
          // Lowering the deck by half its thickness of 0.3 puts its top surface on the track line.
          // The first of every three segments takes the stripe colour.
          GameObject* seg = Solid("Deck", deckMesh, i % 3 ? deck : stripe, s.position - s.up * 0.15f, under);
          seg->transform()->SetRotation(s.Rotation());
          for (float x : {-0.5f * width, 0.5f * width}) {
            GameObject* r = Solid("Rail", railMesh, rail, s.position + s.Right() * x + s.up * 0.1f, under);
            r->transform()->SetRotation(s.Rotation());
          }
        }
        return go;
      },
      {{{"width", Kind::Number, 2, 20}}});
}

void RegisterBulletStream() {
  Templates::Register(
      "BulletStream",
      [](const Json& p, Transform* parent) {
        GameObject* go = GameObject::Create("BulletStream", parent);
        auto* stream = go->AddComponent<BulletStream>();
        stream->track = TrackUnder(parent);
        stream->count = static_cast<int>(NumberField(p, "count", 300));
        stream->speed = NumberField(p, "speed", 20);
        return go;
      },
      {{{"count", Kind::Integer, 0, 5000}, {"speed", Kind::Number, 0, 200}}});
}

void RegisterReceiver() {
  Templates::Register(
      "Receiver",
      [](const Json& p, Transform* parent) {
        GameObject* go = GameObject::Create("Receiver", parent);
        go->SetTag("Receiver");
        auto* recv = go->AddComponent<FlashingReceiver>();
        const int hue = static_cast<int>(NumberField(p, "hue", 0));
        static const Color kHues[] = {{0.30f, 0.62f, 1.0f, 1}, {1.0f, 0.45f, 0.55f, 1}, {0.45f, 0.85f, 0.45f, 1}, {0.75f, 0.5f, 1.0f, 1}};
        // The double remainder keeps the index between 0 and 3 even for negative input: 5 gives 1,
        // and -1 gives 3.
        recv->color = kHues[((hue % 4) + 4) % 4];
        GameObject* skin = Solid("Skin", Mesh::Primitive(Mesh::PrimitiveType::Box), Material::Create(recv->color), {0, 1.1f, 0}, go->transform(),
                                 {1.6f, 2.2f, 1.0f});
        recv->skin = skin->GetComponent<MeshRenderer>();
        skin->GetComponent<MeshRenderer>()->SetMaterial(Toon(recv->color));
        auto* box = go->AddComponent<BoxCollider>();
        // The trigger box repeats the skin's centre and size, so a hit registers where the block
        // is seen. It sits on the root beside FlashingReceiver, which handles the trigger event.
        box->center = {0, 1.1f, 0};
        box->size = {1.6f, 2.2f, 1.0f};
        box->isTrigger = true;
        // Kinematic, because Update sets the position directly and physics must not move the
        // receiver as well.
        go->AddComponent<Rigidbody>()->isKinematic = true;
        // The counter hangs on the root, not on the skin, whose scale would stretch it. At z -0.55
        // it stands just clear of the front face at -0.5.
        recv->counter = Label(go->transform(), "0", {0, 1.2f, -0.55f}, 0.8f);
        recv->swing = NumberField(p, "swing", 2);
        recv->period = NumberField(p, "period", 2);
        recv->phase = NumberField(p, "phase", 0);
        return go;
      },
      {{{"swing", Kind::Number, 0, 3}, {"period", Kind::Number, 0.1, 60}, {"phase", Kind::Number, -100, 100}, {"hue", Kind::Integer, 0, 3}}});
}

void RegisterTrackFollower() {
  Templates::Register(
      "TrackFollower",
      [](const Json& p, Transform* parent) {
        GameObject* go = Fighter("Follower", static_cast<int>(NumberField(p, "level", 8)), parent);
        go->AddComponent<Rigidbody>()->isKinematic = true;
        auto* follower = go->AddComponent<SplineFollower>();
        follower->wrapMode = SplineWrapMode::Loop;
        follower->speed = NumberField(p, "speed", 5);
        // The spline is set before the starting distance, which is a distance along that spline.
        follower->SetSpline(TrackUnder(parent));
        follower->SetDistance(NumberField(p, "startDistance", 0));
        return go;
      },
      {{{"level", Kind::Integer, 1, 1 << 30}, {"speed", Kind::Number, -100, 100}, {"startDistance", Kind::Number, 0, 1e6}}});
}

std::shared_ptr<const AnimatorGraph> RigController() {
  // Built on first use and then shared by all rigs; it is const, so no rig can alter it for the
  // others.
  static std::shared_ptr<const AnimatorGraph> graph = [] {
    AnimatorController c;
    // These names are also the strings RigPose compares and TriggerCycle fires, so renaming one
    // means changing all three places. An unknown state would leave the rig standing still.
    c.AddState("Run", 0.6f).AddState("Jump", 0.9f, false).AddState("Wave", 0.8f);
    c.AddAnyStateTransition("Jump", "Jump", 0.1f).AddAnyStateTransition("Wave", "Wave", 0.1f).AddAnyStateTransition("Run", "Run", 0.1f);
    // Jump leads back to Run by itself, while Wave has no such exit and leaves through a trigger.
    c.AddExitTransition("Jump", "Run", 0.1f);
    c.AddEvent("Jump", 0.85f, "Land");
    c.AddEvent("Wave", 0.5f, "Hi");
    return std::make_shared<const AnimatorGraph>("ShowcaseRig", c);
  }();
  return graph;
}

void RegisterRig() {
  Templates::Register(
      "AnimatedRig",
      [](const Json& p, Transform* parent) {
        GameObject* go = GameObject::Create("Rig", parent);
        go->transform()->SetLocalScale(Vector3(NumberField(p, "scale", 1.5f)));
        const auto skinMat = Toon({1.0f, 0.62f, 0.2f, 1});
        const auto limbMat = Toon({0.3f, 0.62f, 1.0f, 1});
        GameObject* body = Solid("Body", Mesh::Capsule(0.4f, 1.2f, 14, 4), skinMat, {0, 1, 0}, go->transform());
        Solid("Head", Mesh::Sphere(0.32f, 14, 8), skinMat, {0, 0.9f, 0}, body->transform());
        // The pivot sits at the joint and the capsule hangs 0.35 below it, so turning the pivot
        // swings the limb from its shoulder or hip instead of spinning it about its middle.
        auto limb = [&](const char* name, Transform* at, const Vector3& pos) {
          GameObject* pivot = GameObject::Create(name, at);
          pivot->transform()->SetLocalPosition(pos);
          Solid("Limb", Mesh::Capsule(0.13f, 0.8f, 8, 3), limbMat, {0, -0.35f, 0}, pivot->transform());
          return pivot->transform();
        };
        auto* pose = go->AddComponent<RigPose>();
        pose->body = body->transform();
        pose->armL = limb("ArmL", body->transform(), {-0.52f, 0.4f, 0});
        pose->armR = limb("ArmR", body->transform(), {0.52f, 0.4f, 0});
        pose->legL = limb("LegL", go->transform(), {-0.2f, 0.75f, 0});
        pose->legR = limb("LegR", go->transform(), {0.2f, 0.75f, 0});
        auto* animator = go->AddComponent<Animator>();
        animator->SetController(RigController());
        pose->animator = animator;
        auto* cycle = go->AddComponent<TriggerCycle>();
        cycle->animator = animator;
        cycle->interval = NumberField(p, "interval", 1.2f);
        pose->stateLabel = Label(go->transform(), "Run", {0, 2.9f, 0}, 0.5f);
        pose->eventLabel = Label(go->transform(), "", {0, 3.6f, 0}, 0.7f);
        GameObject* fx = GameObject::Create("Burst", go->transform());
        fx->transform()->SetLocalPosition({0, 0.2f, 0});
        auto* ps = fx->AddComponent<ParticleSystem>();
        // With looping off and a rate of zero, the particles come from the Emit call in RigPose,
        // 40 for each event.
        ps->loop = false;
        ps->rateOverTime = 0;
        ps->shape = ParticleSystem::Shape::Cone;
        ps->coneAngle = 60;
        ps->startSpeed = {3.0f, 6.0f};
        ps->startLifetime = {0.5f, 0.9f};
        ps->startSize = {0.15f, 0.3f};
        ps->startColor = {1.0f, 0.85f, 0.3f, 1};
        ps->gravityModifier = 1.0f;
        ps->endAlpha = 0;
        pose->burst = ps;
        return go;
      },
      {{{"scale", Kind::Number, 0.1, 10}, {"interval", Kind::Number, 0.1, 60}}});
}

void RegisterFollowCamera() {
  Templates::Register(
      "FollowCamera",
      [](const Json& p, Transform* parent) {
        GameObject* go = GameObject::Create("FollowCamera", parent);
        auto* vcam = go->AddComponent<VirtualCamera>();
        // The back distance is negated, so a positive value places the camera behind the target:
        // height 6 and back 9 give an offset of (0, 6, -9).
        vcam->followOffset = {0, NumberField(p, "height", 6), -NumberField(p, "back", 9)};
        vcam->fieldOfView = NumberField(p, "fieldOfView", 55);
        vcam->priority = 20;
        return go;
      },
      {{{"height", Kind::Number, -50, 50}, {"back", Kind::Number, -50, 50}, {"fieldOfView", Kind::Number, 10, 120}, {"follow", Kind::Template}},
       [](GameObject* self, const std::string&, GameObject* target) {
         auto* vcam = self->GetComponent<VirtualCamera>();
         vcam->follow = target->transform();
         vcam->lookAt = target->transform();
       }});
}

}  // namespace

void RegisterShowcasePieces() {
  // The process's registries, filled once before runs use them and not changed after.
  static std::once_flag once;
  std::call_once(once, [] {
    RegisterRoad();
    RegisterBulletStream();
    RegisterReceiver();
    RegisterTrackFollower();
    RegisterRig();
    RegisterFollowCamera();
  });
}

}  // namespace content
