#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "net/Protocol.h"

// The rules the relay service and every peer alike apply to what they are sent.
namespace net::rules {

// Session arguments: what a lobby join or a start may carry.
bool ValidProperties(const SessionProperties& properties);
bool ValidJoinArguments(const proto::JoinLobby& m);
bool ValidStartArguments(const proto::StartSession& m);

// A layout's checks in order of their first word, and whether two of them share a word.
void SortByOffset(std::vector<StateCheck>& checks);
bool Disjoint(std::vector<StateCheck> checks);
// The checks of a whole object, its behaviours' words one after another, sorted by offset.
std::vector<StateCheck> ObjectChecks(std::span<const proto::BehaviourLayout> behaviours);

// Writes `runs` into `words` when every run lies inside them and every check a run touches
// still holds; otherwise `words` stay as they were. `checks` are disjoint and sorted by
// offset, and held before, so only the touched ones need checking.
bool ApplyRuns(std::vector<std::uint32_t>& words, std::span<const proto::WordRun> runs,
               std::span<const StateCheck> checks);

// The call a key names among a behaviour's calls (keys count from 1), or null.
template <class Calls>
auto CallOfKey(Calls& calls, std::uint16_t key) -> decltype(&calls[0]) {
  return key == 0 || key > calls.size() ? nullptr : &calls[key - 1u];
}

enum class CallArguments { Valid, Malformed, NamesAnotherPlayer };
// A call's arguments against its layout; `source` is the player who sent it.
CallArguments CheckCallArguments(std::span<const std::uint32_t> payload, std::uint32_t payloadWords,
                                 std::span<const StateCheck> checks, std::int32_t source);

}  // namespace net::rules
