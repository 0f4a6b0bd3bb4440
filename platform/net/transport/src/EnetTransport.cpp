/*
 * Carries the transport interfaces over ENet's UDP hosts. Both sides receive only inside their
 * Service method, so nothing arrives or times out unless the owner keeps calling Poll or Wait.
 * Service turns ENet events into TransportEvents and copies packet bytes out before freeing them.
 * On the server, an id kept in the ENet peer's data pointer leads to a heap-held Connection, and
 * outstanding packets point to its byte counter. SendPacket raises that counter and ENet's freeing
 * of the packet lowers it. Each server pass ends by dropping handshakes that are too old or too
 * many.
 */
#include "net/EnetTransport.h"

#include <enet/enet.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <stdexcept>
#include <unordered_map>

#include "net/Session.h"

namespace net {
namespace {

void EnsureEnet() {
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
void Limit(ENetHost* host, size_t waitingMessages) {
  host->maximumPacketSize = limits::kMaxMessageBytes;
  host->maximumWaitingData = waitingMessages * limits::kMaxMessageBytes;
}

// Counts a packet's bytes against its connection until ENet lets go of it (acknowledged,
// or dropped with the peer).
void Uncount(ENetPacket* packet) {
  if (auto* queued = static_cast<size_t*>(packet->userData)) *queued -= packet->dataLength;
}

// Queues a reliable packet; a packet ENet refuses is ours to free, or it leaks.
bool SendPacket(ENetPeer* peer, std::span<const std::byte> message, size_t* queued) {
  if (message.size() > limits::kMaxMessageBytes) return false;
  ENetPacket* packet = enet_packet_create(message.data(), message.size(), ENET_PACKET_FLAG_RELIABLE);
  if (!packet) return false;
  if (queued) {
    // The counter must stay at this address until ENet frees the packet, which may be long after
    // this call. Connection sits behind a unique_ptr, so a rehash of the peers map does not move
    // it.
    packet->userData = queued;
    packet->freeCallback = Uncount;
    *queued += message.size();
  }
  if (enet_peer_send(peer, 0, packet) == 0) return true;
  // Destroying the packet runs Uncount, which takes back the bytes added above: with 1000 queued,
  // a refused 200-byte message goes to 1200 and returns to 1000.
  enet_packet_destroy(packet);
  return false;
}

bool Handshaking(const ENetPeer& p) {
  return p.state == ENET_PEER_STATE_CONNECTING || p.state == ENET_PEER_STATE_ACKNOWLEDGING_CONNECT ||
         p.state == ENET_PEER_STATE_CONNECTION_PENDING || p.state == ENET_PEER_STATE_CONNECTION_SUCCEEDED;
}

}  // namespace

// Server state: peers holds only connections already reported as Connected, and an entry leaves it
// only when Service handles ENet's disconnect event.
struct EnetServerTransport::Impl {
  struct Connection {
    ENetPeer* peer = nullptr;
    size_t queued = 0;
  };
  ENetHost* host = nullptr;
  PendingConnectLimits pending;
  std::unordered_map<ConnectionId, std::unique_ptr<Connection>> peers;
  std::vector<double> handshakeSince;  // per slot; 0 when the slot is not handshaking
  std::uint64_t pendingDropped = 0;
  // Starts at 1 because IdOf reads a null data pointer as 0, which stands for no connection.
  ConnectionId next = 1;

  ConnectionId IdOf(const ENetPeer* p) const {
    return static_cast<ConnectionId>(reinterpret_cast<std::uintptr_t>(p->data));
  }

