#pragma once
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace engine {

class Component;
using RoutineId = std::uint64_t;

// What a suspended routine waits for.
struct RoutineWait {
  enum class Kind { NextFrame, ScaledSeconds, RealSeconds, EndOfFrame, Until, Child };
  Kind kind = Kind::NextFrame;
  double seconds = 0;               // duration for the timed waits
  std::function<bool()> until;      // Until
  std::shared_ptr<bool> childDone;  // Child
};

// A cooperative routine (C++20 coroutine). Start it through Component::StartCoroutine;
// the first step runs inside that call.
class Routine {
 public:
  struct promise_type {
    RoutineWait wait;
    Component* owner = nullptr;
    RoutineId id = 0;
    std::exception_ptr error;
    std::shared_ptr<bool> done = std::make_shared<bool>(false);
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };

  Routine() = default;
  explicit Routine(std::coroutine_handle<promise_type> h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      Reset();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Reset(); }

  bool valid() const { return static_cast<bool>(h_); }
  bool done() const { return !h_ || h_.done(); }
  std::coroutine_handle<promise_type> handle() const { return h_; }

  // Awaiting a routine runs it as a child and resumes when it has finished.
  bool await_ready() const noexcept { return false; }
  bool await_suspend(std::coroutine_handle<promise_type> parent);
  void await_resume() const noexcept {}

 private:
  void Reset() {
    if (h_) h_.destroy();
    h_ = {};
  }
  std::coroutine_handle<promise_type> h_;
};

namespace detail {
struct WaitAwaiter {
  RoutineWait wait;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<Routine::promise_type> h) { h.promise().wait = std::move(wait); }
  void await_resume() const noexcept {}
};
}  // namespace detail

// co_await NextFrame{}: resume in the next frame.
inline detail::WaitAwaiter NextFrame() { return {RoutineWait{RoutineWait::Kind::NextFrame, 0, {}, {}}}; }
// Scaled time (stops while the time scale is 0).
inline detail::WaitAwaiter WaitForSeconds(float s) {
  return {RoutineWait{RoutineWait::Kind::ScaledSeconds, s, {}, {}}};
}
// Unscaled real time.
inline detail::WaitAwaiter WaitForSecondsRealtime(float s) {
  return {RoutineWait{RoutineWait::Kind::RealSeconds, s, {}, {}}};
}
// After the GUI pass of this frame.
inline detail::WaitAwaiter WaitForEndOfFrame() { return {RoutineWait{RoutineWait::Kind::EndOfFrame, 0, {}, {}}}; }
// Checked once per frame; resumes the first frame it is true. Pass a named std::function,
// not a capturing lambda written inside the co_await: g++ 12 destroys such temporaries twice.
inline detail::WaitAwaiter WaitUntil(std::function<bool()> pred) {
  return {RoutineWait{RoutineWait::Kind::Until, 0, std::move(pred), {}}};
}

}  // namespace engine
