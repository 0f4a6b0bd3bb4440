// The online race's fixed forms and rules, without a session.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/GameData.h"
#include "multiplayer/EndData.h"
#include "multiplayer/MultiVehicle.h"
#include "multiplayer/MultiplayerRaceManagement.h"
#include "multiplayer/MultiplayerSetup.h"
#include "multiplayer/VehicleNetwork.h"
#include "net/NetForm.h"
#include "support/TestWorld.h"

namespace racetest {
namespace {

// The prize is a 64-bit number in the record but a 32-bit one in the reward, so it has to be
// limited rather than cut: 2^32 + 7 cut to 32 bits would pay 7, where 2147483647 is expected. A
// negative prize pays 0.
TEST(OnlineRaceRules, RewardsAreHeldToWhatTheCallCarries) {
  struct Case {
    std::int64_t champion;
    int place;
    std::int32_t reward;
  };
  const Case cases[] = {
      {1500, 1, 1500},
      {1500, 4, 0},
      {-5, 1, 0},
      {std::int64_t{1} << 40, 1, 2147483647},
      {(std::int64_t{1} << 32) + 7, 1, 2147483647},  // not its low 32 bits
      {2147483647, 1, 2147483647},
  };
  for (const Case& c : cases) {
    game::GameData data;
    data.mpChampion = c.champion;
    EXPECT_EQ(game::MultiplayerRaceManagement::RewardForPlace(c.place, data), c.reward) << c.champion;
  }
  // An untouched record gives the second and third prizes, so these two lines also pin the
  // defaults.
  game::GameData data;
  EXPECT_EQ(game::MultiplayerRaceManagement::RewardForPlace(2, data), 1000);
  EXPECT_EQ(game::MultiplayerRaceManagement::RewardForPlace(3, data), 500);
}

TEST(OnlineRaceRules, ReceivedInputsAreFiniteAndInRange) {
  constexpr float nan = std::numeric_limits<float>::quiet_NaN();
  constexpr float inf = std::numeric_limits<float>::infinity();
  struct Case {
    game::RemoteInput in;
    vehicle::CarInput out;
  };
  // A value that is not finite becomes 0, not the nearest limit: inf gives 0 while a finite 2
  // gives 1. The second field stops at 0 from below (-1 gives 0), the third at -1 (-3 gives -1),
  // and the last two come down to 1.
  const Case cases[] = {
      {{{0.5f, 0.25f, -0.5f, 0.9f, 1, 0}}, {0.5f, 0.25f, -0.5f, 0, 1, 0}},  // clutch never applied
      {{{nan, inf, -inf, nan, nan, nan}}, {0, 0, 0, 0, 0, 0}},
      {{{2, -1, -3, 0, 5, 9}}, {1, 0, -1, 0, 1, 1}},
  };
  for (const Case& c : cases) EXPECT_EQ(game::VehicleNetwork::ToCarInput(c.in), c.out);
}

TEST(OnlineRaceRules, NetworkedFormsKeepTheirSizes) {
  support::TestWorld world;
  engine::BuildScope build;
  auto go = engine::CreateGameObject("forms");
  EXPECT_EQ(go->AddComponent<game::MultiplayerSetup>()->StateWordCount(), 3u);
  auto manager = go->AddComponent<game::MultiplayerRaceManagement>();
  EXPECT_EQ(manager->StateWordCount(), 255u);
  EXPECT_EQ(go->AddComponent<game::MultiVehicle>()->StateWordCount(), 22u);
  EXPECT_EQ(go->AddComponent<game::VehicleNetwork>()->StateWordCount(), 8u);
  EXPECT_EQ(net::NetForm<game::EndData>::kWords, 23u);
  // Payloads are counted in 32-bit words, so 80 bytes are 20 words and 8 bytes are 2.
  EXPECT_EQ(manager->RPC_AddThisVehicle.PayloadWords() * 4, 80u);
  EXPECT_EQ(manager->RPC_AddMoney.PayloadWords() * 4, 8u);
}

TEST(OnlineRaceRules, ResultRowBytes) {
  game::EndData row{2, 61.5, net::NetworkString<16>("Ria"), 7, 1000};
  // The row fills all 23 words: place 1, time 2, name length 1, characters 16 at one word each, id
  // 1, reward 2. A longer name capacity would move the id and the reward.
  std::uint32_t w[23];
  net::NetForm<game::EndData>::Write(row, w);
  EXPECT_EQ(w[0], 2u);
  EXPECT_EQ(w[3], 3u);  // the name's length at byte 12
  EXPECT_EQ(w[4], 'R');
  EXPECT_EQ(w[20], 7u);     // the id at byte 80
  EXPECT_EQ(w[21], 1000u);  // the reward's low word at byte 84
  EXPECT_EQ(w[22], 0u);
  const auto back = net::NetForm<game::EndData>::Read(w);
  // 61.5 has an exact binary form, so the time can be compared for equality after the round trip.
  EXPECT_EQ(back.totalTime, 61.5);
  EXPECT_EQ(back.playerName.Value(), "Ria");
}

}  // namespace
}  // namespace racetest
