#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/RunState.h"
#include "engine/core/World.h"
#include "engine/physics/InsertionSort.h"
#include "engine/physics/Rigidbody.h"

namespace engine {
namespace {

// Shapes at most this far apart are in contact (neighbours one unit apart on a one-unit grid
// touch); the same for triggers and solid pairs.
constexpr float kContactOffset = 0.01f;

// A shape's box as the broad phase sees it: grown by half the offset on each side, so boxes of
// shapes within the offset overlap.
Bounds ContactBox(const Bounds& shapeBox) {
  Bounds box = shapeBox;
  box.min -= Vector3(kContactOffset * 0.5f);
  box.max += Vector3(kContactOffset * 0.5f);
  return box;
}

// Stable, so pairs with equal keys keep the order they were found in. A step's pairs are few
// (dozens), and a radix sort's tables cost more to clear than such a list costs to sort by
// insertion; larger lists take the radix sort: least significant digit first, 11 bits a pass,
// counting only the passes where the keys' digits differ.
void RadixSort(std::vector<uint64_t>& keys, std::vector<uint32_t>& values, std::vector<uint64_t>& keysTmp,
               std::vector<uint32_t>& valuesTmp) {
  constexpr int kBits = 11, kRadix = 1 << kBits, kPasses = 6;
  constexpr size_t kInsertionLimit = 96;
  const size_t n = keys.size();
  if (n < 2) return;
  if (n <= kInsertionLimit) {
    InsertionSort(keys.data(), values.data(), n);
    return;
  }
  uint64_t anyBit = 0, everyBit = ~uint64_t{0};
  for (const uint64_t k : keys) anyBit |= k, everyBit &= k;
  const uint64_t differ = anyBit ^ everyBit;
  keysTmp.resize(n);
  valuesTmp.resize(n);
  uint32_t hist[kRadix];
  for (int p = 0; p < kPasses; ++p) {
    const int shift = p * kBits;
    if (((differ >> shift) & (kRadix - 1)) == 0) continue;
    std::fill(std::begin(hist), std::end(hist), 0u);
    for (const uint64_t k : keys) ++hist[(k >> shift) & (kRadix - 1)];
    uint32_t sum = 0;
    for (int d = 0; d < kRadix; ++d) {
      const uint32_t c = hist[d];
      hist[d] = sum;
      sum += c;
    }
    for (size_t i = 0; i < n; ++i) {
      const uint32_t at = hist[(keys[i] >> shift) & (kRadix - 1)]++;
      keysTmp[at] = keys[i];
      valuesTmp[at] = values[i];
    }
    keys.swap(keysTmp);
    values.swap(valuesTmp);
  }
}

Collider* ResolveCollider(ObjectHandle h) { return static_cast<Collider*>(ObjectTable::Resolve(h)); }

const char* HookName(int kind) {
  static constexpr const char* kNames[] = {"OnTriggerEnter", "OnTriggerStay", "OnCollisionEnter", "OnTriggerExit"};
  return kNames[kind];
}

}  // namespace

namespace {
thread_local PhysicsWorld* current = nullptr;
}  // namespace

PhysicsWorld& PhysicsWorld::Current() { return current ? *current : RunLocal<PhysicsWorld>(); }

void PhysicsWorld::SetCurrent(PhysicsWorld* world) { current = world; }

PhysicsWorld::PhysicsWorld() {
  // Room for every behaviour of a busy object from the start, so the first contact of a fighter
  // with more hooks than any before it does not grow the list mid-frame.
  receivers_.reserve(32);
  // And for a crowded step's contact events (the squad stepping onto the finish, a volley into a
  // wall): a new high late in a run would grow them mid-step.
  for (auto& list : events_) list.reserve(256);
  // Likewise the solid pairs that begin in one step: only enters keep a contact, so a late crowd
  // of them would be the first to grow the list.
  solids_.reserve(256);
  ResetRun();
}

void PhysicsWorld::ResetRun() {
  std::fill(std::begin(collidesWith_), std::end(collidesWith_), 0xFFFFFFFFu);
  gravity_ = {0, -9.81f, 0};
  autoSimulation_ = true;
  nextSerial_ = 1;
  previous_.clear();
  pairs_.clear();
  for (const Proxy& p : proxies_) proxyOfSlot_[p.handle.index] = 0;
  proxies_.clear();
  keepable_ = false;
  ++layersVersion_;
  for (auto& list : events_) list.clear();
}

void PhysicsWorld::SetLayersCollide(int a, int b, bool collide) {
  ++layersVersion_;
  const uint32_t ba = 1u << b, bb = 1u << a;
  if (collide) {
    collidesWith_[a] |= ba;
    collidesWith_[b] |= bb;
  } else {
    collidesWith_[a] &= ~ba;
    collidesWith_[b] &= ~bb;
  }
}

// ---------------------------------------------------------------------------------------------
// Membership.

void PhysicsWorld::Add(Collider* c) {
  c->world_ = this;
  c->serial_ = nextSerial_++;
  c->registryIndex_ = static_cast<long>(colliders_.size());
  colliders_.push_back(c);
}

void PhysicsWorld::Remove(Collider* c) {
  const size_t i = static_cast<size_t>(c->registryIndex_);
  colliders_[i] = colliders_.back();
  colliders_[i]->registryIndex_ = c->registryIndex_;
  colliders_.pop_back();
}

void PhysicsWorld::Add(Rigidbody* rb) {
  rb->world_ = this;
  rb->serial_ = nextSerial_++;
  rb->registryIndex_ = static_cast<long>(bodies_.size());
  bodies_.push_back(rb);
}

void PhysicsWorld::Remove(Rigidbody* rb) {
  const size_t i = static_cast<size_t>(rb->registryIndex_);
  bodies_[i] = bodies_.back();
  bodies_[i]->registryIndex_ = rb->registryIndex_;
  bodies_.pop_back();
  UnmapBody(rb);
}

// ---------------------------------------------------------------------------------------------
// The step.

void PhysicsWorld::Step(float step) {
  if (autoSimulation_) Simulate(step);
}

void PhysicsWorld::Simulate(float step) {
  if (running_) return;
  running_ = true;
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{running_};
  ++step_;
  Integrate(step);
  Gather();
  FindPairs();
  SortPairs();
  Compare();
  Dispatch();
  Prune();
  previous_.swap(pairs_);
}

void PhysicsWorld::Integrate(float step) {
  for (Rigidbody* rb : bodies_) {
    const Vector3 pushed = rb->pendingAcceleration_;
    rb->pendingAcceleration_ = {0, 0, 0};
    GameObject* go = rb->gameObject();
    if (rb->isKinematic || rb->IsDestroying() || !go || !go->ActiveInHierarchy()) continue;
    Vector3 v = rb->velocity + ((rb->useGravity ? gravity_ : Vector3(0)) + pushed) * step;
    if (rb->drag > 0) v *= std::max(0.0f, 1.0f - rb->drag * step);
    Vector3 w = rb->angularVelocity;
    for (int axis = 0; axis < 3; ++axis) {
      if (rb->constraints & (RigidbodyConstraints::FreezePositionX << axis)) v[axis] = 0;
      if (rb->constraints & (RigidbodyConstraints::FreezeRotationX << axis)) w[axis] = 0;
    }
    rb->velocity = v;
    rb->angularVelocity = w;
    Transform* t = go->transform();
    if (v.x != 0 || v.y != 0 || v.z != 0) t->SetPosition(t->Position() + v * step);
    const float turn = glm::length(w) * step;
    if (turn > 0) t->SetRotation(glm::angleAxis(turn, glm::normalize(w)) * t->Rotation());
  }
}

namespace {
size_t BodySlot(const GameObject* go, size_t mask) {
  return (reinterpret_cast<uintptr_t>(go) >> 4) * 0x9E3779B97F4A7C15ull & mask;
}
}  // namespace

void PhysicsWorld::MapBody(Rigidbody* rb) {
  GameObject* go = rb->gameObject();
  if (!go || rb->mappedObject_) return;
  if ((bodyMapCount_ + 1) * 2 > bodyMap_.size()) {
    // Grow and re-enter everything (only when the number of bodies reaches a new high).
    std::vector<std::pair<const GameObject*, Rigidbody*>> old;
    old.swap(bodyMap_);
    bodyMap_.assign(std::max<size_t>(64, old.size() * 2), {nullptr, nullptr});
    bodyMapCount_ = 0;
    for (const auto& [g, body] : old)
      if (g) InsertBody(g, body);
  }
  InsertBody(go, rb);
  rb->mappedObject_ = go;
  ++bodyAdded_;
}

void PhysicsWorld::InsertBody(const GameObject* go, Rigidbody* rb) {
  const size_t mask = bodyMap_.size() - 1;
  size_t i = BodySlot(go, mask);
  while (bodyMap_[i].first && bodyMap_[i].first != go) i = (i + 1) & mask;
  if (bodyMap_[i].first) return;  // an object has one body; a second one is not looked up
  bodyMap_[i] = {go, rb};
  ++bodyMapCount_;
}

void PhysicsWorld::UnmapBody(Rigidbody* rb) {
  if (!rb->mappedObject_ || bodyMap_.empty()) return;
  const size_t mask = bodyMap_.size() - 1;
  size_t i = BodySlot(rb->mappedObject_, mask);
  while (bodyMap_[i].first && bodyMap_[i].second != rb) i = (i + 1) & mask;
  rb->mappedObject_ = nullptr;
  if (!bodyMap_[i].first) return;
  // Backward-shift deletion keeps every probe chain unbroken without tombstones.
  bodyMap_[i] = {nullptr, nullptr};
  --bodyMapCount_;
  for (size_t j = (i + 1) & mask; bodyMap_[j].first; j = (j + 1) & mask) {
    const size_t home = BodySlot(bodyMap_[j].first, mask);
    if (((j - home) & mask) >= ((j - i) & mask)) {
      bodyMap_[i] = bodyMap_[j];
      bodyMap_[j] = {nullptr, nullptr};
      i = j;
    }
  }
}

Rigidbody* PhysicsWorld::FindBody(const GameObject* go) const {
  if (bodyMap_.empty()) return nullptr;
  const size_t mask = bodyMap_.size() - 1;
  for (size_t i = BodySlot(go, mask);; i = (i + 1) & mask) {
    if (bodyMap_[i].first == go) return bodyMap_[i].second;
    if (!bodyMap_[i].first) return nullptr;
  }
}

void PhysicsWorld::Gather() {
  if (KeepGathered()) {
    gatheredAt_ = ObjectTable::Changes();
    return;
  }
  gridKept_ = ContactGrid::Kept::Nothing;
  GatherAll();
  gatheredBodies_ = bodyAdded_;
  gatheredLayers_ = layersVersion_;
  gatheredAt_ = ObjectTable::Changes();
}

bool PhysicsWorld::KeepGathered() {
  // Without a change the object table hears of, the same colliders are enabled, active and alive
  // as at the last step, in the same registry order; without a body mapped since, each has the
  // same body of its own. What is left to look at is what a plain field write or a re-parenting
  // changes: layers, trigger flags, kinematic flags, poses, settings and bodies found on parents.
  if (!keepable_ || ObjectTable::Changes() != gatheredAt_ || bodyAdded_ != gatheredBodies_ ||
      layersVersion_ != gatheredLayers_)
    return false;
  for (const LeftOut& s : leftOut_)
    if ((s.object->Layer() & 31) != s.layer || ParentBody(s.collider, s.object)) return false;
  bool staticsMoved = false;
  const size_t n = proxies_.size();
  for (size_t i = 0; i < n; ++i) {
    if (i + 4 < n) {
      __builtin_prefetch(proxies_[i + 4].collider);
      __builtin_prefetch(reinterpret_cast<const char*>(proxies_[i + 4].collider) + 128);
      __builtin_prefetch(proxies_[i + 4].object);
    }
    Proxy& p = proxies_[i];
    ContactGrid::Item& item = items_[i];
    Collider* c = p.collider;
    GameObject* go = p.object;
    if ((go->Layer() & 31) != item.layer || c->isTrigger != ((item.flags & ContactGrid::kTrigger) != 0)) return false;
    if (p.body && p.dynamic == p.body->isKinematic) return false;
    const Collider::ShapeCache& cached = c->CachedShape(*go->transform());
    // A body of its own stays (none was mapped, none has gone); one found on a parent can change
    // only with the transform's version, which recomputes the shape.
    if (cached.revision == p.shapeRevision) continue;
    if (!cached.finite) return false;  // gathered again, which leaves it out and says why
    if (!c->ownBody_) {
      Rigidbody* body = ParentBody(c, go);
      if (body && body->IsDestroying()) body = nullptr;
      if (body != p.body) return false;
    }
    // A re-parenting moves the pose's version too, and may have put it under a parent marked for
    // destruction (marked before the last step, so the object table has heard nothing since).
    const Transform* parent = go->transform()->Parent();
    for (const Transform* t = parent; t; t = t->Parent())
      if (t->gameObject()->IsDestroying()) return false;
    p.shapeRevision = cached.revision;
    p.rooted = parent == nullptr;
    item.box = ContactBox(cached.box);
    staticsMoved = staticsMoved || !p.body;
  }
  gridKept_ = staticsMoved ? ContactGrid::Kept::Layout : ContactGrid::Kept::LayoutAndStatics;
  return true;
}

void PhysicsWorld::GatherAll() {
  for (const Proxy& p : proxies_) proxyOfSlot_[p.handle.index] = 0;
  proxies_.clear();
  shapes_.clear();
  items_.clear();
  deferred_.clear();
  leftOut_.clear();
  bodyLayers_ = 0;
  keepable_ = true;
  const size_t count = colliders_.size();
  for (size_t k = 0; k < count; ++k) {
    // The loop waits on memory: fetch ahead the colliders (their shape fields lie past the first
    // line), then their objects and bodies, then the transforms.
    if (k + 16 < count) {
      const char* c = reinterpret_cast<const char*>(colliders_[k + 16]);
      __builtin_prefetch(c);
      __builtin_prefetch(c + 64);
      __builtin_prefetch(c + 128);
    }
    if (k + 8 < count) {
      const Collider* c = colliders_[k + 8];
      __builtin_prefetch(c->gameObject());
      __builtin_prefetch(reinterpret_cast<const char*>(c->gameObject()) + 64);
      __builtin_prefetch(c->ownBody_);
    }
    if (k + 4 < count) {
      const char* t = reinterpret_cast<const char*>(colliders_[k + 4]->gameObject()->transform());
      __builtin_prefetch(t);
      __builtin_prefetch(t + 64);
    }
    Collider* c = colliders_[k];
    GameObject* go = c->gameObject();
    if (!c->enabled || c->IsDestroying() || !go || !go->ActiveInHierarchy()) continue;
    // The body on the collider's own object, looked up again only once it has gone, or while
    // there is none and bodies have been added since.
    if (c->ownBody_ ? !ObjectTable::Resolve(c->ownBodyHandle_) : c->bodyVersion_ != bodyAdded_) {
      c->ownBody_ = FindBody(go);
      c->ownBodyHandle_ = c->ownBody_ ? c->ownBody_->Handle() : ObjectHandle{};
      c->bodyVersion_ = bodyAdded_;
    }
    // A parent marked for destruction takes the collider with it.
    bool dying = false;
    for (const Transform* t = go->transform(); t && !dying; t = t->Parent()) dying = t->gameObject()->IsDestroying();
    if (dying) continue;
    // Without a body of its own the collider moves with the nearest parent's.
    Rigidbody* body = c->ownBody_ ? c->ownBody_ : ParentBody(c, go);
    if (body && body->IsDestroying()) body = nullptr;
    const int layer = go->Layer() & 31;
    if (!body) {
      // A static collider pairs only with a body's collider on a layer it meets; which layers the
      // bodies are on is known once every collider has been seen.
      deferred_.push_back({c, go});
      continue;
    }
    bodyLayers_ |= 1u << layer;
    if (!AddProxy(c, go, body, layer)) keepable_ = false;
  }
  // Statics on layers that meet no body's layer cannot take part in any pair this step (statics
  // never pair among themselves): they cost no shape, no proxy and no place in the grid. A crowd
  // of triggers standing alone is then nearly free.
  for (const Deferred& d : deferred_) {
    const int layer = d.object->Layer() & 31;
    // One that was in a pair at the last step is kept, so the pair ends with its exit.
    if (collidesWith_[layer] & bodyLayers_) {
      if (!AddProxy(d.collider, d.object, nullptr, layer)) keepable_ = false;
    } else if (d.collider->pairedAt_ + 1 == step_) {
      AddProxy(d.collider, d.object, nullptr, layer);
      keepable_ = false;
    } else {
      leftOut_.push_back({d.collider, d.object, layer});
    }
  }
}

Rigidbody* PhysicsWorld::ParentBody(Collider* c, const GameObject* go) {
  // The parents are as they were while the transform's version stands (a re-parenting anywhere
  // above moves it); the answer holds unless a body has been mapped since or the one found is gone.
  const uint64_t version = go->transform()->WorldVersion();
  if (c->parentBodyMapped_ == bodyAdded_ && c->parentBodyVersion_ == version &&
      (!c->parentBody_ || ObjectTable::Resolve(c->parentBodyHandle_)))
    return c->parentBody_;
  Rigidbody* body = nullptr;
  for (const Transform* t = go->transform()->Parent(); t && !body; t = t->Parent()) body = FindBody(t->gameObject());
  c->parentBody_ = body;
  c->parentBodyHandle_ = body ? body->Handle() : ObjectHandle{};
  c->parentBodyVersion_ = version;
  c->parentBodyMapped_ = bodyAdded_;
  return body;
}

bool PhysicsWorld::AddProxy(Collider* c, GameObject* go, Rigidbody* body, int layer) {
  const Collider::ShapeCache& cached = c->CachedShape(*go->transform());
  if (!cached.finite) {
    if (!c->poseReported_)
      Log::Warning("Physics: the collider on '" + go->Name() +
                   "' has a non-finite position, rotation or scale; it takes no part in contacts until its pose is "
                   "finite again.");
    c->poseReported_ = true;
    return false;
  }
  c->poseReported_ = false;
  shapes_.push_back(&cached.shape);
  const ObjectHandle handle = c->Handle();
  if (proxyOfSlot_.size() <= handle.index) proxyOfSlot_.resize(handle.index * 2 + 64, 0);
  proxyOfSlot_[handle.index] = static_cast<uint32_t>(proxies_.size()) + 1;
  const bool dynamic = body && !body->isKinematic;
  proxies_.push_back({c, go, body, handle, go->Handle(), body ? body->Handle() : ObjectHandle{}, c->serial_,
                      go->ComponentsVersion(), cached.revision, dynamic, go->transform()->Parent() == nullptr,
                      body && body != c->ownBody_});
  const uint8_t flags = static_cast<uint8_t>((c->isTrigger ? ContactGrid::kTrigger : 0) | (dynamic ? ContactGrid::kDynamic : 0));
  items_.push_back({ContactBox(cached.box), body ? body->serial_ : 0u, static_cast<uint8_t>(layer), flags});
  return true;
}

void PhysicsWorld::LastGathered(std::vector<Gathered>& out) const {
  out.clear();
  for (size_t i = 0; i < items_.size(); ++i)
    out.push_back({proxies_[i].serial, items_[i].body, items_[i].layer, items_[i].flags, items_[i].box});
}

void PhysicsWorld::FindPairs() {
  pairs_.clear();
  solids_.clear();
  grid_.FindPairs(items_, collidesWith_, candidates_, gridKept_);
  for (const auto& [i, j] : candidates_) {
    const bool iFirst = proxies_[i].serial < proxies_[j].serial;  // proxies are in registry order, not serial order
    const uint32_t a = iFirst ? i : j, b = iFirst ? j : i;
    const bool trigger = (items_[a].flags | items_[b].flags) & ContactGrid::kTrigger;
    const Proxy& pa = proxies_[a];
    const Proxy& pb = proxies_[b];
    const uint64_t key = (uint64_t{pa.serial} << 32) | pb.serial;
    // Only a solid pair's enter reports the contact: a trigger pair, or a solid one that carries on
    // from the last step, needs only the answer.
    uint32_t solidIndex = kNoSolid;
    if (trigger || WasSolid(key)) {
      if (!narrowphase::Touching(*shapes_[a], *shapes_[b], kContactOffset)) continue;
    } else {
      Solid solid;
      if (!narrowphase::Collide(*shapes_[a], *shapes_[b], kContactOffset, solid.contact)) continue;
      solid.velocityA = pa.body ? pa.body->velocity : Vector3(0);
      solid.velocityB = pb.body ? pb.body->velocity : Vector3(0);
      solidIndex = static_cast<uint32_t>(solids_.size());
      solids_.push_back(solid);
    }
    pairs_.push_back({key, a, b, solidIndex, pa.handle, pb.handle, trigger});
    pa.collider->pairedAt_ = pb.collider->pairedAt_ = step_;
  }
}

bool PhysicsWorld::WasSolid(uint64_t key) const {
  // The last step's pairs are in key order.
  const auto at = std::lower_bound(previous_.begin(), previous_.end(), key,
                                   [](const Pair& p, uint64_t k) { return p.key < k; });
  return at != previous_.end() && at->key == key && !at->trigger;
}

void PhysicsWorld::SortPairs() {
  const size_t n = pairs_.size();
  keys_.resize(n);
  order_.resize(n);
  for (size_t i = 0; i < n; ++i) {
    keys_[i] = pairs_[i].key;
    order_[i] = static_cast<uint32_t>(i);
  }
  RadixSort(keys_, order_, keysTmp_, orderTmp_);
  pairsTmp_.resize(n);
  for (size_t i = 0; i < n; ++i) pairsTmp_[i] = pairs_[order_[i]];
  pairs_.swap(pairsTmp_);
}

void PhysicsWorld::Compare() {
  for (auto& list : events_) list.clear();
  auto add = [this](EventKind kind, size_t pair, uint32_t a, uint32_t b) {
    events_[static_cast<int>(kind)].push_back({kind, static_cast<uint32_t>(pair), a, b});
  };
  auto began = [&](size_t j) {
    add(pairs_[j].trigger ? EventKind::TriggerEnter : EventKind::CollisionEnter, j, pairs_[j].proxyA, pairs_[j].proxyB);
  };
  auto ended = [&](size_t i) {
    const Pair& p = previous_[i];
    if (!p.trigger) return;
    // Both found by this step: they moved apart. Otherwise one was switched off, deactivated or
    // destroyed, which ends the pair without a message.
    const uint32_t a = ProxyOf(p.a), b = ProxyOf(p.b);
    if (a == kNoProxy || b == kNoProxy) return;
    add(EventKind::TriggerExit, i, a, b);
  };
  size_t i = 0, j = 0;
  const size_t np = previous_.size(), nc = pairs_.size();
  while (i < np || j < nc) {
    if (j == nc || (i < np && previous_[i].key < pairs_[j].key)) {
      ended(i++);
    } else if (i == np || pairs_[j].key < previous_[i].key) {
      began(j++);
    } else {
      const bool sameKind = previous_[i].trigger == pairs_[j].trigger;
      if (!sameKind) ended(i);
      if (!sameKind) began(j);
      else if (pairs_[j].trigger) add(EventKind::TriggerStay, j, pairs_[j].proxyA, pairs_[j].proxyB);
      ++i;
      ++j;
    }
  }
}

uint32_t PhysicsWorld::ProxyOf(ObjectHandle h) const {
  if (h.index >= proxyOfSlot_.size() || proxyOfSlot_[h.index] == 0) return kNoProxy;
  const uint32_t proxy = proxyOfSlot_[h.index] - 1;
  return proxies_[proxy].handle == h ? proxy : kNoProxy;
}

// ---------------------------------------------------------------------------------------------
// Dispatch.

bool PhysicsWorld::SideLive(uint32_t proxy) {
  // Only a change the object table hears of (an object gone or marked, an activation, a collider
  // switched) can take a side out: while there has been none since the last look, it still holds.
  const uint64_t now = ObjectTable::Changes();
  if (liveAt_[proxy] == now) return true;
  const Proxy& p = proxies_[proxy];
  const Collider* c = ResolveCollider(p.handle);
  if (!c) return false;
  // The proxy knows the object, so the collider's and the object's flags load side by side.
  const GameObject* go = p.object;
  if (!c->enabled || c->IsDestroying() || !go->ActiveInHierarchy() || go->IsDestroying()) return false;
  // A parent marked for destruction takes its children with it. A collider moved under such a
  // parent by a handler of this step is seen from the next step (it goes at the end of the frame).
  if (!p.rooted && !c->IsActive()) return false;
  liveAt_[proxy] = now;
  return true;
}

void PhysicsWorld::Dispatch() {
  // Every proxy was live when gathered; while nothing has changed since, that still holds.
  liveAt_.assign(proxies_.size(), ObjectTable::Changes() == gatheredAt_ ? gatheredAt_ : 0);
  // Dispatch waits on memory: each side's proxy, its collider (with the receiver list) and object,
  // then the first receiver. Ask for each a little before the one it leads to.
  constexpr size_t kProxies = 16, kColliders = 8, kReceivers = 3;
  const uint64_t atStart = ObjectTable::Changes();
  for (int kind = 0; kind < 4; ++kind) {
    const std::vector<Event>& list = events_[kind];
    const size_t n = list.size();
    for (size_t k = 0; k < n; ++k) {
      if (k + kProxies < n) {
        const Event& e = list[k + kProxies];
        for (const uint32_t side : {e.proxyA, e.proxyB}) {
          __builtin_prefetch(&proxies_[side]);
          __builtin_prefetch(&liveAt_[side]);
        }
      }
      if (k + kColliders < n) {
        const Event& e = list[k + kColliders];
        for (const uint32_t side : {e.proxyA, e.proxyB}) {
          const Proxy& p = proxies_[side];
          __builtin_prefetch(p.collider);
          __builtin_prefetch(&p.collider->receivers_);
          __builtin_prefetch(p.object);
        }
      }
      if (k + kReceivers < n && ObjectTable::Changes() == atStart) {  // (no collider has gone since)
        const Event& e = list[k + kReceivers];
        for (const uint32_t side : {e.proxyA, e.proxyB}) {
          const PhysicsReceivers& r = proxies_[side].collider->receivers_;
          if (r.count) __builtin_prefetch(r.behaviours[0]);
        }
      }
      DeliverPair(list[k]);
    }
  }
}

void PhysicsWorld::DeliverPair(const Event& e) {
  if (!SideLive(e.proxyA) || !SideLive(e.proxyB)) return;
  const Proxy& a = proxies_[e.proxyA];
  const Proxy& b = proxies_[e.proxyB];
  if (observer_) observer_->OnContact(HookName(static_cast<int>(e.kind)), *a.collider, *b.collider);
  const Solid* solid = e.kind == EventKind::CollisionEnter ? &solids_[pairs_[e.pair].solid] : nullptr;
  const uint64_t before = ObjectTable::Changes();
  verifiedAt_ = before;  // both sides were just found live
  DeliverSide(e.kind, a, b, solid, true);
  // The pair has started: the second side hears it unless its own object is gone or inactive
  // (the argument, the first collider, must still exist).
  if (ObjectTable::Changes() == before) {
    DeliverSide(e.kind, b, a, solid, false);
    return;
  }
  const GameObject* second = static_cast<const GameObject*>(ObjectTable::Resolve(b.objectHandle));
  if (!second || !second->ActiveInHierarchy() || !ObjectTable::Resolve(a.handle) || !ObjectTable::Resolve(b.handle))
    return;
  verifiedAt_ = ObjectTable::Changes();
  DeliverSide(e.kind, b, a, solid, false);
}

void PhysicsWorld::DeliverSide(EventKind kind, const Proxy& self, const Proxy& other, const Solid* solid,
                               bool firstSide) {
  Collision collision;
  Collision* c = nullptr;
  if (solid) {
    c = &collision;
    collision.point = solid->contact.point;
    collision.normal = firstSide ? solid->contact.normal : -solid->contact.normal;
    collision.relativeVelocity = firstSide ? solid->velocityB - solid->velocityA : solid->velocityA - solid->velocityB;
  }
  Collider* selfCollider = self.collider;
  // The collider's own object, then the object of its body when that is another (a parent).
  GameObject* bodyObject = nullptr;
  PhysicsReceivers* bodyCache = nullptr;
  if (self.bodyOnParent) {
    bodyObject = self.body->gameObject();
    bodyCache = &self.body->receivers_;
  }
  const ObjectHandle bodyObjectHandle = bodyObject ? bodyObject->Handle() : ObjectHandle{};
  const ObjectHandle bodyHandle = self.bodyHandle;
  // Until something is added or removed anywhere, the object's components are as gathered.
  const uint32_t version =
      ObjectTable::Changes() == gatheredAt_ ? self.componentsVersion : self.object->ComponentsVersion();
  DeliverTo(self.object, self.objectHandle, version, selfCollider->receivers_, kind, other, c);
  if (!bodyObject || !ObjectTable::Resolve(bodyHandle) || !ObjectTable::Resolve(bodyObjectHandle)) return;
  DeliverTo(bodyObject, bodyObjectHandle, bodyObject->ComponentsVersion(), *bodyCache, kind, other, c);
}

void PhysicsWorld::DeliverTo(GameObject* go, ObjectHandle goHandle, uint32_t componentsVersion, PhysicsReceivers& cache,
                             EventKind kind, const Proxy& other, Collision* collision) {
  if (ObjectTable::Changes() != verifiedAt_) {
    if (!ObjectTable::Resolve(goHandle) || !go->ActiveInHierarchy() || !ObjectTable::Resolve(other.handle)) return;
    verifiedAt_ = ObjectTable::Changes();
  }
  receivers_.clear();
  const auto& list = go->Components();
  if (cache.Refresh(*go, goHandle, componentsVersion)) {
    for (uint32_t i = 0; i < cache.count; ++i) receivers_.emplace_back(cache.behaviours[i], cache.behaviours[i]->Handle());
  } else {
    for (const auto& comp : list)
      if (auto* b = dynamic_cast<Behaviour*>(comp.get())) receivers_.emplace_back(b, b->Handle());
  }
  Collider* otherCollider = other.collider;
  // The list holds, and so do this object and the other collider, until the object table hears
  // of a change (a handler destroying, deactivating or switching something); only then look again.
  const uint64_t listAt = ObjectTable::Changes();
  for (const auto& receiver : receivers_) {
    // Named copies, not structured bindings: clang 14 cannot capture bindings in the lambdas below.
    Behaviour* const b = receiver.first;
    const ObjectHandle h = receiver.second;
    const uint64_t now = ObjectTable::Changes();
    if (now != listAt) {
      // Handlers may destroy or deactivate anything, this object and the other collider included.
      if (now != verifiedAt_) {
        if (!ObjectTable::Resolve(goHandle) || !go->ActiveInHierarchy() || !ObjectTable::Resolve(other.handle)) return;
        verifiedAt_ = now;
      }
      if (!ObjectTable::Resolve(h)) continue;
    }
    if (b->IsDestroying()) continue;
    const char* hook = HookName(static_cast<int>(kind));
    switch (kind) {
      case EventKind::TriggerEnter: World::Guard(go, hook, [&] { b->OnTriggerEnter(otherCollider); }); break;
      case EventKind::TriggerStay: World::Guard(go, hook, [&] { b->OnTriggerStay(otherCollider); }); break;
      case EventKind::TriggerExit: World::Guard(go, hook, [&] { b->OnTriggerExit(otherCollider); }); break;
      case EventKind::CollisionEnter:
        collision->collider = otherCollider;
        collision->gameObject = other.object;
        collision->transform = other.object->transform();
        collision->rigidbody = static_cast<Rigidbody*>(ObjectTable::Resolve(other.bodyHandle));
        World::Guard(go, hook, [&] { b->OnCollisionEnter(*collision); });
        break;
    }
  }
}

void PhysicsWorld::Prune() {
  // A pair whose collider a handler switched off must not carry on as a stay if it comes back
  // before the next step: that is a new contact. Nothing to look at when nothing has changed
  // since the sides were found live.
  if (ObjectTable::Changes() == gatheredAt_) return;
  const size_t n = pairs_.size();
  size_t kept = 0;
  for (size_t k = 0; k < n; ++k) {
    if (k + 8 < n) {
      __builtin_prefetch(proxies_[pairs_[k + 8].proxyA].collider);
      __builtin_prefetch(proxies_[pairs_[k + 8].proxyB].collider);
      __builtin_prefetch(proxies_[pairs_[k + 8].proxyB].object);
    }
    if (SideLive(pairs_[k].proxyA) && SideLive(pairs_[k].proxyB)) pairs_[kept++] = pairs_[k];
  }
  pairs_.resize(kept);
}

// ---------------------------------------------------------------------------------------------
// Ray queries.

void PhysicsWorld::RaycastAll(const Ray& ray, float maxDistance, uint32_t layerMask, bool hitTriggers,
                              std::vector<RaycastHit>& out) const {
  out.clear();
  RaycastHit h;
  for (Collider* c : colliders_) {
    if (!c->IsActive() || (c->isTrigger && !hitTriggers)) continue;
    if (!((layerMask >> (c->gameObject()->Layer() & 31)) & 1u) || !c->HasFinitePose()) continue;
    if (c->Raycast(ray, maxDistance, h)) out.push_back(h);
  }
  std::sort(out.begin(), out.end(), [](const RaycastHit& a, const RaycastHit& b) {
    return a.distance != b.distance ? a.distance < b.distance : a.collider->Serial() < b.collider->Serial();
  });
}

std::optional<RaycastHit> PhysicsWorld::Raycast(const Ray& ray, float maxDistance, uint32_t layerMask,
                                                bool hitTriggers) const {
  std::optional<RaycastHit> best;
  RaycastHit h;
  for (Collider* c : colliders_) {
    if (!c->IsActive() || (c->isTrigger && !hitTriggers)) continue;
    if (!((layerMask >> (c->gameObject()->Layer() & 31)) & 1u) || !c->HasFinitePose()) continue;
    if (!c->Raycast(ray, maxDistance, h)) continue;
    // Ties go to the collider created first, so the answer does not hang on registry order.
    if (!best || h.distance < best->distance || (h.distance == best->distance && c->Serial() < best->collider->Serial()))
      best = h;
  }
  return best;
}

}  // namespace engine
