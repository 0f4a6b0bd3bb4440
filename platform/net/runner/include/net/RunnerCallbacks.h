/*
 * Gives game code an interface for a runner's events, plus the small value types that its handlers
 * take. Every handler has an empty body, so a listener overrides just the events it needs.
 * Handlers return nothing, so an answer can travel back only through an argument passed by mutable
 * reference.
 */
#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "net/PlayerRef.h"
#include "net/Session.h"

namespace net {

class NetworkRunner;
class NetworkObject;

struct NetAddress {
  std::string host;
  std::uint16_t port = 0;
};
struct ConnectRequest {
  NetAddress remoteAddress;
};
struct SimulationMessage {
  std::string text;
  std::string ToString() const { return text; }
};
struct ReliableKey {
  std::uint32_t a = 0, b = 0, c = 0, d = 0;
};
struct NetworkInput {
  std::vector<std::byte> data;
};
struct HostMigrationToken {};

// The runner's events. Components on the runner's object that derive from this receive
// them on the main thread (so do handlers added with NetworkRunner::AddCallbacks).
class RunnerCallbacks {
 public:
  virtual ~RunnerCallbacks() = default;
  // An override must match its signature here exactly; a mismatch not marked `override` compiles
  // as a separate function, and the empty body runs instead.
  virtual void OnObjectExitAOI(NetworkRunner&, NetworkObject&, PlayerRef) {}
  virtual void OnObjectEnterAOI(NetworkRunner&, NetworkObject&, PlayerRef) {}
  virtual void OnPlayerJoined(NetworkRunner&, PlayerRef) {}
  virtual void OnPlayerLeft(NetworkRunner&, PlayerRef) {}
  virtual void OnShutdown(NetworkRunner&, ShutdownReason) {}
  virtual void OnDisconnectedFromServer(NetworkRunner&, NetDisconnectReason) {}
  virtual void OnConnectRequest(NetworkRunner&, ConnectRequest&, std::span<const std::byte>) {}
  virtual void OnConnectFailed(NetworkRunner&, NetAddress, NetConnectFailedReason) {}
  virtual void OnUserSimulationMessage(NetworkRunner&, SimulationMessage&) {}
  // The span only views the bytes, so copy them to keep them beyond the call.
  virtual void OnReliableDataReceived(NetworkRunner&, PlayerRef, ReliableKey, std::span<const std::byte>) {}
  virtual void OnReliableDataProgress(NetworkRunner&, PlayerRef, ReliableKey, float) {}
  // The input is mutable so that bytes written to `data` reach the caller.
  virtual void OnInput(NetworkRunner&, NetworkInput&) {}
  virtual void OnInputMissing(NetworkRunner&, PlayerRef, NetworkInput&) {}
  virtual void OnConnectedToServer(NetworkRunner&) {}
  virtual void OnSessionListUpdated(NetworkRunner&, const std::vector<SessionInfo>&) {}
  virtual void OnCustomAuthenticationResponse(NetworkRunner&, const std::map<std::string, std::string>&) {}
  virtual void OnHostMigration(NetworkRunner&, HostMigrationToken&) {}
  virtual void OnSceneLoadDone(NetworkRunner&) {}
  virtual void OnSceneLoadStart(NetworkRunner&) {}
};

}  // namespace net
