/*
 * Checks networked components in a world without a runner: their life as ordinary components, the
 * state words and call keys that follow from their declarations, and the errors for use before
 * spawn. Nothing is spawned in these tests, so the results rest on the declarations and the guards
 * alone.
 */
#include <gtest/gtest.h>

#include "TestBehaviours.h"
#include "engine/Engine.h"
#include "support/TestWorld.h"

namespace {

using namespace nettest;

TEST(NetBehaviour, WithoutARunnerItIsAPlainComponent) {
  support::TestWorld w;
  engine::Ref<Plain> plain;
  {
    engine::BuildScope scope;
    auto go = engine::CreateGameObject("scene controller");
    plain = go->AddComponent<Plain>();
  }
  w.Frames(3);
  // Three frames, one start: it runs once and not per frame, even though the object never spawns.
  EXPECT_EQ(plain->starts, 1);
  EXPECT_EQ(plain->spawns, 0);
  EXPECT_FALSE(plain->IsSpawned());
  EXPECT_EQ(plain->Object(), nullptr);
  EXPECT_EQ(plain->Runner(), nullptr);
  EXPECT_FALSE(plain->HasStateAuthority());
  EXPECT_FALSE(plain->HasInputAuthority());
  EXPECT_EQ(plain->StateWordCount(), 0u);
}

TEST(NetBehaviour, StateWordsAndKeysFollowTheDeclarations) {
  support::TestWorld w;
  engine::BuildScope scope;
  auto go = engine::CreateGameObject("probe");
  struct Case {
    const char* what;
    std::uint32_t words;
    std::uint32_t expected;
  };
  // The roster's 360 words equal the size of a 17-slot dictionary, and the results' 255 are two
  // more than a ten-record list takes. A changed field or capacity in these behaviours shows up
  // here.
  const Case cases[] = {
      {"roster", go->AddComponent<Roster>()->StateWordCount(), 360},
      {"starter", go->AddComponent<Starter>()->StateWordCount(), 3},
      {"results", go->AddComponent<Results>()->StateWordCount(), 255},
      {"car", go->AddComponent<Car>()->StateWordCount(), 22},
      {"car input", go->AddComponent<CarInput>()->StateWordCount(), 8},
  };
  for (const auto& c : cases) EXPECT_EQ(c.words, c.expected) << c.what;
  auto roster = go->GetComponent<Roster>();
  ASSERT_EQ(roster->Rpcs().size(), 4u);
  // Keys count from 1 in order of declaration, so a call inserted ahead of others shifts their
  // keys.
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(roster->Rpcs()[i]->key(), i + 1);
  EXPECT_EQ(roster->ClassName(), "Roster");
}

TEST(NetBehaviour, NetworkedUseBeforeSpawnFailsNamingClassAndProperty) {
  support::TestWorld w;
  engine::BuildScope scope;
  auto go = engine::CreateGameObject("probe");
  auto car = go->AddComponent<Car>();
  auto roster = go->AddComponent<Roster>();
  auto results = go->AddComponent<Results>();
  // The message has to name both class and property, as in Car.id. ADD_FAILURE does not throw, so
  // it is not mistaken for the expected error, and an exception of an unrelated type escapes and
  // fails the test.
  auto expectInvalid = [](const std::function<void()>& f, const std::string& text) {
    try {
      f();
      ADD_FAILURE() << "no error for " << text;
    } catch (const net::InvalidOperationError& e) {
      EXPECT_NE(std::string(e.what()).find(text), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("only after the object has been spawned"), std::string::npos);
    }
  };
  expectInvalid([&] { (void)car->id.Get(); }, "Car.id");
  expectInvalid([&] { car->driver = Name("x"); }, "Car.driver");
  expectInvalid([&] { (void)roster->players->Count(); }, "Roster.players");
  expectInvalid([&] { results->results->Add(Result23{}); }, "Results.results");
  // A call made before spawn is checked for its error type only, not for its text.
  EXPECT_THROW(roster->Say(Name("a"), Chat("b")), net::BehaviourNotInitializedError);
  // The backing fields hold the defaults meanwhile.
  car->id.Backing() = 7;
  EXPECT_EQ(car->id.Backing(), 7);
}

}  // namespace
