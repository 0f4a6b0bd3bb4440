#pragma once
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

// Logs an exception that escaped a callback as an error of the current world.
void ReportException(std::exception_ptr e, const char* where);

// A multicast event: handlers run synchronously in subscription order. A handler that
// throws ends only itself; the rest still run.
template <class... A>
class Event {
 public:
  using Handler = std::function<void(A...)>;
  using Token = std::uint64_t;

  Token Add(Handler h) {
    handlers_.push_back({++next_, std::move(h)});
    return next_;
  }
  void Remove(Token t) {
    std::erase_if(handlers_, [t](const Entry& e) { return e.token == t; });
  }
  bool empty() const { return handlers_.empty(); }
  size_t size() const { return handlers_.size(); }
  void Clear() { handlers_.clear(); }

  void Invoke(A... args) const {
    const auto snapshot = handlers_;  // handlers may subscribe or unsubscribe while running
    for (const auto& e : snapshot) {
      if (!Contains(e.token)) continue;
      try {
        e.handler(args...);
      } catch (...) {
        ReportException(std::current_exception(), "event handler");
      }
    }
  }

 private:
  struct Entry {
    Token token;
    Handler handler;
  };
  bool Contains(Token t) const {
    for (const auto& e : handlers_)
      if (e.token == t) return true;
    return false;
  }
  std::vector<Entry> handlers_;
  Token next_ = 0;
};

}  // namespace engine
