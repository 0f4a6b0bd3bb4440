#pragma once
#include <memory>
#include <optional>
#include <vector>

#include "net/LocalCloud.h"
#include "net/Protocol.h"

namespace nettest {

// A peer that speaks the protocol directly: it can send whatever a hostile peer would.
class RawPeer {
 public:
  explicit RawPeer(net::LocalCloud& cloud) : cloud_(cloud), transport_(cloud.network().Connect()) { Pump(); }

  template <class M>
  void Send(const M& m) {
    transport_->Send(net::proto::Encode(m));
  }
  void SendBytes(const net::Bytes& b) { transport_->Send(b); }
  // Runs the network a little and collects what arrived.
  void Pump() {
    cloud_.network().Advance(0.05);
    std::vector<net::TransportEvent> ev;
    transport_->Poll(cloud_.network().Now(), ev);
    for (auto& e : ev)
      if (e.kind == net::TransportEvent::Kind::Received) inbox.push_back(std::move(e.data));
  }
  template <class M>
  std::vector<M> All() const {
    std::vector<M> out;
    for (auto& b : inbox) {
      M m;
      if (net::proto::Decode(b, m)) out.push_back(std::move(m));
    }
    return out;
  }
  template <class M>
  std::optional<M> Last() const {
    auto all = All<M>();
    if (all.empty()) return std::nullopt;
    return all.back();
  }
  // Pumps until a message of type M has arrived (bounded).
  template <class M>
  std::optional<M> Await(int maxPumps = 200) {
    for (int i = 0; i < maxPumps && !Last<M>(); ++i) Pump();
    return Last<M>();
  }
  void Clear() { inbox.clear(); }
  void Close() { transport_.reset(); }

  std::vector<net::Bytes> inbox;

 private:
  net::LocalCloud& cloud_;
  std::unique_ptr<net::ClientTransport> transport_;
};

inline net::proto::StartSession Start(std::string name, int maxPlayers = 4) {
  net::proto::StartSession s;
  s.appVersion = "1.0.0";
  s.region = "eu";
  s.lobby = "L";
  s.name = std::move(name);
  s.maxPlayers = maxPlayers;
  return s;
}

// A spawn description with one behaviour of `words` words and the given calls.
inline net::proto::Spawn SpawnOf(std::uint32_t id, std::uint32_t words, std::vector<net::proto::RpcLayout> rpcs = {},
                                 std::uint8_t flags = net::proto::kAllowAuthorityOverride,
                                 std::vector<net::StateCheck> checks = {}) {
  net::proto::Spawn s;
  s.id = id;
  s.templateName = "thing";
  s.flags = flags;
  s.behaviours.push_back({words, std::move(checks), std::move(rpcs)});
  s.words.assign(words, 0);
  return s;
}

}  // namespace nettest
