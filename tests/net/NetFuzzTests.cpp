/*
 * Feeds valid, damaged and random messages to the decoders, to a relay service and to a runner,
 * and checks that each goes on working. One table of encoded samples is the source: the decoder
 * test cuts and extends the samples directly, while a seeded generator mutates them for the three
 * noise tests. Where a runner is under test, a fixture plays its service, so the test picks
 * exactly which relays arrive. The fixture connects the runner and sends the start result; a test
 * must then run frames before it can look at any effect.
 */
#include <gtest/gtest.h>

#include <random>

#include "RawPeer.h"
#include "TestBehaviours.h"
#include "engine/Engine.h"
#include "support/TestWorld.h"

namespace {

using namespace nettest;
namespace proto = net::proto;

// Holds one sample for each type that DecodeAny switches on. A new message type needs an entry in
// both places: without the sample the truncation test skips it and the noise is not built from it.
std::vector<net::Bytes> Samples() {
  proto::StartSession start = Start("room");
  start.properties.Set("gamedata", std::string("{\"a\":1}"));
  start.properties.Set("n", 5);
  start.properties.Set("b", true);
  start.credential = "c";
  proto::SessionEntry entry{"room", "eu", 2, 4, true, true, start.properties};
  proto::StartResult result;
  result.session = entry;
  result.players = {1, 2};
  auto spawn = SpawnOf(0x100001, 20, {{0, 1, 17, net::ChecksOf<Name>()}}, proto::kMasterObject,
                       {net::NetworkDictionary<Name, Entry2>::Check(0, 1)});
  // The state is replaced by as many zero words as a dictionary of capacity one takes, and the
  // behaviour's declared count is then set from it, so that count, check and payload agree.
  spawn.words.assign(net::NetworkDictionary<Name, Entry2>::WordCount(1), 0);
  spawn.behaviours[0].words = static_cast<std::uint32_t>(spawn.words.size());
  return {
      proto::Encode(proto::RegionsRequest{}),
      proto::Encode(proto::Ping{3}),
      proto::Encode(proto::RegionPing{1, "us"}),
      proto::Encode(proto::Pong{3}),
      proto::Encode(proto::Regions{{"eu", "us"}}),
      proto::Encode(proto::JoinLobby{proto::kVersion, "1.0.0", "eu", "L"}),
      proto::Encode(proto::LobbyJoined{0, "eu", "L"}),
      proto::Encode(proto::SessionList{{entry, entry}}),
      proto::Encode(start),
      proto::Encode(result),
      proto::Encode(proto::SetSessionFlags{0, 1}),
      proto::Encode(proto::SessionUpdate{2, 4, true, false}),
      proto::Encode(proto::PlayerJoined{2}),
      proto::Encode(proto::PlayerLeft{1, 2, {{0x100001, 2, {1, 2}, 2}}, {0x100002}}),
      proto::Encode(spawn),
      proto::Encode(proto::SpawnRelay{spawn, 1}),
      proto::Encode(proto::Despawn{0x100001}),
      proto::Encode(proto::DespawnRelay{0x100001}),
      proto::Encode(proto::State{0x100001, {{0, {1, 2, 3}}, {9, {4}}}}),
      proto::Encode(proto::StateRelay{0x100001, {{0, {1}}}}),
      proto::Encode(proto::Call{{0x100001, 0, 1}, std::vector<std::uint32_t>(17, 0)}),
      proto::Encode(proto::CallRelay{2, {0x100001, 0, 1}, {1, 2}}),
      proto::Encode(proto::RequestAuthority{0x100001}),
      proto::Encode(proto::AuthorityChanged{{0x100001, 2, {0, 0}, 2}}),
      proto::Encode(proto::LoadScene{2}),
      proto::Encode(proto::LoadSceneRelay{2}),
  };
}

// Tries every decoder on the bytes; true when the one for its type accepts them.
bool DecodeAny(std::span<const std::byte> b) {
  auto t = proto::TypeOf(b);
  if (!t) return false;
  // Takes the message by value: the decoder fills this throwaway copy and only its verdict is
  // kept.
  auto try_ = [&](auto m) { return proto::Decode(b, m); };
  switch (*t) {
    case proto::Msg::RegionsRequest: return try_(proto::RegionsRequest{});
    case proto::Msg::Ping: return try_(proto::Ping{});
    case proto::Msg::RegionPing: return try_(proto::RegionPing{});
    case proto::Msg::Pong: return try_(proto::Pong{});
    case proto::Msg::Regions: return try_(proto::Regions{});
    case proto::Msg::JoinLobby: return try_(proto::JoinLobby{});
    case proto::Msg::LobbyJoined: return try_(proto::LobbyJoined{});
    case proto::Msg::SessionList: return try_(proto::SessionList{});
    case proto::Msg::StartSession: return try_(proto::StartSession{});
    case proto::Msg::StartResult: return try_(proto::StartResult{});
    case proto::Msg::SetSessionFlags: return try_(proto::SetSessionFlags{});
    case proto::Msg::SessionUpdate: return try_(proto::SessionUpdate{});
    case proto::Msg::PlayerJoined: return try_(proto::PlayerJoined{});
    case proto::Msg::PlayerLeft: return try_(proto::PlayerLeft{});
    case proto::Msg::Spawn: return try_(proto::Spawn{});
    case proto::Msg::SpawnRelay: return try_(proto::SpawnRelay{});
    case proto::Msg::Despawn: return try_(proto::Despawn{});
    case proto::Msg::DespawnRelay: return try_(proto::DespawnRelay{});
    case proto::Msg::State: return try_(proto::State{});
    case proto::Msg::StateRelay: return try_(proto::StateRelay{});
    case proto::Msg::Call: return try_(proto::Call{});
    case proto::Msg::CallRelay: return try_(proto::CallRelay{});
    case proto::Msg::RequestAuthority: return try_(proto::RequestAuthority{});
    case proto::Msg::AuthorityChanged: return try_(proto::AuthorityChanged{});
    case proto::Msg::LoadScene: return try_(proto::LoadScene{});
    case proto::Msg::LoadSceneRelay: return try_(proto::LoadSceneRelay{});
  }
  // Reached when the type has no case above, which counts as a refusal.
  return false;
}

// Seeded, bounded noise: random bytes, bit flips, truncations and extensions of valid messages.
std::vector<net::Bytes> Noise(std::uint32_t seed, int count) {
  // The same seed gives the same messages on every run, so a failure can be repeated. Taking
  // remainders of the raw generator output avoids the standard distributions, whose results differ
  // between libraries.
  std::mt19937 rng(seed);
  const auto samples = Samples();
  std::vector<net::Bytes> out;
  for (int i = 0; i < count; ++i) {
    net::Bytes b = samples[rng() % samples.size()];
    switch (rng() % 4) {
      // The new length runs from 0 to the full size: a 5-byte message ends up with 0 to 5 bytes,
      // so empty and unchanged messages both occur.
      case 0: b.resize(rng() % (b.size() + 1)); break;
      // Three single-bit flips, which may hit the same bit twice and cancel out. The remainder
      // needs a non-empty message, which each sample is because it starts with its type byte.
      case 1:
        for (int k = 0; k < 3; ++k) b[rng() % b.size()] ^= static_cast<std::byte>(1u << (rng() % 8));
        break;
      case 2: b.push_back(static_cast<std::byte>(rng())); break;
      case 3: {
        // Makes 1 to 64 bytes and randomises from index 1 on. Byte 0 keeps the sample's type, so
        // the noise gets past the type check and into that type's decoder.
        b.resize(1 + rng() % 64);
        for (size_t k = 1; k < b.size(); ++k) b[k] = static_cast<std::byte>(rng());
        break;
      }
    }
    out.push_back(std::move(b));
  }
  return out;
}

TEST(NetFuzz, EveryDecoderAcceptsItsSampleAndRefusesTruncations) {
  for (const auto& s : Samples()) {
    EXPECT_TRUE(DecodeAny(s)) << static_cast<int>(s[0]);
    // A call's arguments run to the end: a cut at a word boundary is a shorter call, which
    // the service refuses by its exact payload length instead.
    const auto type = static_cast<proto::Msg>(s[0]);
    // For types other than the two calls this is past the end, so each cut is checked. For a Call,
    // cuts at 9, 13, 17 and so on leave whole argument words and are skipped, while cuts at 10, 11
    // and 12 must still be refused.
    const size_t argsFrom = type == proto::Msg::Call ? 9 : type == proto::Msg::CallRelay ? 13 : s.size() + 1;
    // Starts at 0, so the empty message is among those that must be refused.
    for (size_t n = 0; n < s.size(); ++n)
      if (n < argsFrom || (n - argsFrom) % 4 != 0) {
        EXPECT_FALSE(DecodeAny(std::span(s).first(n))) << static_cast<int>(s[0]) << " cut at " << n;
      }
    auto longer = s;
    // One extra byte also spoils a call, since its arguments would no longer be whole words.
    longer.push_back(std::byte{0});
    EXPECT_FALSE(DecodeAny(longer)) << static_cast<int>(s[0]) << " with a trailing byte";
  }
}

TEST(NetFuzz, DecodersSurviveNoise) {
  int accepted = 0;
  for (const auto& b : Noise(11, 20000)) accepted += DecodeAny(b) ? 1 : 0;
  EXPECT_GT(accepted, 0);  // some mutations stay well-formed; none may crash
}

TEST(NetFuzz, ServiceSurvivesNoiseAndKeepsWorking) {
  net::LocalCloud cloud;
  RawPeer host(cloud), guest(cloud);
  host.Send(Start("s"));
  host.Pump();
  guest.Send(Start("s"));
  guest.Pump();
  host.Send(SpawnOf(0x100001, 2, {{0, 0, 1, {}}}));
  host.Pump();
  for (const auto& b : Noise(5, 5000)) {
    guest.SendBytes(b);
    // Pumps at irregular points, so the guest's messages arrive in batches of varying length. An
    // empty message also triggers a pump, as 0 is a multiple of 7.
    if (b.size() % 7 == 0) guest.Pump();
  }
  guest.Pump();
  host.Pump();
  // Both counters are added because noise can fail in two ways: it does not decode, or it decodes
  // and the service turns it down. The bound shows that the noise really reached the service.
  EXPECT_GT(cloud.service().stats().malformed + cloud.service().stats().refused, 1000u);
  host.Clear();
  // A fresh connection asks, so the answer does not depend on what the noise did to the guest's
  // own.
  RawPeer probe(cloud);  // the service still serves
  probe.Send(proto::RegionsRequest{});
  probe.Pump();
  EXPECT_TRUE(probe.Last<proto::Regions>());
}

// The test plays the service for one runner: player 2 in a session whose master is 1.
struct PlayedService : ::testing::Test {
  // Declared before the server, because members are initialised in this order and the server comes
  // from this network.
  net::LocalNetwork network;
  std::unique_ptr<net::ServerTransport> server = network.Listen();
  support::TestWorld w;
  engine::Ref<net::NetworkRunner> runner;
  // Zero means not connected yet; SetUp waits for it to change and sends to it afterwards.
  net::ConnectionId conn = 0;
  net::Task<net::StartGameResult> task;

