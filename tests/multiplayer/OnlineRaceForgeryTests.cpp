// What a cheating or broken peer sends into an online race changes nothing it should not.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "RaceFixture.h"
#include "net/NetworkObject.h"
#include "net/NetworkTransform.h"

namespace racetest {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Two peers race each other: peer 0 is the host and peer 1 sends the forgeries. Both run the real
// game, so a forged call goes out through the cheat's own copy of the race objects.
class OnlineRaceForgery : public ::testing::TestWithParam<Condition> {
 protected:
  void SetUp() override {
    game = std::make_unique<OnlineRaceGame>(GetParam().link, 41);
    game->Start({2, 2, false, 1, 1});
    // Stops once everyone is in the race scene, which may be before the race runs. Tests that need
    // a running race wait for AllPlaying themselves, and the finish test uses the time before it.
    ASSERT_TRUE(game->Until([&] { return game->AllInRace(); }, kStartFrames));
  }
  RacePeer& host() { return game->peer(0); }
  RacePeer& cheat() { return game->peer(1); }
  // Sends a finish report from the given peer and steps 90 frames so that its effect can arrive.
  // The name "Forged" is not that of a peer, so it would stand out in a result row.
  void Report(RacePeer& from, std::int32_t id, double time = 12.5) {
    from.Run([&] { from.manager()->RPC_AddThisVehicle(net::NetworkString<16>("Forged"), time, id); });
    game->Step(90);
  }
  // Finds a peer's own copy of the cheat's car. The network id is the same on both peers while the
  // objects differ, and the result is an empty Ref where that peer has no such object.
  engine::Ref<game::VehicleNetwork> CheatCarOn(RacePeer& p) {
    const net::NetworkId id = cheat().myCar()->Object()->Id();
    return p.Run([&] {
      net::NetworkObject* obj = p.runner->FindObject(id);
      return obj ? obj->gameObject().GetComponent<game::VehicleNetwork>() : engine::Ref<game::VehicleNetwork>{};
    });
  }

