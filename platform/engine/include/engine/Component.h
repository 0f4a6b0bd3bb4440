#pragma once
#include <functional>
#include <string>

#include "engine/Object.h"
#include "engine/Routine.h"

namespace engine {

class GameObject;
class Transform;
class Collider;

// The per-frame hooks, as a set. Each frame phase runs only over the components whose class
// lists its hook.
enum class FrameHook : unsigned { None = 0, FixedUpdate = 1, Update = 2, LateUpdate = 4, OnGUI = 8, All = 15 };
constexpr FrameHook operator|(FrameHook a, FrameHook b) {
  return static_cast<FrameHook>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr bool Has(FrameHook set, FrameHook hook) {
  return (static_cast<unsigned>(set) & static_cast<unsigned>(hook)) != 0;
}

// Base of everything attached to a GameObject. The engine calls the hooks; see World for
// their order within a frame.
class Component : public Object {
 public:
  GameObject& gameObject() const { return *gameObject_; }
  Transform& transform() const;
  const std::string& name() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool on);
  bool isActiveAndEnabled() const;

  template <class T>
  Ref<T> GetComponent() const;
  template <class T>
  Ref<T> GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  Ref<T> GetComponentInParent() const;

  // Lower runs earlier: creation order within one build and per-frame order.
  virtual int ExecutionOrder() const { return 0; }
  // The per-frame hooks (FixedUpdate, Update, LateUpdate, OnGUI) this class and its bases
  // implement; the engine calls no others. Read once, when the component is added. A class
  // that overrides one of them lists all it has, since a base's list does not know it.
  virtual FrameHook frameHooks() const { return FrameHook::All; }

  // Routines end with their owner (destroyed or deactivated object).
  RoutineId StartCoroutine(Routine routine);
  RoutineId StartCoroutine(std::string name, Routine routine);
  void StopCoroutine(RoutineId id);
  void StopCoroutine(const std::string& name);
  void StopAllCoroutines();

  // Delayed call on scaled time, addressed by name.
  void Invoke(std::string name, float delaySeconds, std::function<void()> call);
  void CancelInvoke(const std::string& name);
  void CancelInvoke();
  bool IsInvoking(const std::string& name) const;

 protected:
  friend class World;
  friend class GameObject;
  friend class Physics;
  friend class Scheduler;

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnGUI() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnTriggerEnter(Collider& /*other*/) {}

 private:
  GameObject* gameObject_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool startQueued_ = false;
  bool enabledCalled_ = false;  // OnEnable ran without a matching OnDisable
  bool buildPending_ = false;   // created inside a build that has not closed yet
  bool dead_ = false;
  std::uint64_t seq_ = 0;
  FrameHook hooks_ = FrameHook::None;  // frameHooks() when added
  int order_ = 0;                      // ExecutionOrder() when added
};

}  // namespace engine

// The lookup templates above are defined with GameObject.
#include "engine/GameObject.h"
