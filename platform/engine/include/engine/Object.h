#pragma once
#include <cassert>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

namespace engine {

class Object;
class World;

// Shared between an engine object and every Ref to it. The object's memory lives as long
// as any Ref does, so a destroyed object stays callable (but tests as none).
struct Handle {
  std::unique_ptr<Object> object;
  bool alive = true;
};

// Weak-in-spirit handle: tests false once the engine object is destroyed (the engine's
// null test), yet keeps the C++ object alive so a static naming it can still be called.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(std::shared_ptr<Handle> h, T* p) : h_(std::move(h)), p_(p) {}
  template <class U>
  requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& o) : h_(o.handle()), p_(o.get()) {}

  explicit operator bool() const { return p_ != nullptr && h_ && h_->alive; }
  bool IsAlive() const { return static_cast<bool>(*this); }
  T* operator->() const {
    assert(p_ != nullptr && h_ && h_->object && "dereferenced an empty Ref");
    return p_;
  }
  T& operator*() const { return *operator->(); }
  T* get() const { return p_; }
  const std::shared_ptr<Handle>& handle() const { return h_; }
  void reset() {
    h_.reset();
    p_ = nullptr;
  }

  template <class U>
  Ref<U> As() const {
    if (auto* u = dynamic_cast<U*>(p_)) return Ref<U>(h_, u);
    return {};
  }

  template <class U>
  bool operator==(const Ref<U>& o) const {
    return static_cast<const void*>(p_) == static_cast<const void*>(o.get());
  }
  bool operator==(std::nullptr_t) const { return !*this; }

 private:
  std::shared_ptr<Handle> h_;
  T* p_ = nullptr;
};

class Object {
 public:
  Object() = default;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object() = default;

  World& world() const { return *world_; }
  // False once the engine object has been destroyed (end of the frame of Destroy).
  bool IsAlive() const {
    auto h = handle_.lock();
    return h && h->alive;
  }
  bool IsDestroyPending() const { return destroyPending_; }
  std::uint64_t instanceId() const { return id_; }

  template <class T>
  Ref<T> RefAs() {
    return Ref<T>(handle_.lock(), dynamic_cast<T*>(this));
  }

 private:
  friend class World;
  friend class GameObject;
  friend class Scheduler;
  World* world_ = nullptr;
  std::weak_ptr<Handle> handle_;
  std::uint64_t id_ = 0;
  bool destroyPending_ = false;    // goes at the end of the frame (its own request or a parent's)
  bool destroyRequested_ = false;  // Destroy was called on this object itself
};

// A Ref to an object from a reference to it.
template <class T>
Ref<T> RefTo(T& obj) {
  return obj.template RefAs<T>();
}

}  // namespace engine
