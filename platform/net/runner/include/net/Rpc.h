#pragma once
#include <cstdint>
#include <tuple>
#include <utility>
#include <vector>

#include "net/NetForm.h"
#include "net/NetworkBehaviour.h"

namespace net {

// A remote call of a behaviour, declared as a member in declaration order (its key):
//   net::Rpc<net::NetworkString<16>, net::PlayerRef, net::NetworkBool> RPC_ConnectedPlayer{
//       this, "RPC_ConnectedPlayer", net::RpcSources::All, net::RpcTargets::StateAuthority,
//       &LobbyManagement::ConnectedPlayer};
// Calling it dispatches by the call rules; the body runs with RpcSource() set.
template <Networkable... A>
class Rpc : public RpcBase {
 public:
  static constexpr std::uint32_t kPayloadWords = (std::uint32_t{0} + ... + NetForm<A>::kWords);

  template <class C, class M>
  Rpc(C* owner, std::string name, RpcSources sources, RpcTargets targets, M C::*body)
      : RpcBase(owner, std::move(name), sources, targets),
        body_([owner, body](const A&... args) { (owner->*body)(args...); }) {}

  void operator()(const A&... args) {
    std::vector<std::uint32_t> payload(kPayloadWords);
    [[maybe_unused]] std::uint32_t* at = payload.data();
    ((NetForm<A>::Write(args, at), at += NetForm<A>::kWords), ...);
    if (Dispatch(payload)) RunLocally(args...);
  }

  std::uint32_t PayloadWords() const override { return kPayloadWords; }
  std::vector<StateCheck> ArgumentChecks() const override {
    std::vector<StateCheck> out;
    [[maybe_unused]] std::uint32_t at = 0;
    ((NetForm<A>::AppendChecks(at, out), at += NetForm<A>::kWords), ...);
    return out;
  }
  void Deliver([[maybe_unused]] const std::uint32_t* payload) override {
    std::tuple<A...> args{ReadNext<A>(payload)...};
    std::apply(body_, args);
  }

 private:
  template <class T>
  static T ReadNext(const std::uint32_t*& at) {
    T v = NetForm<T>::Read(at);
    at += NetForm<T>::kWords;
    return v;
  }
  void RunLocally(const A&... args) {
    SourceScope scope(*this, LocalSource());
    body_(args...);
  }
  std::function<void(const A&...)> body_;
};

}  // namespace net
