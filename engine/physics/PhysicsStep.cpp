#include "engine/physics/PhysicsStep.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"

namespace engine {
namespace {

// Solid pairs count as touching a little before they overlap, so a body resting on the ground
// stays in one contact instead of entering it again every other step.
constexpr float kContactSkin = 0.01f;

uint32_t SortableBits(float f) {
  uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return (u & 0x80000000u) ? ~u : u | 0x80000000u;
}

// Least significant digit first, 11 bits a pass, over the low `keyBits` bits; passes where every
// key has the same digit are skipped.
void RadixSort(std::vector<uint64_t>& keys, std::vector<uint32_t>& values, std::vector<uint64_t>& keysTmp,
               std::vector<uint32_t>& valuesTmp, int keyBits) {
  constexpr int kBits = 11, kRadix = 1 << kBits, kMaxPasses = 6;
  const int kPasses = (keyBits + kBits - 1) / kBits;
  const size_t n = keys.size();
  if (n < 2) return;
  keysTmp.resize(n);
  valuesTmp.resize(n);
  static uint32_t hist[kMaxPasses][kRadix];
  std::memset(hist, 0, sizeof(hist[0]) * static_cast<size_t>(kPasses));
  for (const uint64_t k : keys)
    for (int p = 0; p < kPasses; ++p) ++hist[p][(k >> (p * kBits)) & (kRadix - 1)];
  for (int p = 0; p < kPasses; ++p) {
    uint32_t* h = hist[p];
    if (h[(keys[0] >> (p * kBits)) & (kRadix - 1)] == n) continue;
    uint32_t sum = 0;
    for (int d = 0; d < kRadix; ++d) {
      const uint32_t c = h[d];
      h[d] = sum;
      sum += c;
    }
    for (size_t i = 0; i < n; ++i) {
      const uint32_t at = h[(keys[i] >> (p * kBits)) & (kRadix - 1)]++;
      keysTmp[at] = keys[i];
      valuesTmp[at] = values[i];
    }
    keys.swap(keysTmp);
    values.swap(valuesTmp);
  }
}

Collider* ResolveCollider(ObjectHandle h) { return static_cast<Collider*>(ObjectTable::Resolve(h)); }
Rigidbody* ResolveBody(ObjectHandle h) { return static_cast<Rigidbody*>(ObjectTable::Resolve(h)); }

uint64_t PairKey(ObjectHandle a, ObjectHandle b) { return (static_cast<uint64_t>(a.index) << 32) | b.index; }

}  // namespace

PhysicsStep::PhysicsStep() { Reset(); }

PhysicsStep& PhysicsStep::Instance() {
  static PhysicsStep instance;
  return instance;
}

void PhysicsStep::Reset() {
  std::fill(std::begin(collidesWith), std::end(collidesWith), 0xFFFFFFFFu);
  gravity = {0, -9.81f, 0};
  previous_.clear();
}

void PhysicsStep::BindWorld() {
  if (!World::HasCurrent()) return;
  World& world = World::Current();
  if (boundWorld_ == &world) return;
  boundWorld_ = &world;
  world.AddQuitHook([] {
    PhysicsStep& s = Instance();
    s.Reset();
    s.boundWorld_ = nullptr;
  });
}

void PhysicsStep::Install() {
  if (!World::HasCurrent()) return;
  Instance().BindWorld();
  FrameHooks& hooks = World::Current().Hooks();
  if (!hooks.physicsStep) hooks.physicsStep = [] { Physics::Simulate(World::Current().GetTime().fixedDeltaTime); };
}

// ---------------------------------------------------------------------------------------------
// The step.

void PhysicsStep::Run(float step) {
  if (running_) return;
  running_ = true;
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{running_};
  BindWorld();
  ++step_;
  Integrate(step);
  Gather();
  Sweep();
  Respond();
  Compare();
  Dispatch();
  Prune();
}

void PhysicsStep::Integrate(float step) {
  for (Rigidbody* rb : Rigidbody::All()) {
    const Vector3 pushed = rb->pendingAcceleration_;
    rb->pendingAcceleration_ = {0, 0, 0};
    GameObject* go = rb->gameObject();
    if (rb->isKinematic || rb->IsDestroying() || !go || !go->ActiveInHierarchy()) continue;
    Vector3 v = rb->velocity + ((rb->useGravity ? gravity : Vector3(0)) + pushed) * step;
    if (rb->drag > 0) v *= std::max(0.0f, 1.0f - rb->drag * step);
    rb->velocity = v;
    if (v.x != 0 || v.y != 0 || v.z != 0) {
      Transform* t = go->transform();
      t->SetPosition(t->Position() + v * step);
    }
  }
}

void PhysicsStep::RebuildBodyMap() {
  bodyMapVersion_ = bodyVersion;
  const auto& bodies = Rigidbody::All();
  size_t cap = 16;
  while (cap < bodies.size() * 2) cap *= 2;
  bodyMap_.assign(cap, {nullptr, nullptr});
  for (Rigidbody* rb : bodies) {
    const GameObject* go = rb->gameObject();
    if (!go) continue;
    size_t i = (reinterpret_cast<uintptr_t>(go) >> 4) * 0x9E3779B97F4A7C15ull & (cap - 1);
    while (bodyMap_[i].first && bodyMap_[i].first != go) i = (i + 1) & (cap - 1);
    if (!bodyMap_[i].first) bodyMap_[i] = {go, rb};
  }
}

Rigidbody* PhysicsStep::FindBody(const GameObject* go) const {
  const size_t mask = bodyMap_.size() - 1;
  for (size_t i = (reinterpret_cast<uintptr_t>(go) >> 4) * 0x9E3779B97F4A7C15ull & mask;; i = (i + 1) & mask) {
    if (bodyMap_[i].first == go) return bodyMap_[i].second;
    if (!bodyMap_[i].first) return nullptr;
  }
}

void PhysicsStep::Gather() {
  if (bodyMapVersion_ != bodyVersion) RebuildBodyMap();
  proxies_.clear();
  shapes_.clear();
  boxes_.clear();
  for (Collider* c : Collider::All()) {
    GameObject* go = c->gameObject();
    if (!c->enabled || c->IsDestroying() || !go || !go->ActiveInHierarchy()) continue;
    if (c->bodyVersion_ != bodyVersion) {
      c->ownBody_ = FindBody(go);
      c->bodyVersion_ = bodyVersion;
    }
    // One walk up the hierarchy: a parent marked for destruction takes the collider with it, and
    // without a body of its own the collider moves with the nearest parent's.
    Rigidbody* body = c->ownBody_;
    bool dying = false;
    for (const Transform* t = go->transform(); t; t = t->Parent()) {
      const GameObject* g = t->gameObject();
      if (g->IsDestroying()) {
        dying = true;
        break;
      }
      if (!body && g != go) body = FindBody(g);
    }
    if (dying) continue;
    if (body && body->IsDestroying()) body = nullptr;
    c->seenStep_ = step_;
    c->proxy_ = static_cast<uint32_t>(proxies_.size());
    Proxy& p = proxies_.emplace_back();
    p.collider = c;
    p.body = body;
    p.handle = c->Handle();
    p.bodyHandle = body ? body->Handle() : ObjectHandle{};
    ColliderShape& shape = shapes_.emplace_back();
    c->WorldShape(shape);
    Bounds& box = boxes_.emplace_back(narrowphase::ShapeBounds(shape));
    box.min -= Vector3(kContactSkin * 0.5f);
    box.max += Vector3(kContactSkin * 0.5f);
    p.layer = static_cast<uint32_t>(go->Layer()) & 31u;
    p.trigger = c->isTrigger;
    p.dynamic = body && !body->isKinematic;
  }
}

void PhysicsStep::Sweep() {
  pairs_.clear();
  const size_t n = proxies_.size();
  if (n < 2) return;
  // Sweep along the axis where the boxes spread most: a track runs along one axis, a board lies
  // on two; on the others most boxes overlap and the sweep would pair nearly everything.
  Vector3 sum(0), sum2(0);
  for (const Bounds& box : boxes_) {
    const Vector3 c = (box.min + box.max) * 0.5f;
    sum += c;
    sum2 += c * c;
  }
  const Vector3 var = sum2 - sum * sum / static_cast<float>(n);
  axis_ = var.y > var.x ? 1 : 0;
  if (var.z > var[axis_]) axis_ = 2;
  const int a1 = (axis_ + 1) % 3, a2 = (axis_ + 2) % 3;

  keys_.resize(n);
  order_.resize(n);
  for (size_t i = 0; i < n; ++i) {
    keys_[i] = SortableBits(boxes_[i].min[axis_]);
    order_[i] = static_cast<uint32_t>(i);
  }
  RadixSort(keys_, order_, keysTmp_, orderTmp_, 32);
  sorted_.resize(n);
  sortedShapes_.resize(n);
  for (size_t k = 0; k < n; ++k) {
    const uint32_t i = order_[k];
    const Proxy& p = proxies_[i];
    const Bounds& b = boxes_[i];
    sorted_[k] = {b.min[axis_], b.max[axis_], b.min[a1], b.max[a1], b.min[a2], b.max[a2], p.body, i, p.handle.index,
                  static_cast<uint8_t>(p.layer), p.trigger, p.dynamic};
    sortedShapes_[k] = shapes_[i];
  }
  for (size_t k = 0; k < n; ++k) {
    const SortedBox& s = sorted_[k];
    for (size_t m = k + 1; m < n && sorted_[m].lo <= s.hi; ++m) {
      const SortedBox& o = sorted_[m];
      // Same body (null for two static colliders): never a pair. One branch for all five tests,
      // mostly not taken; separate ones would each guess wrong half the time.
      const bool overlap = (o.body != s.body) & (o.lo1 <= s.hi1) & (o.hi1 >= s.lo1) & (o.lo2 <= s.hi2) & (o.hi2 >= s.lo2);
      if (overlap) Consider(static_cast<uint32_t>(k), static_cast<uint32_t>(m));
    }
  }
  // Pairs in handle order, as the previous step's list is kept.
  const size_t pn = pairs_.size();
  keys_.resize(pn);
  order_.resize(pn);
  for (size_t i = 0; i < pn; ++i) {
    keys_[i] = pairs_[i].key;
    order_[i] = static_cast<uint32_t>(i);
  }
  RadixSort(keys_, order_, keysTmp_, orderTmp_, 64);
  pairsTmp_.resize(pn);
  for (size_t i = 0; i < pn; ++i) pairsTmp_[i] = pairs_[order_[i]];
  pairs_.swap(pairsTmp_);
}

void PhysicsStep::Consider(uint32_t k, uint32_t m) {
  const SortedBox& a = sorted_[k];
  const SortedBox& b = sorted_[m];
  if (!(collidesWith[a.layer] & (1u << b.layer))) return;
  const bool trigger = a.trigger || b.trigger;
  // Solid contacts need something that physics moves; triggers only need a body on one side.
  if (!trigger && !a.dynamic && !b.dynamic) return;
  const bool aFirst = a.handleIndex < b.handleIndex;
  narrowphase::Contact contact;
  if (!narrowphase::Collide(sortedShapes_[aFirst ? k : m], sortedShapes_[aFirst ? m : k], trigger ? 0.0f : kContactSkin,
                            contact))
    return;
  const Proxy& first = proxies_[aFirst ? a.proxy : b.proxy];
  const Proxy& second = proxies_[aFirst ? b.proxy : a.proxy];
  pairs_.push_back({PairKey(first.handle, second.handle), first.handle.generation, second.handle.generation, trigger,
                    aFirst ? a.proxy : b.proxy, aFirst ? b.proxy : a.proxy, contact,
                    first.body ? first.body->velocity : Vector3(0), second.body ? second.body->velocity : Vector3(0)});
}

void PhysicsStep::Respond() {
  // Dynamic bodies leave what they went into and lose the velocity into it; against another
  // dynamic body the push and the velocity change are shared by inverse mass.
  for (Pair& p : pairs_) {
    if (p.trigger || p.contact.separation >= 0) continue;
    Rigidbody* ba = proxies_[p.proxyA].dynamic ? proxies_[p.proxyA].body : nullptr;
    Rigidbody* bb = proxies_[p.proxyB].dynamic ? proxies_[p.proxyB].body : nullptr;
    const float ia = ba ? ba->InverseMass() : 0, ib = bb ? bb->InverseMass() : 0;
    const float total = ia + ib;
    if (total <= 0) continue;
    const Vector3 n = p.contact.normal;
    const float depth = -p.contact.separation;
    const Vector3 va = proxies_[p.proxyA].body ? proxies_[p.proxyA].body->velocity : Vector3(0);
    const Vector3 vb = proxies_[p.proxyB].body ? proxies_[p.proxyB].body->velocity : Vector3(0);
    const float closing = glm::dot(va - vb, n);
    const float impulse = closing < 0 ? -closing / total : 0;
    if (ba) {
      Transform* t = ba->transform();
      t->SetPosition(t->Position() + n * (depth * ia / total));
      ba->velocity += n * (impulse * ia);
    }
    if (bb) {
      Transform* t = bb->transform();
      t->SetPosition(t->Position() - n * (depth * ib / total));
      bb->velocity -= n * (impulse * ib);
    }
  }
}

void PhysicsStep::Began(const Pair& p) {
  const Proxy& a = proxies_[p.proxyA];
  const Proxy& b = proxies_[p.proxyB];
  Event& e = events_.emplace_back();
  e.kind = p.trigger ? EventKind::TriggerEnter : EventKind::CollisionEnter;
  e.a = a.handle;
  e.b = b.handle;
  e.bodyA = a.bodyHandle;
  e.bodyB = b.bodyHandle;
  e.point = p.contact.point;
  e.normal = p.contact.normal;
  e.velocityA = p.velocityA;
  e.velocityB = p.velocityB;
}

void PhysicsStep::Ended(const Pair& p) {
  if (!p.trigger) return;
  const ObjectHandle ha{static_cast<uint32_t>(p.key >> 32), p.genA};
  const ObjectHandle hb{static_cast<uint32_t>(p.key & 0xFFFFFFFFu), p.genB};
  Collider* a = ResolveCollider(ha);
  Collider* b = ResolveCollider(hb);
  // Both still there and active this step: they moved apart. Otherwise one was switched off,
  // deactivated or destroyed, which ends the pair without a message.
  if (!a || !b || a->seenStep_ != step_ || b->seenStep_ != step_) return;
  Event& e = events_.emplace_back();
  e.kind = EventKind::TriggerExit;
  e.a = ha;
  e.b = hb;
  // The bodies as this step found them (a pair may end because a body went away).
  e.bodyA = proxies_[a->proxy_].bodyHandle;
  e.bodyB = proxies_[b->proxy_].bodyHandle;
}

void PhysicsStep::Compare() {
  events_.clear();
  size_t i = 0, j = 0;
  const size_t np = previous_.size(), nc = pairs_.size();
  while (i < np || j < nc) {
    if (j == nc || (i < np && previous_[i].key < pairs_[j].key)) {
      Ended(previous_[i++]);
    } else if (i == np || pairs_[j].key < previous_[i].key) {
      Began(pairs_[j++]);
    } else {
      const Pair& was = previous_[i++];
      const Pair& now = pairs_[j++];
      if (was.genA != now.genA || was.genB != now.genB || was.trigger != now.trigger) {
        Ended(was);
        Began(now);
      } else if (now.trigger) {
        Event& e = events_.emplace_back();
        e.kind = EventKind::TriggerStay;
        e.a = proxies_[now.proxyA].handle;
        e.b = proxies_[now.proxyB].handle;
        e.bodyA = proxies_[now.proxyA].bodyHandle;
        e.bodyB = proxies_[now.proxyB].bodyHandle;
      }
    }
  }
  previous_.swap(pairs_);
}

void PhysicsStep::Dispatch() {
  dispatchStartCalls_ = handlerCalls_;
  for (const Event& e : events_) {
    checkedAt_ = ~uint64_t{0};
    Deliver(e, true);
    Deliver(e, false);
  }
}

bool PhysicsStep::BothActive(Collider* self, Collider* other) {
  // Only a handler can switch things off: while none has run since the last look, it still holds.
  if (checkedAt_ != handlerCalls_) {
    checkedAt_ = handlerCalls_;
    checkedOk_ = self && other && self->IsActive() && other->IsActive();
  }
  return checkedOk_;
}

void PhysicsStep::Deliver(const Event& e, bool firstSide) {
  const ObjectHandle selfHandle = firstSide ? e.a : e.b;
  const ObjectHandle otherHandle = firstSide ? e.b : e.a;
  Collider* self = ResolveCollider(selfHandle);
  Collider* other = ResolveCollider(otherHandle);
  // An earlier message of this step may have switched either side off.
  if (!self || !other || !BothActive(self, other)) return;

  Collision collision;
  const ObjectHandle otherBody = firstSide ? e.bodyB : e.bodyA;
  if (e.kind == EventKind::CollisionEnter) {
    collision.point = e.point;
    collision.normal = firstSide ? e.normal : -e.normal;
    collision.relativeVelocity = firstSide ? e.velocityB - e.velocityA : e.velocityA - e.velocityB;
  }
  const char* hook = e.kind == EventKind::TriggerEnter  ? "OnTriggerEnter"
                     : e.kind == EventKind::TriggerStay ? "OnTriggerStay"
                     : e.kind == EventKind::TriggerExit ? "OnTriggerExit"
                                                        : "OnCollisionEnter";

  // The collider's own object, then the object of its body when that is a parent.
  Rigidbody* selfBody = ResolveBody(firstSide ? e.bodyA : e.bodyB);
  for (int target = 0; target < 2; ++target) {
    GameObject* go = nullptr;
    PhysicsReceivers* cache = nullptr;
    if (target == 0) {
      go = self->gameObject();
      cache = &self->receivers_;
    } else {
      if (!selfBody || !ObjectTable::Resolve(selfHandle) || !ObjectTable::Resolve(otherHandle) ||
          !BothActive(self, other))
        return;
      go = selfBody->gameObject();
      if (!go || go == self->gameObject()) return;
      cache = &selfBody->receivers_;
    }
    cache->Refresh(*go);
    receivers_.clear();
    for (size_t k = 0; k < cache->behaviours.size(); ++k) receivers_.emplace_back(cache->behaviours[k], cache->handles[k]);
    const ObjectHandle goHandle = go->Handle();
    for (const auto& [b, h] : receivers_) {
      // Handlers may destroy or deactivate anything, this object and the other collider included.
      if (!ObjectTable::Resolve(goHandle) || !go->ActiveInHierarchy() || go->IsDestroying()) break;
      if (!ObjectTable::Resolve(otherHandle)) return;
      if (!ObjectTable::Resolve(h) || b->IsDestroying()) continue;
      ++handlerCalls_;
      switch (e.kind) {
        case EventKind::TriggerEnter: World::Guard(b, hook, [&, b = b] { b->OnTriggerEnter(other); }); break;
        case EventKind::TriggerStay: World::Guard(b, hook, [&, b = b] { b->OnTriggerStay(other); }); break;
        case EventKind::TriggerExit: World::Guard(b, hook, [&, b = b] { b->OnTriggerExit(other); }); break;
        case EventKind::CollisionEnter:
          collision.collider = other;
          collision.gameObject = other->gameObject();
          collision.transform = other->transform();
          collision.rigidbody = ResolveBody(otherBody);
          World::Guard(b, hook, [&, b = b] { b->OnCollisionEnter(collision); });
          break;
      }
    }
  }
}

void PhysicsStep::Prune() {
  if (handlerCalls_ == dispatchStartCalls_) return;  // no handler ran: nothing was switched off
  // A pair whose collider a handler switched off must not carry on as a stay if it comes back
  // before the next step: that is a new contact.
  // A parent marked for destruction is not looked for: that cannot be undone, and the next step
  // drops the pair anyway.
  auto off = [](ObjectHandle h) {
    const Collider* c = ResolveCollider(h);
    if (!c || !c->enabled || c->IsDestroying()) return true;
    const GameObject* go = c->gameObject();
    return !go->ActiveInHierarchy() || go->IsDestroying();
  };
  std::erase_if(previous_, [&off](const Pair& p) {
    return off({static_cast<uint32_t>(p.key >> 32), p.genA}) || off({static_cast<uint32_t>(p.key & 0xFFFFFFFFu), p.genB});
  });
}

// ---------------------------------------------------------------------------------------------
// Switches.

void Physics::Simulate(float step) { PhysicsStep::Instance().Run(step); }

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
  if (a < 0 || a >= LayerCount || b < 0 || b >= LayerCount) {
    Log::Error("IgnoreLayerCollision: layers must be between 0 and 31 (got " + std::to_string(a) + " and " +
               std::to_string(b) + ").");
    return;
  }
  PhysicsStep& s = PhysicsStep::Instance();
  s.BindWorld();
  const uint32_t ba = 1u << a, bb = 1u << b;
  if (ignore) {
    s.collidesWith[a] &= ~bb;
    s.collidesWith[b] &= ~ba;
  } else {
    s.collidesWith[a] |= bb;
    s.collidesWith[b] |= ba;
  }
}

bool Physics::GetIgnoreLayerCollision(int a, int b) {
  if (a < 0 || a >= LayerCount || b < 0 || b >= LayerCount) return false;
  return !(PhysicsStep::Instance().collidesWith[a] & (1u << b));
}

Vector3 Physics::Gravity() { return PhysicsStep::Instance().gravity; }

void Physics::SetGravity(const Vector3& g) {
  PhysicsStep& s = PhysicsStep::Instance();
  s.BindWorld();
  s.gravity = g;
}

}  // namespace engine
