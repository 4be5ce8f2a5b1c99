#pragma once
// The physics step: body movement, the broad phase (sort and sweep), contact pairs kept from one
// step to the next, the solid-contact response and message delivery. Internal to engine/physics;
// game code goes through Physics, Collider and Rigidbody.

#include <cstdint>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/Narrowphase.h"

namespace engine {

class Rigidbody;
class World;

class PhysicsStep {
 public:
  /// Puts the step into the current World's physics hook unless something already fills it.
  static void Install();
  static PhysicsStep& Instance();

  void Run(float step);

  // Switches (Physics::IgnoreLayerCollision, Physics::SetGravity); back to defaults when the
  // World they were changed in shuts down.
  uint32_t collidesWith[Physics::LayerCount];
  Vector3 gravity{0, -9.81f, 0};
  void BindWorld();

  /// Bumped whenever a body is made or deleted, so colliders look their body up again.
  static inline uint64_t bodyVersion = 1;

 private:
  PhysicsStep();
  void Reset();
  void Integrate(float step);
  void Gather();
  void Sweep();
  void Consider(uint32_t k, uint32_t m);
  void Respond();
  void Compare();
  void Dispatch();
  void Prune();
  Rigidbody* FindBody(const GameObject* go) const;
  void RebuildBodyMap();

  // Per collider, in registry order; the shapes and boxes sit in arrays of their own so that the
  // sweep reads them densely.
  struct Proxy {
    Collider* collider;
    Rigidbody* body;  // attached body, or nullptr
    ObjectHandle handle;
    ObjectHandle bodyHandle;
    uint32_t layer;
    bool trigger;
    bool dynamic;
  };
  // Per collider, in sweep order: everything the pair filter reads.
  struct SortedBox {
    float lo, hi;  // along the sweep axis
    float lo1, hi1, lo2, hi2;
    const Rigidbody* body;
    uint32_t proxy;
    uint32_t handleIndex;
    uint8_t layer;
    bool trigger;
    bool dynamic;
  };
  struct Pair {
    uint64_t key;  // handle indices of the two colliders, lower first
    uint32_t genA, genB;
    bool trigger;
    // This step only (pairs kept for the next step read just the fields above).
    uint32_t proxyA, proxyB;
    narrowphase::Contact contact;
    Vector3 velocityA, velocityB;  // the bodies' velocities before the response
  };
  enum class EventKind : uint8_t { TriggerEnter, TriggerStay, TriggerExit, CollisionEnter };
  struct Event {
    EventKind kind;
    ObjectHandle a, b;          // the colliders
    ObjectHandle bodyA, bodyB;  // their bodies (may be empty)
    Vector3 point, normal;      // normal from b towards a
    Vector3 velocityA, velocityB;
  };

  void Began(const Pair& p);
  void Ended(const Pair& p);
  void Deliver(const Event& e, bool firstSide);
  bool BothActive(Collider* self, Collider* other);

  std::vector<Proxy> proxies_;
  std::vector<ColliderShape> shapes_;
  std::vector<Bounds> boxes_;
  std::vector<SortedBox> sorted_;
  std::vector<ColliderShape> sortedShapes_;
  std::vector<Pair> pairs_;     // found this step
  std::vector<Pair> previous_;  // found by the last step, sorted by key
  std::vector<Event> events_;
  std::vector<std::pair<Behaviour*, ObjectHandle>> receivers_;
  // Radix sort buffers.
  std::vector<uint64_t> keys_, keysTmp_;
  std::vector<uint32_t> order_, orderTmp_;
  std::vector<Pair> pairsTmp_;
  // Body of each object that has one: open addressing, rebuilt when bodyVersion moves.
  std::vector<std::pair<const GameObject*, Rigidbody*>> bodyMap_;
  uint64_t bodyMapVersion_ = 0;
  uint64_t step_ = 0;
  int axis_ = 0;
  bool running_ = false;
  // Handlers run so far; lets delivery skip re-checking sides that nothing can have changed.
  uint64_t handlerCalls_ = 0, dispatchStartCalls_ = 0, checkedAt_ = 0;
  bool checkedOk_ = false;
  World* boundWorld_ = nullptr;
};

}  // namespace engine
