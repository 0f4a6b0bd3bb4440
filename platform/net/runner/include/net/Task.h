#pragma once
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "engine/Routine.h"

namespace net {

// The pollable result of an asynchronous network operation. It completes on the main
// thread during a frame, with a value or a failure; routines can `co_await` it, and a
// failure is raised in the awaiting routine (so it ends there and reaches the log).
template <class T>
class Task {
  struct State {
    std::optional<T> value;
    std::exception_ptr error;
    std::vector<std::function<void(const T&)>> continuations;
    bool done() const { return value.has_value() || error != nullptr; }
  };

 public:
  Task() : s_(std::make_shared<State>()) {}
  static Task FromResult(T v) {
    Task t;
    t.Complete(std::move(v));
    return t;
  }

  // True once it has a value or has failed.
  bool IsCompleted() const { return s_->done(); }
  bool IsFaulted() const { return s_->error != nullptr; }
  // The value; raises the failure of a failed operation.
  const T& Result() const {
    if (s_->error) std::rethrow_exception(s_->error);
    if (!s_->value) throw std::logic_error("the network operation has not completed");
    return *s_->value;
  }
  // Runs `f` with the value on success (at once when already complete); a failure skips it.
  void ContinueWith(std::function<void(const T&)> f) const {
    if (s_->value)
      f(*s_->value);
    else if (!s_->error)
      s_->continuations.push_back(std::move(f));
  }
  // Completes once; later calls are ignored.
  void Complete(T v) const {
    if (s_->done()) return;
    s_->value = std::move(v);
    auto conts = std::move(s_->continuations);
    for (auto& f : conts) f(*s_->value);
  }
  void Fail(std::exception_ptr error) const {
    if (s_->done() || !error) return;
    s_->error = std::move(error);
    s_->continuations.clear();
  }

  struct Awaiter {
    std::shared_ptr<State> s;
    bool await_ready() const noexcept { return s->done(); }
    void await_suspend(std::coroutine_handle<engine::Routine::promise_type> h) const {
      auto state = s;
      h.promise().wait =
          engine::RoutineWait{engine::RoutineWait::Kind::Until, 0, [state] { return state->done(); }, {}};
    }
    T await_resume() const {
      if (s->error) std::rethrow_exception(s->error);
      return *s->value;
    }
  };
  Awaiter operator co_await() const { return Awaiter{s_}; }

 private:
  std::shared_ptr<State> s_;
};

}  // namespace net
