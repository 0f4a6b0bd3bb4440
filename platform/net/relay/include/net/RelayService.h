#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "net/Protocol.h"
#include "net/Transport.h"

namespace net {

// What one connection or session may make the service hold. A connection that goes past
// its budget (or makes its session go past the session's) is disconnected, with the reason
// logged: the peer could no longer trust its own view of the session.
struct ServiceBudget {
  size_t objectsPerConnection = 64;
  size_t objectsPerSession = 512;
  size_t bytesPerConnection = 256 * 1024;  // the objects it spawned, as held in memory
  size_t bytesPerSession = 1024 * 1024;
  size_t queuedBytesPerConnection = 1024 * 1024;  // sent to it and not yet taken
  size_t checksPerObject = 256;                   // string and collection checks, nested ones too
  size_t propertyBytes = 16 * 1024;               // a session's properties as sent in lists
};

struct ServiceConfig {
  std::vector<std::string> regions = {"eu", "us", "asia"};
  int defaultMaxPlayers = 16;
  std::uint16_t tickRate = 60;
  std::uint32_t seed = 1;  // names of unlisted sessions
  ServiceBudget budget;
  // Region code -> milliseconds by which pongs to that region are held back, so regions
  // measure different pings (for trying region choice on one machine).
  std::map<std::string, int> regionLatencyMs;
  // Information lines (sessions opening and closing, peers dropped). Never given a credential.
  std::function<void(const std::string&)> log;
};

struct ServiceStats {
  std::uint64_t received = 0;
  std::uint64_t sent = 0;
  std::uint64_t bytesReceived = 0;
  std::uint64_t bytesSent = 0;
  std::uint64_t malformed = 0;  // undecodable or out-of-bounds messages
  std::uint64_t refused = 0;    // well-formed but not allowed for the sender
  std::uint64_t sessionsOpened = 0;
  std::uint64_t sessionsClosed = 0;
  std::uint64_t dropped = 0;  // connections cut for a budget or a failed send
};

// The relay: regions with lobbies and sessions. It keeps membership, the master, the
// authority and last state of every object, relays changes and calls, and holds every
// peer to the rules whatever it sends; a bad message is dropped and counted.
class RelayService {
 public:
  RelayService(ServerTransport& transport, ServiceConfig config = {});
  ~RelayService();
  RelayService(const RelayService&) = delete;
  RelayService& operator=(const RelayService&) = delete;

  // Handles everything the transport has received, then Update().
  void Pump();
  // Handles events taken from the transport by the caller, then Update().
  void Handle(std::span<const TransportEvent> events);
  // Sends the replies whose region latency has passed.
  void Update();
  void OnConnected(ConnectionId c);
  void OnMessage(ConnectionId c, std::span<const std::byte> message);
  void OnDisconnected(ConnectionId c);

  const ServiceStats& stats() const { return stats_; }
  size_t SessionCount() const;
  // For tests and tools: members of a session (player ids), its master, an object's authority.
  std::vector<std::int32_t> Members(const std::string& region, const std::string& session) const;
  std::int32_t Master(const std::string& region, const std::string& session) const;
  std::optional<std::int32_t> AuthorityOf(const std::string& region, const std::string& session,
                                          std::uint32_t object) const;

 private:
  struct Object {
    proto::Spawn spawn;
    std::int32_t stateAuthority = 0;
    std::int32_t spawner = 0;
    size_t bytes = 0;                // what it costs the service
    std::vector<StateCheck> checks;  // absolute offsets, sorted and disjoint
  };
  struct Session {
    std::string name, region, lobby, appVersion;
    bool visible = true, open = true;
    int maxPlayers = 16;
    SessionProperties properties;
    std::optional<std::array<unsigned char, 32>> credential;  // its digest, never the text
    std::int32_t nextPlayer = 1;                              // where the search for a free id starts
    std::map<std::int32_t, ConnectionId> members;             // player id -> connection
    std::int32_t master = 0;
    std::map<std::uint32_t, Object> objects;      // by id: spawn order within a player
    std::vector<std::uint32_t> order;             // spawn order
    std::map<std::int32_t, size_t> idsInObjects;  // player id -> objects whose ids carry it
    size_t bytes = 0;
    std::int32_t sceneIndex = -1;
    double created = 0;
  };
  struct Peer {
    std::string region, lobby, appVersion;
    bool inLobby = false;
    Session* session = nullptr;
    std::int32_t player = 0;
    size_t objects = 0, bytes = 0;  // of the objects it spawned in its session
    bool dropping = false;
  };
  struct Region {
    std::string code;
    std::map<std::string, std::unique_ptr<Session>> sessions;
  };

  void Dispatch(ConnectionId c, std::span<const std::byte> message);
  void Send(ConnectionId c, const Bytes& m);
  template <class M>
  void Send(ConnectionId c, const M& m) {
    Send(c, proto::Encode(m));
  }
  void Broadcast(Session& s, const Bytes& m, std::int32_t except = 0);
  // Cuts a connection after the current message: its peer leaves its session at once.
  void Drop(ConnectionId c, const std::string& why);
  void FinishDrops();
  void Log(const std::string& line) const;
  // A reply that is held back by the region's added latency.
  void SendFromRegion(ConnectionId c, const std::string& region, Bytes m);
  void Malformed() { ++stats_.malformed; }
  void Refused() { ++stats_.refused; }

  void HandleJoinLobby(ConnectionId c, Peer& p, const proto::JoinLobby& m);
  void HandleStart(ConnectionId c, Peer& p, proto::StartSession& m);
  void HandleFlags(Peer& p, const proto::SetSessionFlags& m);
  void HandleSpawn(ConnectionId c, Peer& p, proto::Spawn& m);
  void HandleDespawn(Peer& p, const proto::Despawn& m);
  void HandleState(Peer& p, proto::State& m);
  void HandleCall(Peer& p, proto::Call& m);
  void HandleAuthority(Peer& p, const proto::RequestAuthority& m);
  void HandleLoadScene(Peer& p, const proto::LoadScene& m);

  Region* FindRegion(const std::string& code);
  void Leave(ConnectionId c, Peer& p);
  void CloseIfEmpty(Session& s);
  Bytes LobbyList(const std::string& region, const std::string& lobby, const std::string& appVersion);
  std::optional<std::int32_t> FreePlayerId(const Session& s) const;
  bool OverBudget(ConnectionId c, Peer& p, const Session& s, size_t bytes);
  void Forget(Session& s, std::map<std::uint32_t, Object>::iterator it);
  void SendLobbyList(ConnectionId c, const Peer& p);
  void LobbyChanged(const std::string& region, const std::string& lobby, const std::string& appVersion);
  proto::SessionEntry Entry(const Session& s) const;
  proto::StartResult Refusal(ShutdownReason r) const;
  std::int32_t Tick(const Session& s) const;
  const Session* FindSession(const std::string& region, const std::string& name) const;

  ServerTransport& transport_;
  ServiceConfig config_;
  std::vector<Region> regions_;
  std::unordered_map<ConnectionId, Peer> peers_;
  std::uint32_t unlisted_ = 0;
  ServiceStats stats_;
  std::vector<TransportEvent> events_;
  std::vector<ConnectionId> drops_;
  bool dropping_ = false;
  struct Delayed {
    double due;
    ConnectionId to;
    Bytes message;
  };
  std::vector<Delayed> delayed_;  // in the order sent
};

}  // namespace net
