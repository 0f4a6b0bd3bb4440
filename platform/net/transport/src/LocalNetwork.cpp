/*
 * Simulates a lossy network in memory and rebuilds reliable, ordered streams on top of it.
 * SendReliable puts a control byte before the message and numbers it, Emit draws loss, duplication
 * and delay and queues the datagram by arrival time, AdvanceTo takes due datagrams out, Arrive
 * restores their order and acks them, and Deliver turns them into inbox events for Poll. Both
 * endpoints act on the shared links_ map through a reference, so the network must outlive them; a
 * client's destructor may still send a Close. Acks travel the same lossy path as data.
 */
#include "net/LocalNetwork.h"

#include <algorithm>

namespace net {

class LocalNetwork::Server : public ServerTransport {
 public:
  explicit Server(LocalNetwork& n) : net_(n) {}
  bool Send(ConnectionId to, std::span<const std::byte> message) override {
    auto it = net_.links_.find(to);
    if (it == net_.links_.end() || !it->second.serverOpen || !it->second.clientOpen) return false;
    net_.SendReliable(to, false, Control::Data, message);
    return true;
  }
  void Disconnect(ConnectionId who) override {
    auto it = net_.links_.find(who);
    if (it == net_.links_.end() || !it->second.serverOpen) return;
    // The Close takes the next sequence number, so data sent earlier reaches the client first.
    // With serverOpen off, Deliver ignores the client from here on, and the service gets no
    // Disconnected event for its own call.
    net_.SendReliable(who, false, Control::Close, {});
    it->second.serverOpen = false;
  }
  void Poll(std::vector<TransportEvent>& out) override {
    for (auto& e : net_.serverInbox_) out.push_back(std::move(e));
    net_.serverInbox_.clear();
  }
  double Now() const override { return net_.now_; }

 private:
  LocalNetwork& net_;
};

class LocalNetwork::Client : public ClientTransport {
 public:
  Client(LocalNetwork& n, std::uint32_t link) : net_(n), link_(link) {
    net_.SendReliable(link_, true, Control::Connect, {});
  }
  ~Client() override { Disconnect(); }
  void Send(std::span<const std::byte> message) override {
    auto it = net_.links_.find(link_);
    // clientConnected is not required: Connect took sequence 1 in the constructor, so data sent
    // before the Accept still reaches the service behind the Connect.
    if (it == net_.links_.end() || !it->second.clientOpen || !it->second.serverOpen) return;
    net_.SendReliable(link_, true, Control::Data, message);
  }
  void Poll(double now, std::vector<TransportEvent>& out) override {
    if (now > net_.now_) net_.AdvanceTo(now);
    auto it = net_.links_.find(link_);
    if (it == net_.links_.end()) return;
    for (auto& e : it->second.clientInbox) out.push_back(std::move(e));
    it->second.clientInbox.clear();
  }
  bool IsConnected() const override {
    auto it = net_.links_.find(link_);
    return it != net_.links_.end() && it->second.clientConnected && it->second.clientOpen && it->second.serverOpen;
  }
  void Disconnect() override {
    auto it = net_.links_.find(link_);
    if (it == net_.links_.end() || !it->second.clientOpen) return;
    net_.SendReliable(link_, true, Control::Close, {});
    it->second.clientOpen = false;
    it->second.clientConnected = false;
  }
  double Now() const override { return net_.now_; }