  void Service(std::vector<TransportEvent>& out, std::uint32_t timeoutMs) {
    ENetEvent ev;
    // Only this first call may wait; the loop then drains events already received through
    // enet_host_check_events, so the timeout is spent at most once.
    int r = enet_host_service(host, &ev, timeoutMs);
    while (r > 0) {
      switch (ev.type) {
        case ENET_EVENT_TYPE_CONNECT: {
          const ConnectionId id = next++;
          ev.peer->data = reinterpret_cast<void*>(static_cast<std::uintptr_t>(id));
          peers[id] = std::make_unique<Connection>(Connection{ev.peer, 0});
          out.push_back({TransportEvent::Kind::Connected, id, {}});
          break;
        }
        case ENET_EVENT_TYPE_RECEIVE: {
          const ConnectionId id = IdOf(ev.peer);
          if (id != 0 && ev.packet->dataLength <= limits::kMaxMessageBytes) {
            const auto* p = reinterpret_cast<const std::byte*>(ev.packet->data);
            out.push_back({TransportEvent::Kind::Received, id, Bytes(p, p + ev.packet->dataLength)});
          }
          enet_packet_destroy(ev.packet);
          break;
        }
        case ENET_EVENT_TYPE_DISCONNECT: {
          const ConnectionId id = IdOf(ev.peer);
          // Erasing first ties the event to a known connection, so a peer never reported as
          // Connected is not reported as Disconnected.
          if (id != 0 && peers.erase(id)) out.push_back({TransportEvent::Kind::Disconnected, id, {}});
          // ENet reuses the slot for later peers; a leftover id would be taken for theirs until
          // their own connect event.
          ev.peer->data = nullptr;
          break;
        }
        case ENET_EVENT_TYPE_NONE: break;
      }
      r = enet_host_check_events(host, &ev);
    }
    DropStaleHandshakes();
  }

  // A handshake that is never completed holds its slot until ENet gives up (many seconds):
  // old ones go, and no address or flood may hold more than its share.
  void DropStaleHandshakes() {
    const double now = SteadySeconds();
    std::vector<size_t> waiting;
    for (size_t i = 0; i < host->peerCount; ++i) {
      ENetPeer& p = host->peers[i];
      if (!Handshaking(p)) {
        handshakeSince[i] = 0;
        continue;
      }
      // Age counts from the first pass that saw the slot handshaking, so the pace of Poll or Wait
      // affects it.
      if (handshakeSince[i] == 0) handshakeSince[i] = now;
      if (now - handshakeSince[i] > pending.timeoutSeconds)
        Drop(i);
      else
        waiting.push_back(i);
    }
    if (waiting.size() <= std::min(pending.perAddress, pending.total)) return;
    // Newest first: the oldest are the likeliest never to answer.
    std::sort(waiting.begin(), waiting.end(),
              [&](size_t a, size_t b) { return handshakeSince[a] > handshakeSince[b]; });
    std::unordered_map<enet_uint32, size_t> perAddress;
    size_t kept = 0;
    for (size_t i : waiting) {
      // The total counts only slots that passed the address limit, as || skips ++kept after a hit.
      // With the defaults, 20 slots from one address lose their 4 oldest and use 16 of the total;
      // 70 slots from 70 addresses lose the 6 oldest.
      if (++perAddress[host->peers[i].address.host] > pending.perAddress || ++kept > pending.total) Drop(i);
    }
  }

