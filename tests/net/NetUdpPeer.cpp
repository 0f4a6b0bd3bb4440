// One peer process of the UDP integration test: joins a session on racer-cloud over
// loopback, exchanges state and calls with the other peer, and exits 0 on success.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "TestBehaviours.h"
#include "engine/Engine.h"
#include "net/EnetTransport.h"
#include "support/TestWorld.h"

namespace {

using namespace nettest;

// Lets each frame wait briefly for the network instead of spinning.
class PacedTransport : public net::ClientTransport {
 public:
  PacedTransport(const std::string& host, std::uint16_t port) : inner_(host, port) {}
  void Send(std::span<const std::byte> m) override { inner_.Send(m); }
  void Poll(double, std::vector<net::TransportEvent>& out) override { inner_.Wait(out, 2); }
  bool IsConnected() const override { return inner_.IsConnected(); }
  void Disconnect() override { inner_.Disconnect(); }
  double Now() const override { return inner_.Now(); }

 private:
  net::EnetClientTransport inner_;
};

class Events : public engine::Component, public net::RunnerCallbacks {
 public:
  int left = 0;
  void OnPlayerLeft(net::NetworkRunner&, net::PlayerRef) override { ++left; }
};

int Fail(const std::string& role, const std::string& why) {
  std::cout << role << " FAILED: " << why << std::endl;
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: net_udp_peer host|guest PORT\n";
    return 2;
  }
  const std::string role = argv[1];
  const bool isHost = role == "host";
  const auto port = static_cast<std::uint16_t>(std::atoi(argv[2]));
  support::TestWorld w;
  net::NetworkRunner::SetTransportFactory(
      [](const net::AppSettings& s) { return std::make_unique<PacedTransport>(s.server, s.port); });
  net::AppSettings::Global().port = port;
  net::AppSettings::Global().server = "127.0.0.1";
  const auto rosterT = engine::MakeTemplate("udp-roster", [](engine::GameObject& g) {
    g.AddComponent<net::NetworkObject>();
    g.AddComponent<Roster>();
  });
  const auto carT = engine::MakeTemplate("udp-car", [](engine::GameObject& g) {
    g.AddComponent<net::NetworkObject>();
    g.AddComponent<Car>();
  });
  net::NetworkRunner::RegisterTemplate(rosterT);
  net::NetworkRunner::RegisterTemplate(carT);

  auto go = engine::CreateGameObject("runner");
  auto runner = go->AddComponent<net::NetworkRunner>();
  auto events = go->AddComponent<Events>();
  net::StartGameArgs args;
  args.sessionName = "udp-room";
  args.playerCount = 2;
  args.sessionProperties.Set("gamedata", std::string("{\"sceneIndex\":1}"));
  auto start = runner->StartGame(args);
  constexpr int kMaxFrames = 6000;  // about 12 s of waiting for the network at most
  if (!w.Until([&] { return start.IsCompleted(); }, kMaxFrames)) return Fail(role, "no start result");
  if (!start.Result().Ok) return Fail(role, start.Result().ToString());
  const net::PlayerRef me = runner->LocalPlayer();

  engine::Ref<Roster> roster;
  if (isHost) {
    roster = runner->Spawn(rosterT)->gameObject().GetComponent<Roster>();
    std::cout << "HOST READY" << std::endl;
  }
  auto car = runner->Spawn(carT, {}, engine::Quat::Identity(), me)->gameObject().GetComponent<Car>();
  car->driver = Name(role);
  car->id = me.PlayerId();

  auto findRoster = [&] {
    if (!roster)
      for (auto& r : engine::FindObjectsOfType<Roster>())
        if (r->IsSpawned()) roster = r;
    return static_cast<bool>(roster);
  };
  if (!w.Until(findRoster, kMaxFrames)) return Fail(role, "no roster");
  roster->Register(Name(role), me, true);
  // Calls reach the peers present when they are sent: the guest speaks first, the host answers.
  if (!isHost) roster->Say(Name(role), Chat("hello from the guest"));

  const std::string otherLine = isHost ? "guest: hello from the guest" : "host: hello back";
  auto otherCarSeen = [&] {
    for (auto& c : engine::FindObjectsOfType<Car>())
      if (c->IsSpawned() && !c->HasStateAuthority() && c->driver.Get() == Name(isHost ? "guest" : "host")) return true;
    return false;
  };
  auto done = [&] {
    const auto& heard = roster->heard;
    return roster->players->Count() == 2 && std::find(heard.begin(), heard.end(), otherLine) != heard.end() &&
           otherCarSeen();
  };
  if (!w.Until(done, kMaxFrames)) return Fail(role, "state and calls not exchanged");
  if (isHost) {
    roster->Say(Name(role), Chat("hello back"));
    // Stay until the guest has left, so it saw everything it waits for.
    if (!w.Until([&] { return events->left == 1; }, kMaxFrames)) return Fail(role, "the guest never left");
  }
  auto shutdown = runner->Shutdown(false);
  w.Until([&] { return shutdown.IsCompleted(); }, 100);
  std::cout << role << " OK" << std::endl;
  return 0;
}
