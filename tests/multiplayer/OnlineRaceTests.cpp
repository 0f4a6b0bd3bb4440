// Whole online races between full game worlds under the condition table.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "RaceFixture.h"
#include "content/garage/Garage.h"
#include "engine/Render.h"

namespace racetest {
namespace {

struct Grid {
  std::string name;
  RaceSetUp race;
  int cars;  // players and AI cars on the grid
};

std::ostream& operator<<(std::ostream& out, const Grid& g) { return out << g.name; }

const Grid kGrids[] = {
    {"TwoCars", {2, 2, false, 1, 1}, 2},
    {"ThreeCars", {3, 3, false, 1, 3}, 3},
    {"EightCars", {3, 8, true, 1, 1}, 8},  // 3 players and 5 AI cars
};

// Counts, per peer, how often the countdown turned to "Begin".
class BeginWatch {
 public:
  void Look(OnlineRaceGame& game) {
    for (size_t i = 0; i < game.size(); ++i) {
      const auto scene = game.peer(i).scene();
      const std::string text = scene && scene->timerText ? scene->timerText->text : "";
      if (text == "Begin" && last_[i] != "Begin") ++begins_[i];
      last_[i] = text;
    }
  }
  int Begins(size_t peer) const { return begins_.count(peer) ? begins_.at(peer) : 0; }

