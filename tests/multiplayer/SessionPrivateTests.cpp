/*
 * Plays out joins of a password-protected session with two game worlds on one in-process cloud,
 * Alice hosting and Bob trying to get in. Each test calls Open first, then lets Bob act through
 * the menu or directly on his NetworkManager, and steps both worlds until an expected log line or
 * panel appears. Refusals are checked from two sides: Bob's screen stays out of the lobby, and the
 * service still counts one member.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "OnlineFixture.h"
#include "multiplayer/NetworkManager.h"

namespace {

using onlinetest::GamePeer;
using onlinetest::OnlineTest;
namespace names = content::menu;

std::vector<net::SessionInfo> Listed(GamePeer& peer) {
  return peer.Run([] { return game::NetworkManager::Instance->collectedSessions; });
}

// Asks the service and not a peer, so it shows who really got in, whatever the menus display. The
// region is fixed to "eu", the default of GoOnline, which is where Open hosts.
int Members(onlinetest::OnlineGame& game, const std::string& session) {
  return static_cast<int>(game.service().Members("eu", session).size());
}

// Both pointers stay null until Open runs. They point at peers that game() holds through
// unique_ptr, so adding Bob does not move Alice, and they are valid until TearDown drops the game.
class SessionPrivate : public OnlineTest {
 protected:
  // Alice hosts "Vault" behind a password; Bob is on the session list.
  void Open() {
    alice_ = &game().AddPeer("Alice");
    bob_ = &game().AddPeer("Bob");
    ASSERT_TRUE(onlinetest::GoOnline(game(), *alice_));
    ASSERT_TRUE(onlinetest::Host(game(), *alice_, "Vault", "s3cret"));
    ASSERT_TRUE(onlinetest::GoOnline(game(), *bob_));
    ASSERT_TRUE(game().Until([&] { return bob_->IsShown(names::SessionRowName("Vault")); }));
  }
  // True means only that the password was sent, not accepted; callers wait for the log line or the
  // lobby. The row is clicked only while the panel is closed, so a second attempt works whether or
  // not a refusal left it open.
  bool TryPassword(const std::string& password) {
    if (!bob_->IsShown(names::kPrivateJoinPanel)) {
      if (!bob_->Click(names::SessionRowName("Vault"))) return false;
      game().Step();
    }
    return bob_->IsShown(names::kPrivateJoinPanel) && bob_->Type(names::kPrivateJoinPasswordInput, password) &&
           bob_->Click(names::kPrivateJoinButton);
  }
  GamePeer* alice_ = nullptr;
  GamePeer* bob_ = nullptr;
};

TEST_P(SessionPrivate, TheListSaysOnlyThatAPasswordExists) {
  Open();
  const auto listed = Listed(*bob_);
  ASSERT_EQ(listed.size(), 1u);
  const std::string digest = game::NetworkManager::CalculatePasswordHash("s3cret");
  ASSERT_TRUE(listed[0].Properties.ContainsKey("password"));
  EXPECT_EQ(listed[0].Properties.entries().front().first, "password");
  for (const auto& [key, value] : listed[0].Properties) {
    EXPECT_EQ(value.ToString().find(digest), std::string::npos) << key;
    EXPECT_EQ(value.ToString().find("s3cret"), std::string::npos) << key;
  }
  for (auto* p : {alice_, bob_})
    for (const auto& line : p->test().LogLines()) {
      EXPECT_EQ(line.find(digest), std::string::npos) << line;
      EXPECT_EQ(line.find("s3cret"), std::string::npos) << line;
    }
  // A locked row leads to the password panel with its name filled in.
  ASSERT_TRUE(bob_->Click(names::SessionRowName("Vault")));
  game().Step();
  EXPECT_TRUE(bob_->IsShown(names::kPrivateJoinPanel));
  EXPECT_EQ(bob_->Run([] { return menustest::FindComponent<ui::InputField>(names::kPrivateJoinNameInput)->text(); }),
            "Vault");
}

TEST_P(SessionPrivate, AWrongPasswordIsRefusedAndTheRightOneJoins) {
  Open();
  ASSERT_TRUE(TryPassword("guess"));
  ASSERT_TRUE(game().Until([&] { return bob_->Logged("Pass does not match"); }));
  // Thirty more frames give a join that went through after all time to show up in the lobby or the
  // member list.
  game().Step(30);
  EXPECT_FALSE(bob_->IsShown(names::kLobbyPanel));
  EXPECT_EQ(Members(game(), "Vault"), 1);

  ASSERT_TRUE(TryPassword("s3cret"));
  ASSERT_TRUE(game().Until([&] { return bob_->IsShown(names::kLobbyPanel); }));
  const std::vector<std::string> roster = {"Alice:Is Ready", "Bob:Is Ready"};
  EXPECT_TRUE(
      game().Until([&] { return onlinetest::LobbyRows(*alice_) == roster && onlinetest::LobbyRows(*bob_) == roster; }));
  EXPECT_EQ(Members(game(), "Vault"), 2);
}

TEST_P(SessionPrivate, APlainJoinOfALockedSessionIsRefused) {
  Open();
  // Sets the join fields on the manager directly, because a click on a locked row opens the
  // password panel instead of joining.
  bob_->Run([] {
    game::NetworkManager::Instance->SetSessionJoinName("Vault");
    game::NetworkManager::Instance->SetSessionJoinPassword("");
    game::NetworkManager::Instance->JoinPublicSession();
  });
  ASSERT_TRUE(game().Until([&] { return bob_->Logged("Pass does not match"); }));
  game().Step(30);
  EXPECT_FALSE(bob_->IsShown(names::kLobbyPanel));
  EXPECT_EQ(Members(game(), "Vault"), 1);
}

// A session that closed after it was listed: the join finds nothing and creates nothing.
TEST_P(SessionPrivate, AVanishedSessionIsNotFoundAndNothingIsCreated) {
  Open();
  // Both baselines are taken after Open, so Vault and whatever else the setup opened are already
  // counted.
  const auto sessions = game().service().SessionCount();
  const auto opened = game().service().stats().sessionsOpened;
  net::SessionInfo ghost;
  ghost.IsValid = true;
  ghost.Name = "Ghost";
  ghost.Properties.Set("password", true);
  bob_->Run([&] {
    auto& manager = *game::NetworkManager::Instance.Get();
    manager.SetSessionList({ghost});
    manager.SetSessionJoinName("Ghost");
    manager.SetSessionJoinPassword("any");
    manager.JoinPrivateSession();
  });
  ASSERT_TRUE(game().Until([&] { return bob_->Logged("Session start failed = GameNotFound"); }));
  bob_->Run([] { game::NetworkManager::Instance->JoinPublicSession(); });
  // Waits for a count of 2 because the private attempt has already logged this text once; a plain
  // Logged check would hold before the public join had an answer.
  ASSERT_TRUE(game().Until([&] { return bob_->CountLogged("Session start failed = GameNotFound") == 2; }));
  EXPECT_EQ(game().service().SessionCount(), sessions);
  EXPECT_EQ(game().service().stats().sessionsOpened, opened);
  EXPECT_FALSE(bob_->IsShown(names::kLobbyPanel));
}

// The private join needs a listed session of exactly that name that carries a lock.
TEST_P(SessionPrivate, NoListedRoomOrNoLockIsReportedWithoutAJoin) {
  Open();
  net::SessionInfo open;
  open.IsValid = true;
  open.Name = "Open";
  // Each name misses for its own reason: "vault" differs from "Vault" in case, "Open" is listed
  // but has no password property, and "Nowhere" is not listed.
  for (const char* name : {"vault", "Open", "Nowhere"}) {
    bob_->Run([&] {
      auto& manager = *game::NetworkManager::Instance.Get();
      auto listed = manager.collectedSessions;
      listed.push_back(open);
      manager.SetSessionList(listed);
      manager.SetSessionJoinPassword("s3cret");
      manager.SetSessionJoinName(name);
      manager.JoinPrivateSession();
    });
  }
  game().Step(30);
  EXPECT_EQ(bob_->CountLogged("No pass or room found"), 3);
  EXPECT_FALSE(bob_->Logged("Session start failed"));
  EXPECT_EQ(Members(game(), "Vault"), 1);
}

INSTANTIATE_TEST_SUITE_P(Conditions, SessionPrivate, ::testing::ValuesIn(onlinetest::SessionConditions()),
                         onlinetest::ConditionName);

}  // namespace