  // The client is told, so a real one can try again at once instead of waiting for its timeout.
  void Drop(size_t slot) {
    // This form resets the slot at once and raises no local disconnect event, which suits a peer
    // the owner has never heard of.
    enet_peer_disconnect_now(&host->peers[slot], 0);
    handshakeSince[slot] = 0;
    ++pendingDropped;
  }
};

EnetServerTransport::EnetServerTransport(std::uint16_t port, const std::string& bindHost, size_t maxPeers,
                                         PendingConnectLimits pending)
    : impl_(std::make_unique<Impl>()) {
  EnsureEnet();
  ENetAddress address{};
  if (enet_address_set_host(&address, bindHost.c_str()) != 0) throw std::runtime_error("unknown host " + bindHost);
  address.port = port;
  impl_->host = enet_host_create(&address, maxPeers, 1, 0, 0);
  if (!impl_->host) throw std::runtime_error("cannot bind UDP port " + std::to_string(port));
  impl_->pending = pending;
  // One entry for each ENet slot, since DropStaleHandshakes indexes this vector and host->peers
  // with the same number.
  impl_->handshakeSince.assign(impl_->host->peerCount, 0);
  Limit(impl_->host, 4);
}

EnetServerTransport::~EnetServerTransport() {
  if (!impl_->host) return;
  for (auto& [id, c] : impl_->peers) enet_peer_disconnect_now(c->peer, 0);
  enet_host_flush(impl_->host);
  enet_host_destroy(impl_->host);  // frees the last packets while their counters still exist
}

bool EnetServerTransport::Send(ConnectionId to, std::span<const std::byte> message) {
  auto it = impl_->peers.find(to);
  // A peer being disconnected stays in the map until its event arrives, so the state check is what
  // refuses messages for it.
  if (it == impl_->peers.end() || it->second->peer->state != ENET_PEER_STATE_CONNECTED) return false;
  return SendPacket(it->second->peer, message, &it->second->queued);
}

size_t EnetServerTransport::QueuedBytes(ConnectionId who) const {
  auto it = impl_->peers.find(who);
  return it == impl_->peers.end() ? 0 : it->second->queued;
}

std::uint64_t EnetServerTransport::PendingDropped() const { return impl_->pendingDropped; }

// The entry stays until Service sees ENet's disconnect event, so the owner gets a Disconnected
// event for its own call too.
void EnetServerTransport::Disconnect(ConnectionId who) {
  auto it = impl_->peers.find(who);
  if (it == impl_->peers.end()) return;
  // What is still queued for it is dropped with it: a peer cut off for reading too slowly
  // would otherwise keep it all.
  enet_peer_disconnect(it->second->peer, 0);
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
  bool closed = false;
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
          // ENet has already reset this slot, so the pointer is cleared to keep Send and the
          // destructor away from it.
          peer = nullptr;
          out.push_back({TransportEvent::Kind::Disconnected, 0, {}});
          return;
        case ENET_EVENT_TYPE_NONE: break;
      }
      r = enet_host_check_events(host, &ev);
    }
    // Checked after the events, so a connect that arrived in this pass wins over an expired
    // deadline. With the default 5 seconds, the first pass later than start + 5 without an answer
    // reports Disconnected, and closed blocks a repeat.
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
  impl_->host = enet_host_create(nullptr, 1, 1, 0, 0);
  if (!impl_->host) throw std::runtime_error("cannot create a UDP client");
  Limit(impl_->host, 16);
  ENetAddress address{};
  if (enet_address_set_host(&address, hostName.c_str()) != 0) throw std::runtime_error("unknown host " + hostName);
  address.port = port;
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
  // Before Connected is reported, messages are dropped here, not held for later.
  if (!impl_->peer || !impl_->connected) return;
  SendPacket(impl_->peer, message, nullptr);
}

void EnetClientTransport::Poll(double, std::vector<TransportEvent>& out) { impl_->Service(out, 0); }
void EnetClientTransport::Wait(std::vector<TransportEvent>& out, std::uint32_t timeoutMs) {
  impl_->Service(out, timeoutMs);
}
bool EnetClientTransport::IsConnected() const { return impl_->connected; }

void EnetClientTransport::Disconnect() {
  if (!impl_->peer) return;
  // Flush what is queued, then leave at once so the service sees the departure.
  enet_host_flush(impl_->host);
  // ENet delays this disconnect while packets are still queued, unlike the server's form, which
  // discards them. The peer pointer stays, because Service clears it when it reports Disconnected.
  enet_peer_disconnect_later(impl_->peer, 0);
  enet_host_flush(impl_->host);
  impl_->connected = false;
}

double EnetClientTransport::Now() const { return SteadySeconds(); }

}  // namespace net