 private:
  std::map<size_t, std::string> last_;
  std::map<size_t, int> begins_;
};

class OnlineRaceWhole : public ::testing::TestWithParam<std::tuple<Condition, Grid>> {};

TEST_P(OnlineRaceWhole, EveryPeerShowsTheSameResults) {
  const auto& [condition, grid] = GetParam();
  OnlineRaceGame game(condition.link, 17);
  game.Start(grid.race);
  BeginWatch begin;
  const auto watching = [&](const std::function<bool()>& done) {
    return [&, done] {
      begin.Look(game);
      return done();
    };
  };
  ASSERT_TRUE(game.Until(watching([&] { return game.AllInRace(); }), kStartFrames));

  // Distinct slots: every player's car on its own start slot on every peer.
  std::set<int> slots;
  for (size_t i = 0; i < game.size(); ++i) slots.insert(game.peer(i).setup()->myIndex);
  EXPECT_EQ(slots.size(), game.size());

  ASSERT_TRUE(game.Until(watching([&] { return game.AllPlaying(); }), kStartFrames));
  ASSERT_TRUE(game.Until(watching([&] {
                           for (size_t i = 0; i < game.size(); ++i)
                             if (static_cast<int>(game.peer(i).cars().size()) != grid.cars) return false;
                           return true;
                         }),
                         kStartFrames));
  for (size_t i = 0; i < game.size(); ++i) {
    std::set<std::pair<int, int>> places;  // where each car stood at the start
    for (auto& [id, car] : game.peer(i).cars()) {
      const auto at = car->transform().position();
      places.insert({static_cast<int>(std::lround(at.x * 10)), static_cast<int>(std::lround(at.z * 10))});
    }
    EXPECT_EQ(static_cast<int>(places.size()), grid.cars) << "peer " << i;
  }

  std::vector<std::int64_t> before;
  for (size_t i = 0; i < game.size(); ++i) before.push_back(game.peer(i).coins());
  game.DriveAll();
  ASSERT_TRUE(game.Until(watching([&] { return game.RowsEverywhere(game.size()); }), kRaceFrames));
  game.Step(120);  // late duplicates change nothing

  const std::vector<Row> rows = game.peer(0).rows();
  ASSERT_EQ(rows.size(), game.size());
  std::set<std::string> names;
  for (size_t k = 0; k < rows.size(); ++k) {
    EXPECT_EQ(rows[k].position, std::to_string(k + 1));
    names.insert(rows[k].name);
  }
  const char* rewards[] = {"+ 1500", "+ 1000", "+ 500"};
  for (size_t k = 0; k < rows.size(); ++k) EXPECT_EQ(rows[k].reward, rewards[k]);
  for (size_t i = 0; i < game.size(); ++i) {
    RacePeer& p = game.peer(i);
    EXPECT_EQ(p.rows(), rows) << "peer " << i;
    EXPECT_TRUE(names.count(p.name())) << p.name();
    EXPECT_EQ(begin.Begins(i), 1) << "peer " << i;
    // Credited once, with its own row's reward, and only here.
    const auto own = std::find_if(rows.begin(), rows.end(), [&](const Row& r) { return r.name == p.name(); });
    ASSERT_NE(own, rows.end());
    EXPECT_EQ(p.coins() - before[i], std::stoll(own->reward.substr(2))) << p.name();
    EXPECT_EQ(p.Logged("Adding coin"), 1) << p.name();
    // AI cars race in the standings, but take no row.
    EXPECT_EQ(static_cast<int>(p.manager()->vehicles.size()), grid.cars) << p.name();
    EXPECT_EQ(p.hud()->positionCounter->text.substr(p.hud()->positionCounter->text.find('/')),
              "/" + std::to_string(grid.cars));
  }
}

// A spawner that cannot be spawned says so and opens the network-issue panel instead of
// leaving the waiting panel up.
TEST(OnlineRaceSpawn, AFailedSpawnOpensTheNetworkIssuePanel) {
  OnlineRaceGame game;
  game.Start({2, 2, false, 1, 1});
  ASSERT_TRUE(game.Until([&] { return game.AllInRace(); }, kStartFrames));
  RacePeer& host = game.peer(0);
  host.Run([&] {
    const auto scene = host.scene();
    scene->multiplayerSpawner = nullptr;
    scene->StartCoroutine(scene->MultiplayerModeSetUp());
  });
  game.Step(2);
  EXPECT_EQ(host.Logged("The multiplayer spawner could not be spawned"), 1);
  EXPECT_TRUE(host.hud()->netIssuePanel->activeSelf());
}

// A joiner whose own car cannot be spawned: the waiting panel goes, the network-issue panel comes.
TEST(OnlineRaceSpawn, AJoinerWhoseCarCannotBeSpawned) {
  OnlineRaceGame game;
  game.Start({2, 2, false, 1, 1});
  RacePeer& joiner = game.peer(1);
  ASSERT_TRUE(game.Until([&] { return joiner.scene() && joiner.scene()->selectedVehicle; }, kStartFrames));
  ASSERT_FALSE(joiner.setup());  // the spawner comes after the scene has started
  joiner.Run([&] { joiner.scene()->selectedVehicle->MultiplayerPrefab = nullptr; });
  ASSERT_TRUE(game.Until([&] { return static_cast<bool>(joiner.setup()); }, kStartFrames));
  game.Step(10);
  EXPECT_EQ(joiner.Logged("No selected car to spawn for the online race"), 1);
  EXPECT_FALSE(joiner.scene()->multiplayerPanel->activeSelf());
  EXPECT_TRUE(joiner.hud()->netIssuePanel->activeSelf());
}

// The log lines of a three-player start: each join report counts the reporter's car.
TEST(OnlineRaceLog, AThreePlayerStart) {
  OnlineRaceGame game;
  game.Start({3, 3, false, 1, 1});
  ASSERT_TRUE(game.Until([&] { return game.AllInRace() && game.AllPlaying(); }, kStartFrames));
  RacePeer& host = game.peer(0);
  EXPECT_EQ(host.Logged("Connected = 2. Max = 3"), 1);
  EXPECT_EQ(host.Logged("Connected = 3. Max = 3"), 1);
  EXPECT_EQ(host.Logged("Connected = 1."), 0);
  for (size_t i = 0; i < game.size(); ++i) {
    RacePeer& p = game.peer(i);
    EXPECT_EQ(p.Logged("Management is here"), 1) << p.name();
    EXPECT_EQ(p.Logged("I am here and I am AI - False"), 3) << p.name();
    EXPECT_EQ(p.Logged("I am here and I am AI - True"), 0) << p.name();
  }
}

// Every networked roster car carries a visible speed effect and two distinct minimap icons,
// and in a race each peer shows its own car's local icon and the others' remote one.
TEST(OnlineRaceCars, IconsAndSpeedEffectAreDrawn) {
  OnlineRaceGame game;
  game.Start({2, 2, false, 1, 1});
  ASSERT_TRUE(game.Until([&] { return game.AllInRace(); }, kStartFrames));
  const auto drawn = [](const engine::Ref<engine::GameObject>& part, const engine::Transform& car) {
    ASSERT_TRUE(part);
    EXPECT_EQ(part->transform().parent(), &car) << part->name();
    const auto renderer = part->GetComponent<engine::Renderer>();
    ASSERT_TRUE(renderer) << part->name();
    EXPECT_TRUE(renderer->sharedMaterial) << part->name();
  };
  RacePeer& host = game.peer(0);
  host.Run([&] {
    for (const auto& entry : content::PlayerVehiclesAsset()->availableVehicles) {
      SCOPED_TRACE(entry.vehicleName);
      ASSERT_TRUE(entry.MultiplayerPrefab);
      const auto root = engine::TemplateAsset(*entry.MultiplayerPrefab);
      const auto network = root->GetComponent<game::VehicleNetwork>();
      const auto progress = root->GetComponent<game::MultiVehicle>();
      ASSERT_TRUE(network && progress);
      for (const auto& part : {network->localIcon, network->remoteIcon, progress->speedEffect})
        drawn(part, root->transform());
      const auto local = network->localIcon->GetComponent<engine::Renderer>();
      const auto remote = network->remoteIcon->GetComponent<engine::Renderer>();
      if (local && local->sharedMaterial && remote && remote->sharedMaterial) {
        EXPECT_NE(local->sharedMaterial->color, remote->sharedMaterial->color);
      }
    }
  });
  for (size_t i = 0; i < game.size(); ++i) {
    RacePeer& p = game.peer(i);
    for (auto& [id, car] : p.cars())
      p.Run([&] {
        const auto network = car->GetComponent<game::VehicleNetwork>();
        EXPECT_EQ(network->localIcon->activeSelf(), car->myCar) << p.name();
        EXPECT_EQ(network->remoteIcon->activeSelf(), !car->myCar) << p.name();
        EXPECT_FALSE(car->speedEffect->activeSelf()) << "still on the grid";
      });
  }
}

INSTANTIATE_TEST_SUITE_P(Conditions, OnlineRaceWhole,
                         ::testing::Combine(::testing::ValuesIn(onlinetest::RaceConditions()),
                                            ::testing::ValuesIn(kGrids)),
                         [](const auto& caseInfo) {
                           return std::get<0>(caseInfo.param).name + "_" + std::get<1>(caseInfo.param).name;
                         });

}  // namespace
}  // namespace racetest
