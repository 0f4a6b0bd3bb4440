/*
 * Carries messages over ENet's UDP hosts, with one transport for the serving side and one for the
 * connecting side. In both, a private Service call drains ENet's events into TransportEvents, and
 * Poll and Wait differ only in how long that call may block. Incoming traffic and connection
 * changes therefore surface only while the owner keeps calling one of them. The server names its
 * peers by connection id, while the client has a single peer and reports it as connection 0.
 */
#include "net/EnetTransport.h"

#include <enet/enet.h>

#include <chrono>
#include <cstdlib>
#include <mutex>
#include <stdexcept>
#include <unordered_map>

#include "net/Session.h"

namespace net {
namespace {

void EnsureEnet() {
  // If initialisation throws, call_once leaves the flag unset, so the next transport tries again.
  static std::once_flag once;
  std::call_once(once, [] {
    if (enet_initialize() != 0) throw std::runtime_error("ENet could not be initialised");
    std::atexit(enet_deinitialize);
  });
}

double SteadySeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Bounds what a peer can make the host buffer: one message, and a few of them waiting.
void Limit(ENetHost* host) {
  host->maximumPacketSize = limits::kMaxMessageBytes;
  host->maximumWaitingData = 16 * limits::kMaxMessageBytes;
}

ENetPacket* MakePacket(std::span<const std::byte> message) {
  // ENet copies the bytes here, so the span may end as soon as the send returns. The reliable flag
  // gives resending and in-order delivery on the channel.
  return enet_packet_create(message.data(), message.size(), ENET_PACKET_FLAG_RELIABLE);
}

}  // namespace

struct EnetServerTransport::Impl {
  ENetHost* host = nullptr;
  std::unordered_map<ConnectionId, ENetPeer*> peers;
  // Ids start at 1 because 0, read back from a null peer->data, means that no connection is
  // assigned.
  ConnectionId next = 1;

  void Service(std::vector<TransportEvent>& out, std::uint32_t timeoutMs) {
    ENetEvent ev;
    // Only this first call may block for timeoutMs; the loop below then takes what is already
    // queued.
    int r = enet_host_service(host, &ev, timeoutMs);
    while (r > 0) {
      switch (ev.type) {
        case ENET_EVENT_TYPE_CONNECT: {
          const ConnectionId id = next++;
          // The id travels in the peer's user pointer, so later events find their connection
          // without searching the map.
          ev.peer->data = reinterpret_cast<void*>(static_cast<std::uintptr_t>(id));
          peers[id] = ev.peer;
          out.push_back({TransportEvent::Kind::Connected, id, {}});
          break;
        }
        case ENET_EVENT_TYPE_RECEIVE: {
          const auto id = static_cast<ConnectionId>(reinterpret_cast<std::uintptr_t>(ev.peer->data));
          // An oversized message is dropped without an event, but its packet is still destroyed
          // below, because the receiver owns it.
          if (id != 0 && ev.packet->dataLength <= limits::kMaxMessageBytes) {
            const auto* p = reinterpret_cast<const std::byte*>(ev.packet->data);
            out.push_back({TransportEvent::Kind::Received, id, Bytes(p, p + ev.packet->dataLength)});
          }
          enet_packet_destroy(ev.packet);
          break;
        }
        case ENET_EVENT_TYPE_DISCONNECT: {
          const auto id = static_cast<ConnectionId>(reinterpret_cast<std::uintptr_t>(ev.peer->data));
          // erase returns how many entries went, so a connection is reported as gone at most once.
          if (id != 0 && peers.erase(id)) out.push_back({TransportEvent::Kind::Disconnected, id, {}});
          // ENet reuses peer slots, so a stale id must not remain in this one.
          ev.peer->data = nullptr;
          break;
        }
        case ENET_EVENT_TYPE_NONE: break;
      }
      // Takes events that are already dispatched without reading the socket again, which lets the
      // loop end.
      r = enet_host_check_events(host, &ev);
    }
  }
};

EnetServerTransport::EnetServerTransport(std::uint16_t port, const std::string& bindHost, size_t maxPeers)
    : impl_(std::make_unique<Impl>()) {
  EnsureEnet();
  ENetAddress address{};
  if (enet_address_set_host(&address, bindHost.c_str()) != 0) throw std::runtime_error("unknown host " + bindHost);
  address.port = port;
  impl_->host = enet_host_create(&address, maxPeers, 1, 0, 0);
  if (!impl_->host) throw std::runtime_error("cannot bind UDP port " + std::to_string(port));
  Limit(impl_->host);
}

EnetServerTransport::~EnetServerTransport() {
  if (!impl_->host) return;
  // An immediate disconnect queues a notice and raises no local event, so the map isn't changed
  // during this loop. The flush has to come before the host is destroyed.
  for (auto& [id, peer] : impl_->peers) enet_peer_disconnect_now(peer, 0);
  enet_host_flush(impl_->host);
  enet_host_destroy(impl_->host);
}

void EnetServerTransport::Send(ConnectionId to, std::span<const std::byte> message) {
  auto it = impl_->peers.find(to);
  if (it == impl_->peers.end()) return;
  enet_peer_send(it->second, 0, MakePacket(message));
}

void EnetServerTransport::Disconnect(ConnectionId who) {
  auto it = impl_->peers.find(who);
  if (it == impl_->peers.end()) return;
  // ENet delivers the queued packets first. The entry stays in peers until the disconnect event
  // reaches Service, which then reports it.
  enet_peer_disconnect_later(it->second, 0);
}

void EnetServerTransport::Poll(std::vector<TransportEvent>& out) { impl_->Service(out, 0); }
void EnetServerTransport::Wait(std::vector<TransportEvent>& out, std::uint32_t timeoutMs) {
  impl_->Service(out, timeoutMs);
}
double EnetServerTransport::Now() const { return SteadySeconds(); }
std::uint16_t EnetServerTransport::port() const { return impl_->host->address.port; }

struct EnetClientTransport::Impl {
  ENetHost* host = nullptr;
  ENetPeer* peer = nullptr;
  bool connected = false;
  // Set once the connection has ended or could not be started; it keeps the timeout in Service
  // from firing again.
  bool closed = false;
  // Measured on the SteadySeconds clock, like the check in Service.
  double deadline = 0;

