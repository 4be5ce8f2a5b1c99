#pragma once
// Everything physics keeps for one run: the colliders and bodies, the switches (layer matrix,
// gravity, automatic simulation), the creation serials, and the buffers of the contact step. Two
// runs on two threads each have their own; nothing here is shared between them.
//
// The step (Step for the frame's fixed step, Simulate to step by hand):
//  1. integrate dynamic bodies (gravity, forces, drag, per-axis freezes); there is no contact
//     response: nothing is pushed apart, bodies exist so that messages fire and debris falls;
//  2. gather every active, enabled collider with a finite pose (a non-finite one is skipped with
//     one log line) into compact arrays; a static collider (no body) whose layer meets no layer a
//     body's collider is on this step cannot pair and is left out, unless it was in a pair at the
//     last step (its exit is still due). A collider's world shape and the body above it are
//     kept from step to step while its transform's WorldVersion, its shape settings and the
//     mapped bodies stay as they were. The gathered list itself is kept from the last step while
//     the object table has heard of no change, no body has been mapped and the layer matrix
//     stands: then only each collider's pose, settings, layer, trigger flag, body and kinematic
//     flag are looked at (any of the last four changed, or a pose turned non-finite, and the list
//     is gathered again from the start);
//  3. find pairs closer than the contact offset with a uniform grid rebuilt every step;
//  4. compare with the previous step's pairs and dispatch: trigger enters, trigger stays,
//     collision enters, then trigger exits; each group in order of the creation serials of the
//     pair's first and second collider; within a pair the side created first hears first.
//
// Dispatch rules:
//  - Before a pair is dispatched it is skipped if either collider is disabled, either object is
//    inactive in the hierarchy, or either is marked for destruction (earlier handlers count).
//  - Once a pair has started, its second side still hears it unless the second side's own object
//    has been deactivated or is gone; the first side switching itself off does not cancel it.
//  - Each side: every behaviour on the collider's own object, enabled or not, in component order;
//    then the same on the object of the collider's body when that is another object.
//  - A collider switched off while in contact is forgotten without an exit; switched back on while
//    still overlapping it enters again at the next step.

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/ContactGrid.h"
#include "engine/physics/Narrowphase.h"

namespace engine {

class Rigidbody;
class World;

class PhysicsWorld {
 public:
  PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  /// The physics of the run on this thread: the one made current with SetCurrent, else the
  /// current run's own (the runtime steps it).
  static PhysicsWorld& Current();
  /// Makes `world` current on this thread (nullptr: back to the run's own).
  static void SetCurrent(PhysicsWorld* world);

  /// The frame's fixed step: does nothing while automatic simulation is off.
  void Step(float step);
  /// One step now, whatever the automatic switch says. A call from inside a message is ignored.
  void Simulate(float step);

  /// Back to a fresh run: switches to their defaults, serials from the start, no remembered pairs.
  void ResetRun();
  /// Steps simulated so far.
  uint64_t StepCount() const { return step_; }

  /// Hears every pair about to be delivered (tools that trace a run); `hook` is the message's
  /// name ("OnTriggerEnter", ...). Set it to null to stop; the caller keeps it alive meanwhile.
  class ContactObserver {
   public:
    virtual ~ContactObserver() = default;
    virtual void OnContact(const char* hook, const Collider& first, const Collider& second) = 0;
  };
  void SetContactObserver(ContactObserver* observer) { observer_ = observer; }

  // Switches.
  bool AutoSimulation() const { return autoSimulation_; }
  void SetAutoSimulation(bool on) { autoSimulation_ = on; }
  Vector3 Gravity() const { return gravity_; }
  void SetGravity(const Vector3& g) { gravity_ = g; }
  bool LayersCollide(int a, int b) const { return (collidesWith_[a & 31] >> (b & 31)) & 1u; }
  void SetLayersCollide(int a, int b, bool collide);

  // Queries.
  std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance, uint32_t layerMask, bool hitTriggers) const;
  /// Every hit, nearest first, into `out` (cleared first).
  void RaycastAll(const Ray& ray, float maxDistance, uint32_t layerMask, bool hitTriggers,
                  std::vector<RaycastHit>& out) const;


  /// What the last step gathered of one collider: its serial, its body's serial (0: static),
  /// layer, ContactGrid flags and box. In gathering order (tools and tests).
  struct Gathered {
    uint32_t serial, body;
    uint8_t layer, flags;
    Bounds box;
  };
  void LastGathered(std::vector<Gathered>& out) const;

  const std::vector<Collider*>& Colliders() const { return colliders_; }
  const std::vector<Rigidbody*>& Bodies() const { return bodies_; }

  // Membership (constructors and destructors of Collider and Rigidbody).
  void Add(Collider* c);
  void Remove(Collider* c);
  void Add(Rigidbody* rb);
  void Remove(Rigidbody* rb);
  /// Lets contacts find `rb` by its object (its Awake, once the object is known).
  void MapBody(Rigidbody* rb);

 private:
  void Integrate(float step);
  void Gather();
  /// Brings the last step's list up to date without gathering again; false when it cannot be
  /// (something the list was gathered under has changed), leaving it to be gathered again.
  bool KeepGathered();
  void GatherAll();
  /// The nearest body on a parent of the collider's object (its own is not looked at), or nullptr.
  Rigidbody* ParentBody(Collider* c, const GameObject* go);
  /// Enters a gathered collider (its world shape, proxy and grid item) for this step; false for a
  /// non-finite pose, which leaves it out.
  bool AddProxy(Collider* c, GameObject* go, Rigidbody* body, int layer);
  void FindPairs();
  /// Whether the last step had the pair `key` as a solid pair.
  bool WasSolid(uint64_t key) const;
  void SortPairs();
  void Compare();
  void Dispatch();
  void Prune();
  Rigidbody* FindBody(const GameObject* go) const;
  void InsertBody(const GameObject* go, Rigidbody* rb);
  void UnmapBody(Rigidbody* rb);

