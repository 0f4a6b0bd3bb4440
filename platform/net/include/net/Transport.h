#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "net/Wire.h"

namespace net {

using ConnectionId = std::uint32_t;

struct TransportEvent {
  enum class Kind { Connected, Received, Disconnected };
  Kind kind = Kind::Received;
  ConnectionId connection = 0;
  Bytes data;
};

// The service's side: many connections, reliable and ordered per connection.
class ServerTransport {
 public:
  virtual ~ServerTransport() = default;
  virtual void Send(ConnectionId to, std::span<const std::byte> message) = 0;
  virtual void Disconnect(ConnectionId who) = 0;
  virtual void Poll(std::vector<TransportEvent>& out) = 0;
  virtual double Now() const = 0;  // seconds
};

// A peer's side: one connection to the service, reliable and ordered.
class ClientTransport {
 public:
  virtual ~ClientTransport() = default;
  virtual void Send(std::span<const std::byte> message) = 0;
  // Delivers what arrived by `now` (the caller's clock; transports with their own clock ignore it).
  virtual void Poll(double now, std::vector<TransportEvent>& out) = 0;
  virtual bool IsConnected() const = 0;
  virtual void Disconnect() = 0;
  virtual double Now() const = 0;
};

}  // namespace net