  void Service(std::vector<TransportEvent>& out, std::uint32_t timeoutMs) {
    if (!host) return;
    ENetEvent ev;
    int r = enet_host_service(host, &ev, timeoutMs);
    while (r > 0) {
      switch (ev.type) {
        case ENET_EVENT_TYPE_CONNECT:
          connected = true;
          out.push_back({TransportEvent::Kind::Connected, 0, {}});
          break;
        case ENET_EVENT_TYPE_RECEIVE:
          if (ev.packet->dataLength <= limits::kMaxMessageBytes) {
            const auto* p = reinterpret_cast<const std::byte*>(ev.packet->data);
            out.push_back({TransportEvent::Kind::Received, 0, Bytes(p, p + ev.packet->dataLength)});
          }
          enet_packet_destroy(ev.packet);
          break;
        case ENET_EVENT_TYPE_DISCONNECT:
          connected = false;
          closed = true;
          peer = nullptr;
          out.push_back({TransportEvent::Kind::Disconnected, 0, {}});
          // The single peer is gone, so no further events are drained.
          return;
        case ENET_EVENT_TYPE_NONE: break;
      }
      r = enet_host_check_events(host, &ev);
    }
    // ENet's own connect timeout doesn't follow the caller's limit, so the deadline is checked
    // here after each drain. Giving up looks to the caller like an ordinary disconnect.
    if (!connected && !closed && SteadySeconds() > deadline) {
      closed = true;
      if (peer) enet_peer_reset(peer);
      peer = nullptr;
      out.push_back({TransportEvent::Kind::Disconnected, 0, {}});
    }
  }
};

EnetClientTransport::EnetClientTransport(const std::string& hostName, std::uint16_t port, double connectTimeoutSeconds)
    : impl_(std::make_unique<Impl>()) {
  EnsureEnet();
  // A null address makes a host that accepts no incoming connections; it has one peer and one
  // channel.
  impl_->host = enet_host_create(nullptr, 1, 1, 0, 0);
  if (!impl_->host) throw std::runtime_error("cannot create a UDP client");
  Limit(impl_->host);
  ENetAddress address{};
  if (enet_address_set_host(&address, hostName.c_str()) != 0) throw std::runtime_error("unknown host " + hostName);
  address.port = port;
  // This only starts the handshake. Success shows up later as a connect event in Service.
  impl_->peer = enet_host_connect(impl_->host, &address, 1, 0);
  impl_->deadline = SteadySeconds() + connectTimeoutSeconds;
  if (!impl_->peer) impl_->closed = true;
}

EnetClientTransport::~EnetClientTransport() {
  if (!impl_->host) return;
  if (impl_->peer) {
    enet_peer_disconnect_now(impl_->peer, 0);
    enet_host_flush(impl_->host);
  }
  enet_host_destroy(impl_->host);
}

void EnetClientTransport::Send(std::span<const std::byte> message) {
  // Messages sent before the connect event are dropped, not queued, so callers wait for Connected
  // first.
  if (!impl_->peer || !impl_->connected) return;
  enet_peer_send(impl_->peer, 0, MakePacket(message));
}

// The time passed in is ignored, since the deadline runs on the steady clock.
void EnetClientTransport::Poll(double, std::vector<TransportEvent>& out) { impl_->Service(out, 0); }
void EnetClientTransport::Wait(std::vector<TransportEvent>& out, std::uint32_t timeoutMs) {
  impl_->Service(out, timeoutMs);
}
bool EnetClientTransport::IsConnected() const { return impl_->connected; }

void EnetClientTransport::Disconnect() {
  if (!impl_->peer) return;
  // Flush what is queued, then leave at once so the service sees the departure.
  enet_host_flush(impl_->host);
  enet_peer_disconnect_later(impl_->peer, 0);
  enet_host_flush(impl_->host);
  // From here Send drops messages, although the peer remains until ENet finishes the disconnect.
  impl_->connected = false;
}

double EnetClientTransport::Now() const { return SteadySeconds(); }

}  // namespace net