  std::unique_ptr<OnlineRaceGame> game;
};

TEST_P(OnlineRaceForgery, FinishReportsThatAreNotTheSendersOwnFinish) {
  const std::int64_t hostCoins = host().coins(), cheatCoins = cheat().coins();
  Report(cheat(), cheat().player().PlayerId());  // before Playing
  ASSERT_TRUE(game->Until([&] { return game->AllPlaying(); }, kStartFrames));
  // This report and the next, for player 0, are both turned down for naming another player, hence
  // the count of 2 below.
  Report(cheat(), host().player().PlayerId());  // another player's finish
  Report(cheat(), 0);
  EXPECT_TRUE(host().rows().empty());
  EXPECT_TRUE(cheat().rows().empty());
  EXPECT_GE(host().Logged("refused: the race is not running"), 1);
  EXPECT_GE(host().Logged("refused: it names another player"), 2);

  // Its own, long before its car has driven the lap.
  Report(cheat(), cheat().player().PlayerId(), 1.0);
  // A report that is ahead of its car may be held for kFinishWaitSeconds before it is refused. The
  // test steps that long at 60 frames a second, on top of the 90 frames in Report.
  game->Step(static_cast<int>(60 * game::MultiplayerRaceManagement::kFinishWaitSeconds));
  EXPECT_GE(host().Logged("refused: its car has not finished the race here"), 1);
  EXPECT_TRUE(host().rows().empty());
  EXPECT_EQ(cheat().coins(), cheatCoins);

  cheat().Drive();  // its real finish is taken once
  ASSERT_TRUE(game->Until([&] { return game->RowsEverywhere(1); }, kRaceFrames));
  // 0.5 would beat the real time, so a second report that was accepted would change the row read
  // next.
  Report(cheat(), cheat().player().PlayerId(), 0.5);  // and never again
  const Row row = host().rows().front();
  EXPECT_EQ(row.name, cheat().name());
  // The early claim of 1.0 must not have been kept and used when the car really finished.
  EXPECT_NE(row.time, game::LapTimeText(1.0));
  // One payment of 1500 in all: the earlier reports and the repeated one must not have paid.
  EXPECT_EQ(cheat().coins(), cheatCoins + 1500);
  EXPECT_EQ(host().coins(), hostCoins);
  EXPECT_GE(host().Logged("refused: that player has finished already"), 1);
  EXPECT_EQ(cheat().rows(), host().rows());
}

TEST_P(OnlineRaceForgery, RewardCallsFromAPeerWithoutAuthority) {
  const std::int64_t hostCoins = host().coins(), cheatCoins = cheat().coins();
  // Tries to pay the host and the cheat itself, because a check that only looked at the named
  // player could let one of the two through.
  for (RacePeer* to : {&host(), &cheat()}) {
    const std::int32_t id = to->player().PlayerId();
    cheat().Run([&] { cheat().manager()->RPC_AddMoney(1000000, id); });
  }
  game->Step(90);
  EXPECT_EQ(host().coins(), hostCoins);
  EXPECT_EQ(cheat().coins(), cheatCoins);
}

// A peer that is not the master spawns a spawner of its own and pays through it.
TEST_P(OnlineRaceForgery, ASpawnerFromAPeerThatIsNotTheMaster) {
  // Waits for the running race first, so that the car counts and the manager noted below are final
  // before the forged spawner appears.
  ASSERT_TRUE(game->Until([&] { return game->AllPlaying(); }, kStartFrames));
  const std::int64_t hostCoins = host().coins(), cheatCoins = cheat().coins();
  const size_t hostCars = host().cars().size(), cheatCars = cheat().cars().size();
  const auto realManager = host().manager();
  engine::Ref<net::NetworkObject> forged;
  // Unlike in the test above, the object that carries the reward calls is the cheat's own spawn.
  // Refusing calls on the host's manager would therefore not be enough.
  cheat().Run([&] { forged = cheat().runner->Spawn(content::MultiplayerSpawnerTemplate()); });
  ASSERT_TRUE(forged);
  // Lets the spawn reach the host before calls are made on the object.
  game->Step(60);
  for (RacePeer* to : {&host(), &cheat()}) {
    const std::int32_t id = to->player().PlayerId();
    cheat().Run([&] { forged->GetComponent<game::MultiplayerRaceManagement>()->RPC_AddMoney(1000000, id); });
  }
  game->Step(90);
  EXPECT_EQ(host().coins(), hostCoins);
  EXPECT_EQ(cheat().coins(), cheatCoins);
  // Compares identity and not content: both the fixture's lookup and OnlineRace::RaceManager must
  // still lead to the manager from before the forgery.
  EXPECT_EQ(host().manager().get(), realManager.get());
  EXPECT_EQ(host().Run([] { return game::OnlineRace::RaceManager().get(); }),
            static_cast<game::NetworkedRaceManager*>(realManager.get()));
  EXPECT_EQ(host().cars().size(), hostCars);  // no peer spawned a second car of its own
  EXPECT_EQ(cheat().cars().size(), cheatCars);
  EXPECT_GE(host().Logged("A race spawner from player " + std::to_string(cheat().player().PlayerId()) + " was refused"),
            1);
  EXPECT_EQ(host().state(), game::RaceState::Playing);
}

TEST_P(OnlineRaceForgery, BrokenInputsAndColours) {
  ASSERT_TRUE(game->Until([&] { return game->AllPlaying(); }, kStartFrames));
  cheat().Run([&] {
    auto network = cheat().myCar()->GetComponent<game::VehicleNetwork>();
    network->car = nullptr;  // stops its own publishing, so the forged values stand
    // Mixes NaN, both infinities and a plain large number, since a limit made of comparisons can
    // handle 7 and still let NaN pass.
    network->remoteInput = game::RemoteInput{{kNaN, INFINITY, kNaN, kNaN, -INFINITY, 7.0f}};
    network->colourIndex = 99;
    // A pose with no rotation, sent once and never replaced.
    auto pose = cheat().myCar()->GetComponent<net::NetworkTransform>();
    pose->sendInterval = 1 << 20;
    pose->pose = net::NetworkTransform::Pose{2147483647, -2147483647, 0, 0, 0};
  });
  game->Step(120);
  // The checks use the host's copy of the car, as the cheat's own copy was damaged on purpose.
  const auto onHost = CheatCarOn(host());
  ASSERT_TRUE(onHost);
  host().Run([&] {
    const vehicle::CarInput in = onHost->car->inputs();
    for (float v : {in.throttleInput, in.brakeInput, in.steerInput, in.handbrakeInput, in.boostInput})
      EXPECT_TRUE(std::isfinite(v));
    const auto at = onHost->transform().position();
    const auto turn = onHost->transform().rotation();
    EXPECT_TRUE(std::isfinite(at.x) && std::isfinite(at.z));
    // A finite position is not proof enough, because the huge forged coordinates could be finite
    // as well.
    EXPECT_LT(std::abs(at.x), 10000.0f);  // the forged pose was not applied
    // Normalising a rotation of length zero divides by zero, which would show here as NaN.
    EXPECT_TRUE(std::isfinite(turn.x) && std::isfinite(turn.y) && std::isfinite(turn.z) && std::isfinite(turn.w));
  });
  EXPECT_GE(host().Logged("Colour index 99 is outside the colour list"), 1);
  EXPECT_EQ(host().state(), game::RaceState::Playing);
}

// A peer spawns a car naming a player still loading, and one saying it is an AI car: neither
// counts, the race waits for the real car, and that car takes its own row.
TEST(OnlineRaceForgedCar, ACarNamingAnotherPlayerOrClaimingToBeAI) {
  OnlineRaceGame game;
  game.Start({3, 3, false, 1, 1});
  RacePeer& host = game.peer(0);
  RacePeer& cheat = game.peer(1);
  RacePeer& slow = game.peer(2);
  // Freezes the third peer's world. It is a member with a player id but has no car in the race
  // yet, which leaves its place open for the forged one.
  slow.stepping = false;
  // Names the two moving peers, because waiting for all three could not succeed while one stands
  // still.
  ASSERT_TRUE(game.Until([&] { return host.InRace() && cheat.InRace(); }, kStartFrames));
  const std::int32_t slowId = slow.player().PlayerId();
  cheat.Run([&] {
    const auto prefab = cheat.scene()->selectedVehicle->MultiplayerPrefab;
    const auto named = cheat.runner->Spawn(prefab, {0, 0, 50}, engine::Quat::Identity(), cheat.runner->LocalPlayer());
    // The car is spawned for the cheat's own player and only its playerID claims to be the slow
    // one. This mismatch is what the host has to notice.
    named->GetComponent<game::MultiVehicle>()->playerID = slowId;
    const auto ai = [](net::NetworkRunner&, net::NetworkObject& obj) {
      obj.GetComponent<game::VehicleNetwork>()->isAI = net::NetworkBool(true);
    };
    // The AI mark is set in the callback handed to Spawn, while the car above is changed after its
    // spawn.
    cheat.runner->Spawn(prefab, {0, 0, 60}, engine::Quat::Identity(), cheat.runner->LocalPlayer(), ai);
  });
  game.Step(120);
  EXPECT_EQ(host.state(), game::RaceState::Waiting);
  EXPECT_FALSE(host.manager()->CarOf(slowId));
  // The two are the real cars of the host and the cheat; neither forged car was added.
  EXPECT_EQ(host.manager()->vehicles.size(), 2u);
  EXPECT_GE(host.Logged("naming player " + std::to_string(slowId) + " was not registered"), 1);

  slow.stepping = true;
  ASSERT_TRUE(game.Until([&] { return game.AllInRace() && game.AllPlaying(); }, kStartFrames));
  const auto car = host.manager()->CarOf(slowId);
  ASSERT_TRUE(car);
  // The authority tells the real car from the forged one: both name slowId, but the forged car was
  // spawned by the cheat.
  EXPECT_EQ(car->StateAuthority().PlayerId(), slowId);
  EXPECT_EQ(car->playerName.Get().Value(), slow.name());
}

// Covers only the parameterised tests. The forged car test above is a plain TEST with a game of
// its own and runs once.
INSTANTIATE_TEST_SUITE_P(Conditions, OnlineRaceForgery, ::testing::ValuesIn(onlinetest::RaceConditions()),
                         onlinetest::ConditionName);

}  // namespace
}  // namespace racetest
