/*
 * Supplies the value records and networked behaviours that tests put on templates and watch from
 * several peers. Each behaviour places its networked fields at fixed word offsets and ties each
 * call to a body method. Bodies either write networked state or note the call in plain members.
 * Plain members belong to one peer's copy and are not replicated, so tests read them peer by peer.
 * An offset must leave room for the field before it, so changing a field's size means moving all
 * that follow.
 */
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "net/Net.h"

namespace nettest {

// Value records with the layouts the game's networked classes use.
struct Entry2 {
  std::int32_t playerID = 0;
  net::NetworkBool isReady;
  // The tuple names the members that make up the networked value, in layout order; a new member
  // has to be added here as well.
  static constexpr auto netFields = std::make_tuple(&Entry2::playerID, &Entry2::isReady);
};

struct Result23 {
  std::int32_t position = 0;
  double totalTime = 0;
  net::NetworkString<16> playerName;
  std::int32_t playerID = 0;
  std::int64_t rewardAmount = 0;
  // The sizes add up to 23 words: 1 for the position, 2 for the double, 17 for the name (16
  // characters and a length), 1 for the id and 2 for the 64-bit reward.
  static constexpr auto netFields = std::make_tuple(&Result23::position, &Result23::totalTime, &Result23::playerName,
                                                    &Result23::playerID, &Result23::rewardAmount);
};

struct Input6 {
  float throttle = 0, brake = 0, steer = 0, clutch = 0, handbrake = 0, boost = 0;
  static constexpr auto netFields = std::make_tuple(&Input6::throttle, &Input6::brake, &Input6::steer, &Input6::clutch,
                                                    &Input6::handbrake, &Input6::boost);
};

using Name = net::NetworkString<16>;
using Chat = net::NetworkString<64>;

// A roster over 360 words with four calls.
class Roster : public net::NetworkBehaviour {
 public:
  // A key takes 17 words and an Entry2 takes 2, so 17 entries need 323 of the 360 words; the rest
  // is the dictionary's own bookkeeping.
  net::NetworkedDictionary<Name, Entry2> players{this, "players", 0, 17, &Roster::OnPlayers};
  net::Rpc<Name, net::PlayerRef, net::NetworkBool> Register{this, "Register", net::RpcSources::All,
                                                            net::RpcTargets::StateAuthority, &Roster::RegisterBody};
  net::Rpc<std::int32_t> GoToScene{this, "GoToScene", net::RpcSources::StateAuthority, net::RpcTargets::All,
                                   &Roster::GoToSceneBody};
  net::Rpc<Name, Chat> Say{this, "Say", net::RpcSources::All, net::RpcTargets::All, &Roster::SayBody};
  net::Rpc<std::int32_t> Kick{this, "Kick", net::RpcSources::StateAuthority, net::RpcTargets::All, &Roster::KickBody};

  // Counts change notices, not players.
  int changes = 0;
  std::vector<std::string> heard;
  std::vector<int> scenes;
  std::vector<net::PlayerRef> senders;
  std::vector<net::PlayerRef> left;

  void OnPlayers() { ++changes; }
  void RegisterBody(const Name& n, net::PlayerRef p, net::NetworkBool ready) {
    // The sender is noted apart from the player argument `p`, so a test can tell who called from
    // who was named.
    senders.push_back(RpcSource());
    // The name is the key, so registering the same name again writes to the same key.
    players->Set(n, Entry2{p.PlayerId(), ready});
  }
  void GoToSceneBody(std::int32_t i) { scenes.push_back(i); }
  void SayBody(const Name& who, const Chat& text) { heard.push_back(who.Value() + ": " + text.Value()); }
  void KickBody(std::int32_t) {}
  void PlayerLeft(net::PlayerRef p) override { left.push_back(p); }
};

// A roster entry whose player is the caller, checked by the service.
class Entrant : public net::NetworkBehaviour {
 public:
  net::Networked<std::int32_t> last{this, "last", 0};
  net::Rpc<Name, net::CallerRef, net::NetworkBool> Enter{this, "Enter", net::RpcSources::All,
                                                         net::RpcTargets::StateAuthority, &Entrant::EnterBody};
  // Filled only where the body runs, on the state authority, while `last` is networked and carries
  // just the newest caller's id to the other peers.
  std::vector<net::PlayerRef> entered;
  void EnterBody(const Name&, net::CallerRef who, net::NetworkBool) {
    entered.push_back(who);
    last = who.PlayerId();
  }
};

// Three words: a counter, a timer and a phase.
class Starter : public net::NetworkBehaviour {
 public:
  // The 32-bit underlying type lets the phase fit the single word at offset 2.
  enum class Phase : std::int32_t { Waiting, Start, Playing };
  net::Networked<std::int32_t> count{this, "count", 0, &Starter::OnCount};
  net::Networked<net::TickTimer> timer{this, "timer", 1};
  net::Networked<Phase> phase{this, "phase", 2};
  net::Rpc<> Joined{this, "Joined", net::RpcSources::All, net::RpcTargets::StateAuthority, &Starter::JoinedBody};
  net::Rpc<> Go{this, "Go", net::RpcSources::StateAuthority, net::RpcTargets::All, &Starter::GoBody};