 private:
  LocalNetwork& net_;
  std::uint32_t link_;
};

LocalNetwork::LocalNetwork(std::uint32_t seed, LinkConditions conditions) : conditions_(conditions), rng_(seed) {}
LocalNetwork::~LocalNetwork() = default;

std::unique_ptr<ServerTransport> LocalNetwork::Listen() { return std::make_unique<Server>(*this); }

std::unique_ptr<ClientTransport> LocalNetwork::Connect(std::uint32_t* link) {
  const std::uint32_t id = nextLink_++;
  links_[id];
  if (link) *link = id;
  return std::make_unique<Client>(*this, id);
}

void LocalNetwork::Cut(std::uint32_t link) {
  auto it = links_.find(link);
  if (it == links_.end() || it->second.closed) return;
  Link& l = it->second;
  if (l.clientOpen) l.clientInbox.push_back({TransportEvent::Kind::Disconnected, link, {}});
  // A link whose Connect has not arrived was never announced to the service, so its loss is not
  // announced either.
  if (l.serverOpen && l.serverKnows) serverInbox_.push_back({TransportEvent::Kind::Disconnected, link, {}});
  l.clientOpen = l.serverOpen = l.clientConnected = false;
  l.up = Direction{};
  l.down = Direction{};
  l.closed = true;  // whatever is still in flight is lost
}

bool LocalNetwork::Chance(double p) {
  if (p <= 0) return false;
  return std::uniform_real_distribution<double>(0, 1)(rng_) < p;
}

double LocalNetwork::Rto() const { return std::max(0.05, 2 * (conditions_.latency + conditions_.jitter) + 0.03); }

void LocalNetwork::SendReliable(std::uint32_t link, bool toServer, Control c, std::span<const std::byte> data) {
  Link& l = links_[link];
  Direction& d = toServer ? l.up : l.down;
  auto payload = std::make_shared<Bytes>();
  payload->reserve(data.size() + 1);
  payload->push_back(static_cast<std::byte>(c));
  payload->insert(payload->end(), data.begin(), data.end());
  const std::uint32_t seq = d.nextSeq++;
  // Recorded before Emit, which may lose the datagram: this entry is what Resend repeats until an
  // ack removes it.
  d.unacked[seq] = {payload, now_};
  Emit(link, toServer, Kind::Data, seq, payload);
}

void LocalNetwork::Emit(std::uint32_t link, bool toServer, Kind kind, std::uint32_t seq,
                        std::shared_ptr<const Bytes> payload) {
  ++stats_.datagrams;
  if (Chance(conditions_.loss)) {
    ++stats_.lost;
    return;
  }
  const int copies = Chance(conditions_.duplicate) ? 2 : 1;
  if (copies == 2) ++stats_.duplicated;
  for (int i = 0; i < copies; ++i) {
    double delay = conditions_.latency;
    if (conditions_.jitter > 0) delay += std::uniform_real_distribution<double>(0, conditions_.jitter)(rng_);
    // The hold exceeds the largest jitter by 0.02 s, so a datagram sent less than that later
    // overtakes this one unless held back itself.
    if (Chance(conditions_.reorder)) delay += conditions_.jitter + 0.02;
    inFlight_.push(Datagram{now_ + delay, ++order_, link, toServer, kind, seq, payload});
  }
}

void LocalNetwork::Arrive(const Datagram& g) {
  auto it = links_.find(g.link);
  if (it == links_.end() || it->second.closed) return;
  Link& l = it->second;
  if (g.kind == Kind::Ack) {
    Direction& d = g.toServer ? l.down : l.up;  // an ack towards the server acks the down stream
    // Acks are cumulative: ack 5 clears 1 to 5, so a lost ack is made good by the next.
    for (auto u = d.unacked.begin(); u != d.unacked.end() && u->first <= g.seq;) u = d.unacked.erase(u);
    return;
  }
  Direction& d = g.toServer ? l.up : l.down;
  // Numbers below expected are repeats and are not stored. With expected at 3, an early 4 waits
  // and the ack says 2; when 3 comes, both are delivered, expected becomes 5 and the ack says 4.
  if (g.seq >= d.expected) d.early.emplace(g.seq, g.payload);
  while (!d.early.empty() && d.early.begin()->first == d.expected) {
    auto payload = d.early.begin()->second;
    d.early.erase(d.early.begin());
    ++d.expected;
    Deliver(g.link, g.toServer, *payload);
    if (links_.find(g.link) == links_.end()) return;
  }
  // Sent for repeats too: if the earlier ack was lost, the sender would otherwise keep resending.
  Emit(g.link, !g.toServer, Kind::Ack, d.expected - 1, nullptr);
}

void LocalNetwork::Deliver(std::uint32_t link, bool toServer, const Bytes& payload) {
  Link& l = links_[link];
  const auto control = static_cast<Control>(payload.empty() ? 0 : static_cast<std::uint8_t>(payload[0]));
  const std::span<const std::byte> body(payload.data() + 1, payload.size() - 1);
  if (toServer) {
    if (!l.serverOpen) return;
    switch (control) {
      case Control::Connect:
        l.serverKnows = true;
        serverInbox_.push_back({TransportEvent::Kind::Connected, link, {}});
        SendReliable(link, false, Control::Accept, {});
        break;
      case Control::Data:
        if (l.serverKnows)
          serverInbox_.push_back({TransportEvent::Kind::Received, link, Bytes(body.begin(), body.end())});
        break;
      case Control::Close:
        l.serverOpen = false;
        if (l.serverKnows) serverInbox_.push_back({TransportEvent::Kind::Disconnected, link, {}});
        break;
      case Control::Accept: break;
    }
  } else {
    if (!l.clientOpen) return;
    switch (control) {
      case Control::Accept:
        l.clientConnected = true;
        l.clientInbox.push_back({TransportEvent::Kind::Connected, link, {}});
        break;
      case Control::Data:
        l.clientInbox.push_back({TransportEvent::Kind::Received, link, Bytes(body.begin(), body.end())});
        break;
      case Control::Close:
        l.clientOpen = false;
        l.clientConnected = false;
        l.clientInbox.push_back({TransportEvent::Kind::Disconnected, link, {}});
        break;
      case Control::Connect: break;
    }
  }
}

void LocalNetwork::Resend() {
  const double rto = Rto();
  for (auto& [id, l] : links_) {
    for (bool toServer : {true, false}) {
      Direction& d = toServer ? l.up : l.down;
      for (auto& [seq, entry] : d.unacked) {
        if (now_ - entry.second < rto) continue;
        entry.second = now_;
        ++stats_.resent;
        Emit(id, toServer, Kind::Data, seq, entry.first);
      }
    }
    // Waiting for empty streams lets a lost Close be resent; once closed is set, Arrive drops what
    // is left.
    if (!l.clientOpen && !l.serverOpen && l.up.unacked.empty() && l.down.unacked.empty()) l.closed = true;
  }
}

void LocalNetwork::AdvanceTo(double t) {
  if (advancing_) return;  // a pump that polls a client must not re-enter
  advancing_ = true;
  for (int round = 0; round < 10000; ++round) {
    bool any = false;
    while (!inFlight_.empty() && inFlight_.top().at <= t) {
      Datagram g = inFlight_.top();
      inFlight_.pop();
      // Time steps to each arrival, so replies are dated from it: at latency 0.1 and no other
      // conditions, advancing from 0 to 1 delivers a Connect at 0.1 and its Accept at 0.2 in one
      // call.
      now_ = std::max(now_, g.at);
      Arrive(g);
      any = true;
    }
    now_ = std::max(now_, t);
    // Runs at the target time, so after a large step a lost datagram leaves again at t, not when
    // its timeout ran out.
    Resend();
    const size_t before = inFlight_.size();
    // The first round always pumps, so replies the service holds back go out in time.
    if (pump_ && (!serverInbox_.empty() || round == 0)) {
      pump_();
      any = true;
    }
    if (!any && inFlight_.size() == before) break;
    // Goes on while a datagram is due by t, such as a pump's reply at zero latency, or while the
    // service has events left to take.
    if (inFlight_.empty() || inFlight_.top().at > t) {
      if (serverInbox_.empty()) break;
    }
  }
  advancing_ = false;
}

}  // namespace net
