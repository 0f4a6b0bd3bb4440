#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "OnlineFixture.h"
#include "menus/ChatUI.h"
#include "multiplayer/LobbyManagement.h"
#include "multiplayer/NetworkManager.h"
#include "net/Protocol.h"

namespace {

using onlinetest::GamePeer;
using onlinetest::OnlineTest;
namespace names = content::menu;
namespace proto = net::proto;

// A session member that writes protocol messages by hand, as a cheating client would. It
// polls without moving the network's clock: the game worlds move it.
class Intruder {
 public:
  explicit Intruder(net::LocalCloud& cloud) : cloud_(cloud), link_(cloud.network().Connect()) {}

  template <class M>
  void Send(const M& m) {
    link_->Send(proto::Encode(m));
  }
  void Poll() {
    std::vector<net::TransportEvent> events;
    link_->Poll(cloud_.network().Now(), events);
    for (auto& e : events)
      if (e.kind == net::TransportEvent::Kind::Received) inbox_.push_back(std::move(e.data));
  }
  template <class M>
  std::vector<M> All() const {
    std::vector<M> out;
    for (const auto& bytes : inbox_) {
      M m;
      if (proto::Decode(bytes, m)) out.push_back(std::move(m));
    }
    return out;
  }
  // The lobby object's id, once its spawn has reached this member.
  std::optional<std::uint32_t> LobbyId() const {
    for (const auto& relay : All<proto::SpawnRelay>())
      if (relay.spawn.templateName == "LobbyManagement") return relay.spawn.id;
    return std::nullopt;
  }
  std::int32_t Player() const {
    const auto results = All<proto::StartResult>();
    return results.empty() ? 0 : results.back().localPlayer;
  }
  void Call(std::uint16_t key, std::vector<std::uint32_t> payload) {
    Send(proto::Call{proto::RpcHeader{*LobbyId(), 0, key}, std::move(payload)});
  }