  int countChanges = 0;
  int goes = 0;
  int spawnedCalls = 0;
  // Zero doubles as "not seen yet", which Check relies on to record the first sighting only.
  std::int32_t expiredAt = 0;  // the runner tick at which this peer first saw the timer expire
  int authorityChanges = 0;

  void OnCount() { ++countChanges; }
  // Runs on the state authority, whoever called, so calls from several peers add up: three calls
  // starting from 0 leave 3.
  void JoinedBody() { count = count + 1; }
  void GoBody() { ++goes; }
  void Spawned() override { ++spawnedCalls; }
  void FixedUpdateNetwork() override { Check(); }
  // Checked from both the tick and the frame, so a peer on which just one of them runs still notes
  // the expiry.
  void Render() override { Check(); }
  void StateAuthorityChanged() override { ++authorityChanges; }
  void Check() {
    const net::TickTimer t = timer;
    if (!expiredAt && t.Expired(*Runner())) expiredAt = Runner()->Tick();
  }
};

// 255 words: two ints and a list of ten 23-word results; two calls.
class Results : public net::NetworkBehaviour {
 public:
  net::Networked<std::int32_t> maxLap{this, "maxLap", 0};
  net::Networked<std::int32_t> position{this, "Position", 1};
  // Starts at word 2, behind the two ints. Ten results take 230 words, which makes 232 with the
  // ints; the remaining 23 are the list's bookkeeping.
  net::NetworkedLinkedList<Result23> results{this, "results", 2, 10, &Results::OnResults};
  net::Rpc<Name, double, std::int32_t> Finished{this, "Finished", net::RpcSources::All, net::RpcTargets::StateAuthority,
                                                &Results::FinishedBody};
  net::Rpc<std::int32_t, std::int32_t> Reward{this, "Reward", net::RpcSources::StateAuthority, net::RpcTargets::All,
                                              &Results::RewardBody};
  int resultChanges = 0;
  std::vector<std::int32_t> rewards;

  void OnResults() { ++resultChanges; }
  void FinishedBody(const Name& n, double t, std::int32_t id) {
    // Raised before the result is built, so the first finisher is stored with position 1 and the
    // second with 2.
    position = position + 1;
    results->Add(Result23{position, t, n, id, 10});
  }
  // Only the amount is kept; the second argument is ignored.
  void RewardBody(std::int32_t amount, std::int32_t) { rewards.push_back(amount); }
};

// 22 words: two doubles, a name and an id.
class Car : public net::NetworkBehaviour {
 public:
  // Each double takes 2 words and the name 17, which gives the offsets 0, 2, 4 and 21; the id
  // fills the last of the 22 words.
  net::Networked<double> lapBegin{this, "lapBegin", 0};
  net::Networked<double> total{this, "total", 2};
  net::Networked<Name> driver{this, "driver", 4};
  net::Networked<std::int32_t> id{this, "id", 21};
  int authorityChanges = 0;
  void StateAuthorityChanged() override { ++authorityChanges; }
};

// 8 words: a flag, a colour and six inputs.
class CarInput : public net::NetworkBehaviour {
 public:
  net::Networked<net::NetworkBool> isAI{this, "isAI", 0};
  net::Networked<std::int32_t> colour{this, "colour", 1};
  // Six floats of one word each fill words 2 to 7.
  net::Networked<Input6> input{this, "input", 2};
};

// A plain behaviour without networked words (works with and without a runner).
class Plain : public net::NetworkBehaviour {
 public:
  // Counted separately, so a test can tell an engine start from a network spawn.
  int starts = 0, spawns = 0;
  void Start() override { ++starts; }
  void Spawned() override { ++spawns; }
};

}  // namespace nettest
