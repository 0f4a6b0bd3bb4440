// The UDP transport on loopback. Waits are bounded by a number of rounds; outcomes are asserted,
// never times.
#include <enet/enet.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "net/EnetTransport.h"
#include "net/Session.h"

namespace {

using net::limits::kMaxMessageBytes;

// Collects what the server reports during a test. Ids are added to connected and not taken out on
// a disconnect, so its size counts the connections made so far.
struct NetEnet : ::testing::Test {
  std::vector<net::TransportEvent> serverEvents;
  std::vector<net::ConnectionId> connected;

  void PumpServer(net::EnetServerTransport& server) {
    std::vector<net::TransportEvent> ev;
    server.Wait(ev, 1);
    for (auto& e : ev) {
      // The id is read before the event is moved away on the next line.
      if (e.kind == net::TransportEvent::Kind::Connected) connected.push_back(e.connection);
      serverEvents.push_back(std::move(e));
    }
  }
  // Runs the server and the given clients until `done`; false when the rounds ran out.
  bool Until(net::EnetServerTransport& server, const std::vector<net::EnetClientTransport*>& clients,
             std::vector<net::TransportEvent>& clientEvents, const std::function<bool()>& done, int rounds = 3000) {
    // The condition is checked before each round, so a true one costs nothing. Only the server
    // call may wait; clients are polled with 0, so extra clients add no waiting to a round.
    for (int i = 0; i < rounds && !done(); ++i) {
      PumpServer(server);
      for (auto* c : clients) c->Wait(clientEvents, 0);
    }
    return done();
  }
  // The server's id for `client` once both ends see the connection (0 when they never do).
  net::ConnectionId Connect(net::EnetServerTransport& server, net::EnetClientTransport& client,
                            std::vector<net::TransportEvent>& clientEvents) {
    // Takes the first id the fixture has recorded, so it suits only the first client of a test.
    const bool ok = Until(server, {&client}, clientEvents, [&] { return client.IsConnected() && !connected.empty(); });
    return ok ? connected.front() : 0;
  }
};

// One client connected to a server.
struct NetEnetPair : NetEnet {
  // Port 0 lets the system pick a free one. The client's initialiser asks for that port, so server
  // has to be declared before client.
  net::EnetServerTransport server{0};
  net::EnetClientTransport client{"127.0.0.1", server.port(), 3.0};
  std::vector<net::TransportEvent> got;
  net::ConnectionId c = 0;
  void SetUp() override {
    c = Connect(server, client, got);
    ASSERT_NE(c, 0u);
  }
};

TEST_F(NetEnetPair, SendsThatCannotBeQueuedFailAndQueuedBytesAreCounted) {
  // Two refusals, one byte over the limit and an id that was not handed out. Neither may add to
  // the queued count.
  EXPECT_FALSE(server.Send(c, net::Bytes(kMaxMessageBytes + 1, std::byte{1})));
  EXPECT_FALSE(server.Send(c + 100, net::Bytes(8, std::byte{1})));
  EXPECT_EQ(server.QueuedBytes(c), 0u);
  ASSERT_TRUE(server.Send(c, net::Bytes(kMaxMessageBytes, std::byte{2})));
  // Nothing has pumped the server since Send, so the whole message still counts as queued.
  EXPECT_EQ(server.QueuedBytes(c), kMaxMessageBytes);
  got.clear();
  // The client may hold the message before the server counts it as delivered, so both conditions
  // are awaited.
  ASSERT_TRUE(Until(server, {&client}, got, [&] { return !got.empty() && server.QueuedBytes(c) == 0; }));
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].kind, net::TransportEvent::Kind::Received);
  EXPECT_EQ(got[0].data.size(), kMaxMessageBytes);

  client.Disconnect();
  // The server learns of the disconnect only while it is pumped; the refused Send below is checked
  // after that.
  ASSERT_TRUE(Until(server, {&client}, got, [&] {
    return !serverEvents.empty() && serverEvents.back().kind == net::TransportEvent::Kind::Disconnected;
  }));
  EXPECT_FALSE(server.Send(c, net::Bytes(8, std::byte{1})));
}

TEST_F(NetEnetPair, WhatASlowReaderLeftQueuedGoesWithIt) {
  // The client stops reading: everything stays queued for it.
  for (int i = 0; i < 64; ++i) ASSERT_TRUE(server.Send(c, net::Bytes(16 * 1024, std::byte{3})));
  // Only the server runs here; the client is not polled, so it takes nothing in.
  for (int i = 0; i < 20; ++i) PumpServer(server);
  // 64 messages of 16 KiB make 1 MiB. Part of it may already have left the queue, so only half,
  // 512 KiB, is required to remain.
  EXPECT_GE(server.QueuedBytes(c), 32u * 16 * 1024);
  server.Disconnect(c);
  // Checked without another pump: Disconnect itself drops the queue.
  EXPECT_EQ(server.QueuedBytes(c), 0u);
  EXPECT_FALSE(server.Send(c, net::Bytes(8, std::byte{1})));
}

// A connect that is never completed: the host sends its connect and never reads again.
struct SilentConnect {
  ENetHost* host = nullptr;
  explicit SilentConnect(std::uint16_t port) {
    host = enet_host_create(nullptr, 1, 1, 0, 0);
    ENetAddress a{};
    enet_address_set_host(&a, "127.0.0.1");
    a.port = port;
    enet_host_connect(host, &a, 1, 0);
    // ENet normally sends while the host is serviced, which never happens here. Without the flush
    // the connect request would stay in the queue.
    enet_host_flush(host);
  }
  ~SilentConnect() { enet_host_destroy(host); }
  // The destructor frees host, so a copy would free it twice.
  SilentConnect(const SilentConnect&) = delete;
  SilentConnect& operator=(const SilentConnect&) = delete;
};

TEST_F(NetEnet, UnansweredConnectsCannotKeepRealClientsOut) {
  net::PendingConnectLimits limits;
  limits.timeoutSeconds = 1.0;
  limits.perAddress = 4;
  limits.total = 6;
  net::EnetServerTransport server(0, "127.0.0.1", 8, limits);
  std::vector<std::unique_ptr<SilentConnect>> silent;
  for (int i = 0; i < 8; ++i) silent.push_back(std::make_unique<SilentConnect>(server.port()));
  // Lets the server take in the silent connects before the first real client tries.
  for (int i = 0; i < 20; ++i) PumpServer(server);

  std::vector<std::unique_ptr<net::EnetClientTransport>> real;
  std::vector<net::EnetClientTransport*> clients;
  std::vector<net::TransportEvent> ev;
  for (size_t i = 1; i <= 6; ++i) {
    real.push_back(std::make_unique<net::EnetClientTransport>("127.0.0.1", server.port(), 3.0));
    clients.push_back(real.back().get());
    // Clients join one at a time, and those already connected stay in the list and go on being
    // polled while the next one joins.
    EXPECT_TRUE(Until(server, clients, ev, [&] { return connected.size() == i; })) << "client " << i;
  }
  EXPECT_EQ(connected.size(), 6u);
  // At least the eight silent connects must have been given up by now.
  EXPECT_GE(server.PendingDropped(), 8u);
}

}  // namespace
