/*
 * Checks which encoded messages a LoadHold keeps back while a scene loads, and in what order it
 * returns them. MustWait only answers whether a message has to wait, and Hold is what records it,
 * so a caller asks first and then holds. What is already held decides later answers: a held spawn
 * makes messages about its object wait, and a held membership change makes whatever follows wait.
 * Release hands everything back and clears that memory.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/LoadHold.h"
#include "net/Protocol.h"

namespace {

namespace proto = net::proto;

// An id carries the player number in its high bits and the object's own number below them: here
// player 2, number 7.
constexpr std::uint32_t kHeldObject = (2u << proto::kObjectIdPlayerShift) | 7u;     // spawned during the load
constexpr std::uint32_t kPresentObject = (1u << proto::kObjectIdPlayerShift) | 3u;  // spawned before it

net::Bytes SpawnOf(std::uint32_t id) {
  proto::SpawnRelay m;
  m.spawn.id = id;
  m.spawn.templateName = "Car";
  m.stateAuthority = 2;
  return proto::Encode(m);
}

// Only the kind and the id matter to these tests; the other values are filler. An unlisted kind
// gives empty bytes, which name no object, so a new kind needs a case here.
net::Bytes AboutObject(proto::Msg kind, std::uint32_t id) {
  switch (kind) {
    case proto::Msg::StateRelay: return proto::Encode(proto::StateRelay{id, {{0, {1, 2}}}});
    case proto::Msg::DespawnRelay: return proto::Encode(proto::DespawnRelay{id});
    case proto::Msg::AuthorityChanged: return proto::Encode(proto::AuthorityChanged{{id, 3, {0, 0}, 3}});
    case proto::Msg::CallRelay: return proto::Encode(proto::CallRelay{2, {id, 0, 1}, {9}});
    default: return {};
  }
}

// A load during which the object kHeldObject was spawned.
struct LoadHoldTest : ::testing::Test {
  void SetUp() override {
    // Asks before holding, as a caller would. The answer is already yes with nothing held, because
    // the spawn itself starts the waiting.
    ASSERT_TRUE(hold.MustWait(SpawnOf(kHeldObject)));
    hold.Hold(SpawnOf(kHeldObject));
  }
  net::LoadHold hold;
};

TEST_F(LoadHoldTest, ObjectMessagesWaitOnlyForObjectsSpawnedDuringTheLoad) {
  struct Case {
    const char* kind;
    proto::Msg type;
    bool heldObject;
    bool waits;
  };
  const Case cases[] = {
      {"state", proto::Msg::StateRelay, true, true},
      {"state", proto::Msg::StateRelay, false, false},
      {"despawn", proto::Msg::DespawnRelay, true, true},
      {"despawn", proto::Msg::DespawnRelay, false, false},
      {"authority change", proto::Msg::AuthorityChanged, true, true},
      {"authority change", proto::Msg::AuthorityChanged, false, false},
      {"call", proto::Msg::CallRelay, true, true},
      {"call", proto::Msg::CallRelay, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + (c.heldObject ? " of the held object" : " of a present object"));
    const auto m = AboutObject(c.type, c.heldObject ? kHeldObject : kPresentObject);
    // Makes sure the message names the intended object; otherwise the verdict below would say
    // nothing about the rule under test.
    ASSERT_EQ(proto::ObjectOf(m), c.heldObject ? kHeldObject : kPresentObject);
    EXPECT_EQ(hold.MustWait(m), c.waits);
  }
}

TEST_F(LoadHoldTest, ObjectMessagesThatWaitKeepTheRestFlowing) {
  // Holding a state relay adds no barrier: unlike a membership change, it leaves messages about
  // present objects free to pass.
  hold.Hold(AboutObject(proto::Msg::StateRelay, kHeldObject));
  EXPECT_FALSE(hold.MustWait(AboutObject(proto::Msg::StateRelay, kPresentObject)));
  EXPECT_TRUE(hold.MustWait(SpawnOf(kPresentObject + 1)));  // every spawn during a load waits
}

TEST_F(LoadHoldTest, AMembershipChangeHoldsEverythingAfterIt) {
  const auto joined = proto::Encode(proto::PlayerJoined{4});
  ASSERT_TRUE(hold.MustWait(joined));  // it must not overtake the spawn before it
  hold.Hold(joined);
  for (const auto type :
       {proto::Msg::StateRelay, proto::Msg::DespawnRelay, proto::Msg::AuthorityChanged, proto::Msg::CallRelay}) {
    SCOPED_TRACE(static_cast<int>(type));
    EXPECT_TRUE(hold.MustWait(AboutObject(type, kPresentObject)));
  }
  // This message names no object, so it is the held join that makes it wait.
  EXPECT_TRUE(hold.MustWait(proto::Encode(proto::SessionUpdate{2, 8, true, true})));
}

TEST_F(LoadHoldTest, ReleaseGivesBackEverythingInOrderAndHoldsNothingAfter) {
  const auto state = AboutObject(proto::Msg::StateRelay, kHeldObject);
  const auto left = proto::Encode(proto::PlayerLeft{4, 1, {}, {}});
  hold.Hold(state);
  hold.Hold(left);
  // The first element is the spawn held in SetUp. The messages are compared byte for byte, so
  // order and content both count.
  EXPECT_EQ(hold.Release(), (std::vector<net::Bytes>{SpawnOf(kHeldObject), state, left}));
  EXPECT_TRUE(hold.empty());
  // The id of the spawned object is forgotten too, so its state no longer waits.
  EXPECT_FALSE(hold.MustWait(state));
  EXPECT_FALSE(hold.MustWait(left));
  EXPECT_FALSE(hold.MustWait(AboutObject(proto::Msg::CallRelay, kPresentObject)));
}

TEST(LoadHold, MembershipAndSceneChangesPassWhenNothingWaits) {
  // Being const, it can only be asked: MustWait changes nothing, and each answer here comes from
  // an empty hold.
  const net::LoadHold hold;
  EXPECT_FALSE(hold.MustWait(proto::Encode(proto::PlayerJoined{4})));
  EXPECT_FALSE(hold.MustWait(proto::Encode(proto::LoadSceneRelay{2})));
  EXPECT_FALSE(hold.MustWait(AboutObject(proto::Msg::StateRelay, kPresentObject)));
  EXPECT_TRUE(hold.MustWait(SpawnOf(kHeldObject)));
}

}  // namespace
