#include <benchmark/benchmark.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "SessionHarness.h"
#include "net/EnetTransport.h"
#include "net/NetworkTransform.h"
#include "net/RelayService.h"

namespace {

using namespace nettest;
namespace proto = net::proto;

// Counts what the service sends without delivering it.
class NullServer : public net::ServerTransport {
 public:
  bool Send(net::ConnectionId, std::span<const std::byte> m) override {
    ++messages;
    bytes += m.size();
    return true;
  }
  void Disconnect(net::ConnectionId) override {}
  void Poll(std::vector<net::TransportEvent>&) override {}
  double Now() const override { return 0; }
  std::uint64_t messages = 0, bytes = 0;
};

// Messages per second through the service: state writes of 8 players relayed to the others.
void BM_RelayThroughput(benchmark::State& state) {
  NullServer server;
  net::RelayService service(server);
  constexpr int kPeers = 8;
  for (net::ConnectionId c = 1; c <= kPeers; ++c) {
    service.OnConnected(c);
    proto::StartSession s;
    s.appVersion = "1.0.0";
    s.name = "bench";
    s.maxPlayers = kPeers;
    service.OnMessage(c, proto::Encode(s));
    proto::Spawn spawn;
    spawn.id = (c << 20) | 1;
    spawn.templateName = "car";
    spawn.behaviours.push_back({22, net::ChecksOf<Name>(4), {}});
    spawn.words.assign(22, 0);
    service.OnMessage(c, proto::Encode(spawn));
  }
  std::vector<net::Bytes> writes;
  for (net::ConnectionId c = 1; c <= kPeers; ++c) {
    proto::State st{(c << 20) | 1, {{0, std::vector<std::uint32_t>(4, c)}, {21, {c}}}};
    writes.push_back(proto::Encode(st));
  }
  const auto before = server.messages;
  std::int64_t in = 0;
  for (auto _ : state) {
    for (net::ConnectionId c = 1; c <= kPeers; ++c) service.OnMessage(c, writes[c - 1]);
    in += kPeers;
  }
  state.SetItemsProcessed(in);
  state.counters["relayed/s"] =
      benchmark::Counter(static_cast<double>(server.messages - before), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RelayThroughput);

// The same traffic over real UDP on loopback: the service, its transport and the eight
// clients share one thread, so this is what one core carries end to end.
void BM_RelayThroughputUdp(benchmark::State& state) {
  constexpr int kPeers = 8;
  net::EnetServerTransport server(0);
  net::RelayService service(server);
  std::vector<std::unique_ptr<net::EnetClientTransport>> clients;
  std::vector<net::TransportEvent> ev;
  std::uint64_t relayed = 0;
  auto pump = [&] {
    service.Pump();
    for (auto& c : clients) {
      ev.clear();
      c->Poll(0, ev);
      for (const auto& e : ev) relayed += e.kind == net::TransportEvent::Kind::Received;
    }
  };
  for (int i = 0; i < kPeers; ++i) {
    clients.push_back(std::make_unique<net::EnetClientTransport>("127.0.0.1", server.port(), 3.0));
    for (int n = 0; n < 3000 && !clients.back()->IsConnected(); ++n) pump();
  }
  for (int i = 0; i < kPeers; ++i) {
    proto::StartSession s;
    s.appVersion = "1.0.0";
    s.name = "bench";
    s.maxPlayers = kPeers;
    clients[static_cast<size_t>(i)]->Send(proto::Encode(s));
    for (int n = 0; n < 200; ++n) pump();
  }
  for (std::uint32_t p = 1; p <= kPeers; ++p) {
    proto::Spawn spawn;
    spawn.id = (p << 20) | 1;
    spawn.templateName = "car";
    spawn.behaviours.push_back({22, net::ChecksOf<Name>(4), {}});
    spawn.words.assign(22, 0);
    clients[p - 1]->Send(proto::Encode(spawn));
  }
  for (int n = 0; n < 200; ++n) pump();
  if (service.Members("eu", "bench").size() != kPeers) {
    state.SkipWithError("the peers did not all join");
    return;
  }
  std::vector<net::Bytes> writes;
  for (std::uint32_t p = 1; p <= kPeers; ++p)
    writes.push_back(proto::Encode(proto::State{(p << 20) | 1, {{0, std::vector<std::uint32_t>(4, p)}, {21, {p}}}}));
  std::int64_t in = 0;
  relayed = 0;
  const auto received = service.stats().received;
  for (auto _ : state) {
    for (int i = 0; i < kPeers; ++i) clients[static_cast<size_t>(i)]->Send(writes[static_cast<size_t>(i)]);
    in += kPeers;
    pump();
  }
  // What is still in flight is not counted as relayed.
  state.SetItemsProcessed(static_cast<std::int64_t>(service.stats().received - received));
  state.counters["sent/s"] = benchmark::Counter(static_cast<double>(in), benchmark::Counter::kIsRate);
  state.counters["relayed/s"] = benchmark::Counter(static_cast<double>(relayed), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RelayThroughputUdp)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
struct PerPeerRates {
  double up = 0, down = 0;
};

// Eight peers in one session, each spawning `carT` (set up by `prepare`); `drive` changes
// peer i's car before each of `frames` frames. Bytes per peer per second during the drive.
PerPeerRates MeasureEightPeers(benchmark::State& state, const engine::TemplateRef& carT, int frames,
                               const std::function<void(net::NetworkRunner&, net::NetworkObject&)>& prepare,
                               const std::function<void(int frame, int peer, net::NetworkObject&)>& drive) {
  constexpr int kPeers = 8;
  state.PauseTiming();
  auto sessions = std::make_unique<Sessions>();
  for (int i = 0; i < kPeers; ++i) sessions->AddPeer();
  sessions->JoinAll("bench", kPeers);
  std::vector<net::NetworkObject*> cars;
  for (auto& p : sessions->peers)
    p->Run([&] {
      cars.push_back(p->runner->Spawn(carT).get());
      if (prepare) prepare(*p->runner, *cars.back());
    });
  sessions->Step(30);
  std::vector<net::RunnerStats> start;
  for (auto& p : sessions->peers) start.push_back(p->runner->Stats());
  state.ResumeTiming();
  for (int f = 1; f <= frames; ++f) {
    for (int i = 0; i < kPeers; ++i)
      sessions->peers[static_cast<size_t>(i)]->Run([&] { drive(f, i, *cars[static_cast<size_t>(i)]); });
    sessions->Step(1);
  }
  state.PauseTiming();
  std::uint64_t sent = 0, received = 0;
  for (size_t i = 0; i < kPeers; ++i) {
    sent += sessions->peers[i]->runner->Stats().bytesSent - start[i].bytesSent;
    received += sessions->peers[i]->runner->Stats().bytesReceived - start[i].bytesReceived;
  }
  sessions.reset();
  state.ResumeTiming();
  const double seconds = frames / 60.0;
  return {static_cast<double>(sent) / kPeers / seconds, static_cast<double>(received) / kPeers / seconds};
}

// Eight peers each writing all 22 words of their car every tick, over the in-process network.
void BM_EightPeersWritingCars(benchmark::State& state) {
  const auto carT = TemplateWith("bench-car", [](engine::GameObject& g) { g.AddComponent<Car>(); });
  PerPeerRates rates;
  for (auto _ : state) {
    rates = MeasureEightPeers(state, carT, 120, {}, [](int f, int i, net::NetworkObject& obj) {
      Car* c = obj.gameObject().GetComponent<Car>().get();
      c->lapBegin = f * 1.5;
      c->total = f * 2.5 + i;
      c->driver = Name(std::string(16, static_cast<char>('a' + (f + i) % 26)));  // every word changes
      c->id = f * 100 + i;
    });
  }
  state.counters["sent bytes/peer/s"] = rates.up;
  state.counters["received bytes/peer/s"] = rates.down;
}
BENCHMARK(BM_EightPeersWritingCars)->Unit(benchmark::kMillisecond);

// Eight peers with an online car each, as a race drives them: the car moves every tick
// (its pose goes out at the transform's interval), throttle, brake and steer change every
// tick, and the lap words and names stay. Bytes per peer per second, up and down.
void BM_EightOnlineCars(benchmark::State& state) {
  const auto carT = TemplateWith("bench-online-car", [](engine::GameObject& g) {
    g.AddComponent<Car>();
    g.AddComponent<CarInput>();
    g.AddComponent<net::NetworkTransform>();
  });
  auto prepare = [](net::NetworkRunner& runner, net::NetworkObject& obj) {
    auto* car = obj.gameObject().GetComponent<Car>().get();
    car->driver = Name("Driver " + net::Str(runner.LocalPlayer()));
    car->id = runner.LocalPlayer().PlayerId();
  };
  auto drive = [](int f, int i, net::NetworkObject& obj) {
    const float t = static_cast<float>(f) / 60.0f, phase = static_cast<float>(i);
    obj.gameObject().transform().SetPositionAndRotation(
        {40.0f * std::cos(t * 0.5f + phase), 0.5f, 40.0f * std::sin(t * 0.5f + phase)},
        engine::Quat::Euler(0, t * 28.6f + phase * 10, 0));
    obj.gameObject().GetComponent<CarInput>()->input =
        Input6{0.7f + 0.3f * std::sin(t * 3 + phase), 0.1f * std::cos(t * 5 + phase), std::sin(t * 2 + phase), 0, 0, 0};
  };
  PerPeerRates rates;
  for (auto _ : state) rates = MeasureEightPeers(state, carT, 180, prepare, drive);
  state.counters["up bytes/peer/s"] = rates.up;
  state.counters["down bytes/peer/s"] = rates.down;
  state.counters["total bytes/peer/s"] = rates.up + rates.down;
}
BENCHMARK(BM_EightOnlineCars)->Unit(benchmark::kMillisecond);

}  // namespace
