#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <queue>
#include <random>
#include <vector>

#include "net/Transport.h"

namespace net {

// Conditions of every link of an in-process network.
struct LinkConditions {
  double latency = 0;    // seconds, one way
  double jitter = 0;     // extra delay, uniform in [0, jitter]
  double loss = 0;       // chance that a datagram is lost
  double duplicate = 0;  // chance that a datagram arrives twice
  double reorder = 0;    // chance that a datagram is held back behind later ones
};

struct LocalNetworkStats {
  std::uint64_t datagrams = 0;
  std::uint64_t lost = 0;
  std::uint64_t duplicated = 0;
  std::uint64_t resent = 0;
};

// A deterministic network inside one process: datagrams with the configured conditions and
// a seeded generator, made reliable and ordered per link by sequence numbers, acks and
// resends. Time moves only through AdvanceTo (clients call it when they poll).
class LocalNetwork {
 public:
  explicit LocalNetwork(std::uint32_t seed = 1, LinkConditions conditions = {});
  ~LocalNetwork();
  LocalNetwork(const LocalNetwork&) = delete;
  LocalNetwork& operator=(const LocalNetwork&) = delete;

  void SetConditions(LinkConditions c) { conditions_ = c; }
  const LinkConditions& conditions() const { return conditions_; }

  // The service's endpoint (one per network).
  std::unique_ptr<ServerTransport> Listen();
  // A client endpoint; `link` receives its link's number (for Cut).
  std::unique_ptr<ClientTransport> Connect(std::uint32_t* link = nullptr);
  // Breaks a link at once, both ways: each end sees a disconnection and nothing in flight arrives.
  void Cut(std::uint32_t link);
  // Runs after each round of deliveries, with the network's time (the service's pump).
  void SetServicePump(std::function<void()> pump) { pump_ = std::move(pump); }

  void AdvanceTo(double t);
  void Advance(double dt) { AdvanceTo(now_ + dt); }
  double Now() const { return now_; }
  const LocalNetworkStats& stats() const { return stats_; }

 private:
  class Server;
  class Client;
  friend class Server;
  friend class Client;

  enum class Kind : std::uint8_t { Data, Ack };
  struct Datagram {
    double at;
    std::uint64_t order;
    std::uint32_t link;
    bool toServer;
    Kind kind;
    std::uint32_t seq;
    std::shared_ptr<const Bytes> payload;
  };
  struct Later {
    bool operator()(const Datagram& a, const Datagram& b) const {
      return a.at != b.at ? a.at > b.at : a.order > b.order;
    }
  };
  // Control messages ride the reliable stream ahead of the data.
  enum class Control : std::uint8_t { Data = 0, Connect = 1, Accept = 2, Close = 3 };
  struct Direction {
    std::uint32_t nextSeq = 1;
    std::map<std::uint32_t, std::pair<std::shared_ptr<const Bytes>, double>> unacked;  // seq -> (bytes, sent)
    std::uint32_t expected = 1;
    std::map<std::uint32_t, std::shared_ptr<const Bytes>> early;
  };
  struct Link {
    Direction up, down;  // up: client -> server
    bool clientOpen = true;
    bool serverOpen = true;
    bool serverKnows = false;
    bool clientConnected = false;
    bool closed = false;
    std::vector<TransportEvent> clientInbox;
  };

  void SendReliable(std::uint32_t link, bool toServer, Control c, std::span<const std::byte> data);
  void Emit(std::uint32_t link, bool toServer, Kind kind, std::uint32_t seq, std::shared_ptr<const Bytes> payload);
  void Arrive(const Datagram& d);
  void Deliver(std::uint32_t link, bool toServer, const Bytes& payload);
  void Resend();
  double Rto() const;
  bool Chance(double p);

  LinkConditions conditions_;
  std::mt19937 rng_;
  double now_ = 0;
  std::uint64_t order_ = 0;
  std::priority_queue<Datagram, std::vector<Datagram>, Later> inFlight_;
  std::map<std::uint32_t, Link> links_;
  std::uint32_t nextLink_ = 1;
  std::vector<TransportEvent> serverInbox_;
  std::function<void()> pump_;
  bool advancing_ = false;
  LocalNetworkStats stats_;
};

}  // namespace net
