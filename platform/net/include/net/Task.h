#pragma once
#include <coroutine>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "engine/Routine.h"

namespace net {

// The pollable result of an asynchronous network operation. It completes on the main
// thread during a frame; routines can `co_await` it.
template <class T>
class Task {
  struct State {
    std::optional<T> value;
    std::vector<std::function<void(const T&)>> continuations;
  };

 public:
  Task() : s_(std::make_shared<State>()) {}
  static Task FromResult(T v) {
    Task t;
    t.Complete(std::move(v));
    return t;
  }

  bool IsCompleted() const { return s_->value.has_value(); }
  const T& Result() const {
    if (!s_->value) throw std::logic_error("the network operation has not completed");
    return *s_->value;
  }
  // Runs `f` with the result on completion (at once when already complete).
  void ContinueWith(std::function<void(const T&)> f) const {
    if (s_->value) f(*s_->value);
    else s_->continuations.push_back(std::move(f));
  }
  // Completes once; later calls are ignored.
  void Complete(T v) const {
    if (s_->value) return;
    s_->value = std::move(v);
    auto conts = std::move(s_->continuations);
    for (auto& f : conts) f(*s_->value);
  }

  struct Awaiter {
    std::shared_ptr<State> s;
    bool await_ready() const noexcept { return s->value.has_value(); }
    void await_suspend(std::coroutine_handle<engine::Routine::promise_type> h) const {
      auto state = s;
      h.promise().wait = engine::RoutineWait{engine::RoutineWait::Kind::Until, 0,
                                             [state] { return state->value.has_value(); }, {}};
    }
    T await_resume() const { return *s->value; }
  };
  Awaiter operator co_await() const { return Awaiter{s_}; }

 private:
  std::shared_ptr<State> s_;
};

}  // namespace net