  // Per collider gathered this step.
  struct Proxy {
    Collider* collider;
    GameObject* object;
    Rigidbody* body;  // attached body, or nullptr
    ObjectHandle handle, objectHandle, bodyHandle;
    uint32_t serial;
    uint32_t componentsVersion;  // of its object when gathered
    uint32_t shapeRevision;      // of its collider's shape cache when its box was copied
    bool dynamic;
    bool rooted;        // its object had no parent when gathered
    bool bodyOnParent;  // its body sits on a parent object, which hears its messages too
  };
  struct Pair {
    uint64_t key;  // serials of the two colliders, lower (created first) in the high half
    uint32_t proxyA, proxyB;
    uint32_t solid;  // into solids_, for a solid pair that began this step; else kNoSolid
    ObjectHandle a, b;
    bool trigger;
  };
  struct Solid {  // what a collision enter reports, for pairs of solid colliders
    narrowphase::Contact contact;
    Vector3 velocityA, velocityB;
  };
  enum class EventKind : uint8_t { TriggerEnter, TriggerStay, CollisionEnter, TriggerExit };
  struct Event {
    EventKind kind;
    uint32_t pair;            // into pairs_ (or previous_ for an exit)
    uint32_t proxyA, proxyB;  // the sides in this step, created first first
  };

  static constexpr uint32_t kNoProxy = 0xFFFFFFFFu;
  static constexpr uint32_t kNoSolid = 0xFFFFFFFFu;
  /// The proxy this step made for the collider `h`, or kNoProxy.
  uint32_t ProxyOf(ObjectHandle h) const;
  bool SideLive(uint32_t proxy);
  void DeliverPair(const Event& e);
  void DeliverSide(EventKind kind, const Proxy& self, const Proxy& other, const Solid* solid, bool firstSide);
  void DeliverTo(GameObject* go, ObjectHandle goHandle, uint32_t componentsVersion, PhysicsReceivers& cache,
                 EventKind kind, const Proxy& other, Collision* collision);

  // Run state.
  std::vector<Collider*> colliders_;
  std::vector<Rigidbody*> bodies_;
  uint32_t nextSerial_ = 1;
  uint64_t bodyAdded_ = 1;  // moves whenever a body is mapped
  uint32_t collidesWith_[Physics::LayerCount];
  Vector3 gravity_{0, -9.81f, 0};
  bool autoSimulation_ = true;

  // Step buffers, kept between steps so a warm step allocates nothing.
  std::vector<Proxy> proxies_;
  // Each proxy's world shape, in its collider's cache: nothing between the gathering and the pair
  // tests can destroy a collider or move its shape.
  std::vector<const ColliderShape*> shapes_;
  std::vector<ContactGrid::Item> items_;
  struct Deferred {
    Collider* collider;
    GameObject* object;
  };
  std::vector<Deferred> deferred_;  // statics seen this step, entered once the bodies' layers are known
  uint32_t bodyLayers_ = 0;         // layers of this step's colliders that belong to a body
  // What the gathered list was made under, for KeepGathered. It can be kept only while it holds no
  // static kept for its exit alone and no collider was left out for a non-finite pose (both are
  // decided again at every step).
  bool keepable_ = false;
  uint64_t gatheredBodies_ = 0;  // bodyAdded_ then
  uint64_t layersVersion_ = 0;   // moves with every change of the layer matrix
  uint64_t gatheredLayers_ = 0;  // layersVersion_ then
  struct LeftOut {  // a static left out for its layer: it comes in with a new layer or a body above
    Collider* collider;
    GameObject* object;
    int layer;
  };
  std::vector<LeftOut> leftOut_;
  ContactGrid::Kept gridKept_ = ContactGrid::Kept::Nothing;  // what this step's items keep of the last's
  ContactGrid grid_;
  std::vector<ContactGrid::Candidate> candidates_;
  std::vector<Pair> pairs_, pairsTmp_, previous_;
  std::vector<Solid> solids_;  // this step's solid pairs
  std::vector<uint64_t> keys_, keysTmp_;
  std::vector<uint32_t> order_, orderTmp_;
  std::vector<Event> events_[4];
  std::vector<std::pair<Behaviour*, ObjectHandle>> receivers_;
  std::vector<uint32_t> proxyOfSlot_;  // by object-table slot: 1 + the proxy of this step, or 0
  std::vector<uint64_t> liveAt_;  // per proxy: ObjectTable::Changes() when last found live
  uint64_t verifiedAt_ = 0;   // ObjectTable::Changes() when the pair being sent was last checked
  uint64_t gatheredAt_ = 0;   // ObjectTable::Changes() when this step's proxies were gathered
  // Body of each object that has one (open addressing, kept up to date as bodies come and go).
  std::vector<std::pair<const GameObject*, Rigidbody*>> bodyMap_;
  size_t bodyMapCount_ = 0;
  uint64_t step_ = 0;
  ContactObserver* observer_ = nullptr;
  bool running_ = false;
};

}  // namespace engine
