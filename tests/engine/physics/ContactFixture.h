#pragma once
// A behaviour that writes the physics messages it receives into a shared journal as
// "<object>.<Message>(<other object>)", and a World stepped one fixed step (0.02 s) per frame.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/Runtime.h"

namespace engine::testing {

using ContactJournal = std::vector<std::string>;

class ContactProbe : public Behaviour {
 public:
  explicit ContactProbe(ContactJournal* journal) : journal_(journal) {}

  /// Runs after the message is written down.
  std::function<void(ContactProbe&, Collider*)> onEnter, onStay;
  std::function<void(ContactProbe&, const Collision&)> onCollision;
  std::vector<Collision> collisions;

  void OnTriggerEnter(Collider* other) override {
    Note("Enter", other);
    if (onEnter) onEnter(*this, other);
  }
  void OnTriggerStay(Collider* other) override {
    Note("Stay", other);
    if (onStay) onStay(*this, other);
  }
  void OnTriggerExit(Collider* other) override { Note("Exit", other); }
  void OnCollisionEnter(const Collision& c) override {
    Note("Collision", c.collider);
    collisions.push_back(c);
    if (onCollision) onCollision(*this, c);
  }

 private:
  void Note(const char* what, Collider* other) {
    journal_->push_back(Name() + "." + what + "(" + other->Name() + ")");
  }
  ContactJournal* journal_;
};

struct ContactWorld {
  ContactJournal journal;
  Runtime world;

  GameObject* Make(const std::string& name, Vector3 at = {0, 0, 0}) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetPosition(at);
    return go;
  }
  ContactProbe* Probe(GameObject* go) { return go->AddComponent<ContactProbe>(&journal); }
  /// A 1-unit box with a probe.
  BoxCollider* Box(const std::string& name, Vector3 at, bool trigger = false) {
    GameObject* go = Make(name, at);
    auto* c = go->AddComponent<BoxCollider>();
    c->isTrigger = trigger;
    Probe(go);
    return c;
  }
  static Rigidbody* Body(GameObject* go, bool kinematic) {
    auto* rb = go->AddComponent<Rigidbody>();
    rb->isKinematic = kinematic;
    rb->useGravity = false;
    return rb;
  }
  /// Runs `frames` frames of one fixed step each and returns what was written meanwhile.
  ContactJournal Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) world.Frame(0.02);
    ContactJournal out;
    out.swap(journal);
    return out;
  }
};

}  // namespace engine::testing
