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
  // False when the message was not queued (too large, or the connection is gone or closing);
  // the message is then lost and the stream to that peer is broken.
  virtual bool Send(ConnectionId to, std::span<const std::byte> message) = 0;
  virtual void Disconnect(ConnectionId who) = 0;
  // Bytes sent to `who` that it has not acknowledged yet (0 where the transport cannot tell).
  virtual size_t QueuedBytes(ConnectionId) const { return 0; }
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