 private:
  net::LocalCloud& cloud_;
  std::unique_ptr<net::ClientTransport> link_;
  std::vector<net::Bytes> inbox_;
};

template <int N>
std::vector<std::uint32_t> Words(const std::string& text) {
  const net::NetworkString<N> s(text);
  const auto& w = s.Words();
  return {w.begin(), w.end()};
}

std::vector<std::uint32_t> Join(std::vector<std::uint32_t> a, const std::vector<std::uint32_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

std::string Chat(GamePeer& peer) {
  return peer.Run([] { return std::string(game::ChatUI::instance->messages()); });
}

class LobbyForged : public OnlineTest {
 protected:
  void SetUp() override {
    const auto peers = onlinetest::OpenLobby(game(), {"Alice", "Bob"});
    ASSERT_EQ(peers.size(), 2u);
    alice_ = peers[0];
    bob_ = peers[1];
    intruder_ = std::make_unique<Intruder>(game().cloud());
    proto::StartSession start;
    start.appVersion = "1.0.0";
    start.region = "eu";
    start.name = "Room";
    start.matchMode = static_cast<std::uint8_t>(net::MatchMode::JoinOnly);
    intruder_->Send(start);
    ASSERT_TRUE(game().Until([&] {
      intruder_->Poll();
      return intruder_->LobbyId().has_value();
    }));
    bobId_ = bob_->Run([] { return game::NetworkManager::runnerInstance->LocalPlayer().PlayerId(); });
  }
  void TearDown() override {
    intruder_.reset();  // its link belongs to the cloud
    OnlineTest::TearDown();
  }
  // Steps a while and checks that the lobby is as it was.
  void ExpectUnchanged() {
    game().Step(90);
    for (auto* p : {alice_, bob_}) {
      EXPECT_EQ(onlinetest::LobbyRows(*p), roster_) << p->name();
      EXPECT_TRUE(p->IsShown(names::kLobbyPanel)) << p->name();
    }
    EXPECT_EQ(game().service().Members("eu", "Room").size(), 3u);
  }

  GamePeer* alice_ = nullptr;
  GamePeer* bob_ = nullptr;
  std::unique_ptr<Intruder> intruder_;
  std::int32_t bobId_ = 0;
  const std::vector<std::string> roster_ = {"Alice:Is Ready", "Bob:Is Ready"};
};

TEST_P(LobbyForged, AKickFromAPlayerWithoutAuthorityIsRefused) {
  const auto refused = game().service().stats().refused;
  intruder_->Call(4, {static_cast<std::uint32_t>(bobId_)});
  ExpectUnchanged();
  EXPECT_EQ(game().service().stats().refused, refused + 1);
  EXPECT_FALSE(bob_->Logged("OnShutdown"));
}

TEST_P(LobbyForged, ARosterEntryInAnotherPlayersNameIsRefused) {
  const auto refused = game().service().stats().refused;
  // Bob's id as the caller: "Bob" unready, and a second row for him.
  intruder_->Call(1, Join(Words<16>("Bob"), {static_cast<std::uint32_t>(bobId_), 0}));
  intruder_->Call(1, Join(Words<16>("Mallory"), {static_cast<std::uint32_t>(bobId_), 1}));
  ExpectUnchanged();
  EXPECT_EQ(game().service().stats().refused, refused + 2);
}

// A relay that lets calls through unchecked: the receivers still hold the sources to the rules.
class LobbyForgedPastTheRelay : public LobbyForged {
 protected:
  void Deliver(GamePeer& to, std::int32_t source, std::uint16_t key, std::vector<std::uint32_t> payload) {
    const proto::CallRelay call{source, proto::RpcHeader{*intruder_->LobbyId(), 0, key}, std::move(payload)};
    game().cloud().SendAsService(to.w(), proto::Encode(call));
  }
};

TEST_P(LobbyForgedPastTheRelay, AKickFromAnyoneButTheAuthorityIsIgnored) {
  const std::int32_t nobody = 0;
  for (const std::int32_t source : {intruder_->Player(), bobId_, nobody}) {
    Deliver(*bob_, source, 4, {static_cast<std::uint32_t>(bobId_)});
    ExpectUnchanged();
    EXPECT_TRUE(bob_->Logged("Kick from player " + net::Str(net::PlayerRef(source)) + " ignored")) << source;
  }
  EXPECT_FALSE(bob_->Logged("OnShutdown"));
}

TEST_P(LobbyForgedPastTheRelay, ARosterEntryNotFromItsPlayerIsIgnored) {
  // From nobody, in nobody's name: only the lobby's own check stands in the way.
  Deliver(*alice_, 0, 1, Join(Words<16>("Mallory"), {0, 1}));
  // From the intruder, in Bob's name: the receiving runner drops it.
  Deliver(*alice_, intruder_->Player(), 1, Join(Words<16>("Bob"), {static_cast<std::uint32_t>(bobId_), 0}));
  ExpectUnchanged();
  EXPECT_TRUE(alice_->Logged("Roster entry for player 0 sent by 0 ignored"));
}

// The chat names the sender the relay saw, whatever name the message carries.
TEST_P(LobbyForged, AChatLineInAnotherNameShowsWhoReallySentIt) {
  intruder_->Call(3, Join(Words<16>("Alice"), Words<64>("I give up")));
  const std::string line = game::ChatUI::ChatLine("Player " + std::to_string(intruder_->Player()), "I give up");
  EXPECT_TRUE(game().Until([&] { return Chat(*alice_) == line && Chat(*bob_) == line; })) << Chat(*bob_);
  ExpectUnchanged();
}

TEST_P(LobbyForged, BrokenChatWordsAreDroppedAndCounted) {
  const auto before = game().service().stats();
  auto name = Words<16>("Alice");
  name[0] = 99;  // longer than the string can be
  intruder_->Call(3, Join(name, Words<64>("boom")));
  intruder_->Call(3, Words<16>("short"));  // a payload of the wrong length
  ExpectUnchanged();
  const auto after = game().service().stats();
  EXPECT_EQ(after.malformed + after.refused, before.malformed + before.refused + 2);
  EXPECT_EQ(Chat(*alice_), "");
  EXPECT_EQ(Chat(*bob_), "");
}

// The lobby follows the master peer; nobody else may take it over.
TEST_P(LobbyForged, NoOtherPeerTakesTheLobbyOver) {
  const auto refused = game().service().stats().refused;
  const auto master = game().service().Master("eu", "Room");
  intruder_->Send(proto::RequestAuthority{*intruder_->LobbyId()});
  bob_->Run([] { game::LobbyManagement::instance->Object()->RequestStateAuthority(); });
  ExpectUnchanged();
  EXPECT_EQ(game().service().stats().refused, refused + 2);
  EXPECT_EQ(game().service().AuthorityOf("eu", "Room", *intruder_->LobbyId()), master);
  EXPECT_TRUE(alice_->Run([] { return game::LobbyManagement::instance->HasStateAuthority(); }));
}

INSTANTIATE_TEST_SUITE_P(Conditions, LobbyForged, ::testing::ValuesIn(onlinetest::SessionConditions()),
                         onlinetest::ConditionName);
INSTANTIATE_TEST_SUITE_P(Conditions, LobbyForgedPastTheRelay, ::testing::ValuesIn(onlinetest::SessionConditions()),
                         onlinetest::ConditionName);

}  // namespace
