#pragma once
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "net/NetForm.h"
#include "net/NetworkBehaviour.h"
#include "net/NetworkDictionary.h"
#include "net/NetworkLinkedList.h"

namespace net {

namespace detail {
template <class C>
std::function<void()> Callback(C* owner, void (C::*cb)()) {
  if (!cb) return {};
  return [owner, cb] { (owner->*cb)(); };
}
}  // namespace detail

// A networked property at fixed words of its behaviour's block, with its backing field
// (the default, copied into the state at spawn and back at despawn) and an optional change
// callback that runs on the first rendered frame that sees a new value.
//   net::Networked<int32_t> connectedPlayers{this, "connectedPlayers", 0, &MultiplayerSetup::UpdatePlayerCount};
template <Networkable T>
class Networked : public PropertyBase {
 public:
  static constexpr std::uint32_t kWords = NetForm<T>::kWords;

  template <class C>
  Networked(C* owner, std::string name, std::uint32_t word, void (C::*changed)() = nullptr, T defaultValue = T{})
      : PropertyBase(owner, std::move(name), word, kWords, detail::Callback(owner, changed)),
        backing_(std::move(defaultValue)) {}

  T Get() const { return NetForm<T>::Read(ReadWords()); }
  void Set(const T& v) {
    std::uint32_t w[kWords];
    NetForm<T>::Write(v, w);
    WriteWords(w);
  }
  operator T() const { return Get(); }
  Networked& operator=(const T& v) {
    Set(v);
    return *this;
  }

  // The backing field: the default before the spawn, the last state after the despawn.
  T& Backing() { return backing_; }
  const T& Backing() const { return backing_; }

  void DefaultToState() override { Set(backing_); }
  void StateToDefault() override { backing_ = Get(); }
  void AppendChecks(std::vector<StateCheck>& out) const override { NetForm<T>::AppendChecks(offset(), out); }

 private:
  T backing_;
};

// A networked dictionary laid out over `slots` entry slots.
template <Networkable K, Networkable V>
class NetworkedDictionary : public PropertyBase {
 public:
  using View = NetworkDictionary<K, V>;

  template <class C>
  NetworkedDictionary(C* owner, std::string name, std::uint32_t word, std::uint32_t slots,
                      void (C::*changed)() = nullptr)
      : PropertyBase(owner, std::move(name), word, View::WordCount(slots), detail::Callback(owner, changed)),
        slots_(slots) {}

  View Get() const {
    return View(WordSpan({MutableWords(), words()}, &PropertyBase::Touch, TouchContext(), offset()), slots_);
  }
  View operator*() const { return Get(); }
  struct Arrow {
    View v;
    View* operator->() { return &v; }
  };
  Arrow operator->() const { return Arrow{Get()}; }

  std::vector<std::pair<K, V>>& Backing() { return backing_; }

  void DefaultToState() override {
    View v = Get();
    v.Clear();
    for (auto& [k, val] : backing_) v.Set(k, val);
  }
  void StateToDefault() override { backing_ = Get().Entries(); }
  void AppendChecks(std::vector<StateCheck>& out) const override { out.push_back(View::Check(offset(), slots_)); }

 private:
  std::uint32_t slots_;
  std::vector<std::pair<K, V>> backing_;
};

// A networked linked list of at most `capacity` elements.
template <Networkable T>
class NetworkedLinkedList : public PropertyBase {
 public:
  using View = NetworkLinkedList<T>;

  template <class C>
  NetworkedLinkedList(C* owner, std::string name, std::uint32_t word, std::uint32_t capacity,
                      void (C::*changed)() = nullptr)
      : PropertyBase(owner, std::move(name), word, View::WordCount(capacity), detail::Callback(owner, changed)),
        cap_(capacity) {}

  View Get() const {
    return View(WordSpan({MutableWords(), words()}, &PropertyBase::Touch, TouchContext(), offset()), cap_);
  }
  View operator*() const { return Get(); }
  struct Arrow {
    View v;
    View* operator->() { return &v; }
  };
  Arrow operator->() const { return Arrow{Get()}; }

  std::vector<T>& Backing() { return backing_; }

  void DefaultToState() override {
    View v = Get();
    v.Clear();
    for (auto& e : backing_) v.Add(e);
  }
  void StateToDefault() override { backing_ = Get().Elements(); }
  void AppendChecks(std::vector<StateCheck>& out) const override { out.push_back(View::Check(offset(), cap_)); }

 private:
  std::uint32_t cap_;
  std::vector<T> backing_;
};

}  // namespace net
