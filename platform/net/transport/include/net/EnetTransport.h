#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "net/Transport.h"

namespace net {

// How long and how many connects may stay unanswered, so that they cannot hold every slot.
struct PendingConnectLimits {
  double timeoutSeconds = 3.0;
  size_t perAddress = 16;
  size_t total = 64;  // at most this many slots wait for a handshake at once
};

// UDP through ENet, one reliable ordered channel. Addresses are limited to this machine's
// loopback unless the caller names another host.
class EnetServerTransport : public ServerTransport {
 public:
  // Throws std::runtime_error when the port cannot be bound.
  EnetServerTransport(std::uint16_t port, const std::string& bindHost = "127.0.0.1", size_t maxPeers = 256,
                      PendingConnectLimits pending = {});
  ~EnetServerTransport() override;
  bool Send(ConnectionId to, std::span<const std::byte> message) override;
  void Disconnect(ConnectionId who) override;
  size_t QueuedBytes(ConnectionId who) const override;
  // Incomplete connects dropped so far (timed out or over a limit).
  std::uint64_t PendingDropped() const;
  void Poll(std::vector<TransportEvent>& out) override;
  // Waits up to `timeoutMs` for network activity, then polls.
  void Wait(std::vector<TransportEvent>& out, std::uint32_t timeoutMs);
  double Now() const override;
  std::uint16_t port() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

class EnetClientTransport : public ClientTransport {
 public:
  EnetClientTransport(const std::string& host, std::uint16_t port, double connectTimeoutSeconds = 5.0);
  ~EnetClientTransport() override;
  void Send(std::span<const std::byte> message) override;
  void Poll(double now, std::vector<TransportEvent>& out) override;
  void Wait(std::vector<TransportEvent>& out, std::uint32_t timeoutMs);
  bool IsConnected() const override;
  void Disconnect() override;
  double Now() const override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace net