  void SetUp() override {
    // Installed before StartGame, so that the runner's connection goes to this fixture's network.
    net::NetworkRunner::SetTransportFactory([&](const net::AppSettings&) { return network.Connect(); });
    auto go = engine::CreateGameObject("runner");
    runner = go->AddComponent<net::NetworkRunner>();
    task = runner->StartGame(net::StartGameArgs{});
    std::vector<net::TransportEvent> ev;
    // Connecting takes some frames, so the world and the server are stepped in turn, ten times at
    // most. If no connection appears, the assertion below fails instead of the loop running on.
    for (int i = 0; i < 10 && !conn; ++i) {
      w.Frames(1);
      server->Poll(ev);
      for (auto& e : ev)
        if (e.kind == net::TransportEvent::Kind::Connected) conn = e.connection;
    }
    ASSERT_NE(conn, 0u);
    proto::StartResult ok;
    ok.localPlayer = 2;
    ok.master = 1;
    ok.players = {1, 2};
    // Only sent here: the start task completes in later frames, which is why the tests run frames
    // before they assert on it.
    server->Send(conn, proto::Encode(ok));
  }
  template <class M>
  void Send(const M& m) {
    server->Send(conn, proto::Encode(m));
  }
};

using NetFuzzPlayed = PlayedService;

TEST_F(NetFuzzPlayed, PeerSurvivesNoiseFromItsService) {
  auto tmpl = engine::MakeTemplate("fuzz-roster", [](engine::GameObject& root) {
    root.AddComponent<net::NetworkObject>();
    root.AddComponent<Roster>();
  });
  net::NetworkRunner::RegisterTemplate(tmpl);
  // A valid roster object of player 1, then noise, then a valid state change.
  std::vector<std::uint32_t> words(360, 0);
  proto::Spawn spawn;
  spawn.id = 0x100001;
  spawn.templateName = "fuzz-roster";
  {
    // Builds a Roster just to read its calls, so that the spawn below describes the same call
    // signatures, in the same order, as the component the runner will create.
    engine::BuildScope scope;
    auto probe = engine::CreateGameObject("probe");
    auto r = probe->AddComponent<Roster>();
    spawn.behaviours.push_back({360, {net::NetworkDictionary<Name, Entry2>::Check(0, 17)}, {}});
    for (auto* rpc : r->Rpcs())
      spawn.behaviours[0].rpcs.push_back({static_cast<std::uint8_t>(rpc->sources()),
                                          static_cast<std::uint8_t>(rpc->targets()), rpc->PayloadWords(),
                                          rpc->ArgumentChecks()});
  }
  spawn.words = words;
  // Player 1 holds the authority and the runner is player 2, so later state relays for this object
  // are open to it.
  Send(proto::SpawnRelay{spawn, 1});
  w.Frames(2);
  ASSERT_TRUE(task.IsCompleted() && task.Result().Ok);
  ASSERT_NE(runner->FindObject(0x100001), nullptr);
  for (const auto& b : Noise(9, 3000)) server->Send(conn, b);
  w.Frames(3);
  // The dictionary is a view over these words: Add writes into the vector itself, which then holds
  // a valid encoded state. The spawn was sent earlier with its own copy and still had zeros.
  net::NetworkDictionary<Name, Entry2> d(net::WordSpan(words), 17);
  d.Add(Name("ok"), Entry2{1, true});
  // A single run from word 0 covers all 360 words, so it replaces whatever state the noise may
  // have left.
  Send(proto::StateRelay{0x100001, {{0, words}}});
  w.Frames(2);
  auto* obj = runner->FindObject(0x100001);
  if (obj) {  // noise may have despawned it; if it lives, it took the valid state
    auto* roster = dynamic_cast<Roster*>(obj->Behaviours()[0]);
    EXPECT_TRUE(roster->players->ContainsKey(Name("ok")));
  }
  EXPECT_GT(runner->Stats().malformedDropped, 100u);
}

// A broken or forged service cannot overwrite what this peer owns, nor write past an object.
TEST_F(NetFuzzPlayed, StateRelaysOnlyLandInsideObjectsThisPeerDoesNotOwn) {
  auto carT = engine::MakeTemplate("fuzz-car", [](engine::GameObject& root) {
    root.AddComponent<net::NetworkObject>();
    root.AddComponent<Car>();
  });
  net::NetworkRunner::RegisterTemplate(carT);
  w.Frames(2);
  ASSERT_TRUE(task.IsCompleted() && task.Result().Ok);
  auto mine = w.world().Run([&] { return runner->Spawn(carT)->gameObject().GetComponent<Car>(); });
  mine->id = 5;
  proto::Spawn theirs;
  theirs.id = 0x100001;
  theirs.templateName = "fuzz-car";
  // Describes 22 words with a name checked from word 4. The id is the last word, index 21, which
  // the values read back below confirm.
  theirs.behaviours.push_back({22, net::ChecksOf<Name>(4), {}});
  theirs.words.assign(22, 0);
  theirs.words[21] = 7;
  Send(proto::SpawnRelay{theirs, 1});
  w.Frames(2);
  auto* other = dynamic_cast<Car*>(runner->FindObject(0x100001)->Behaviours()[0]);
  ASSERT_NE(other, nullptr);
  // Taken as a baseline after the spawns, so that only the relays below count.
  const auto dropped = runner->Stats().malformedDropped;

  // This one is well formed, so it must be ignored without raising the malformed count.
  Send(proto::StateRelay{mine->Object()->Id(), {{21, {99}}}});  // forged write to this peer's own car
  // Two words from index 21 would need 23 of the 22 there are. The run is refused whole: the 8,
  // which would have fitted, is not written either.
  Send(proto::StateRelay{0x100001, {{21, {8, 9}}}});            // one word past the end
  w.Frames(2);
  EXPECT_EQ(mine->id.Get(), 5);
  EXPECT_EQ(other->id.Get(), 7);
  EXPECT_EQ(runner->Stats().malformedDropped, dropped + 1);  // the overrun is refused as malformed

  // One word from index 21 ends exactly at 22, so the bound check must let it through.
  Send(proto::StateRelay{0x100001, {{21, {9}}}});  // the last word
  w.Frames(2);
  EXPECT_EQ(other->id.Get(), 9);
  EXPECT_EQ(runner->Stats().malformedDropped, dropped + 1);
}

}  // namespace
