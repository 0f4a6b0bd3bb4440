/*
 * Decides whether arguments and object state that arrive in messages may be used, and applies
 * state changes as all or nothing. The argument rules are plain limit tests. The state rules rest
 * on StateCheck lists: ObjectChecks joins the lists of an object's behaviours into one sorted
 * list, and ApplyRuns searches that list to validate just the words a change touches. The search
 * needs checks that are sorted and do not overlap, which is the property Disjoint tests.
 * CheckCallArguments validates a whole payload instead and needs no order.
 */
#include "net/MessageRules.h"

#include <algorithm>

namespace net::rules {
namespace {

bool ValidName(const std::string& name) { return name.size() <= limits::kMaxNameBytes; }

// Widened before adding, so an offset near the top of 32 bits cannot wrap round to a small end.
std::uint64_t EndOf(const StateCheck& c) { return static_cast<std::uint64_t>(c.offset) + c.WordCount(); }

// The checks of `sorted` (disjoint, by offset) that share a word with [first, first + count).
std::span<const StateCheck> Touched(std::span<const StateCheck> sorted, std::uint64_t first, std::uint64_t count) {
  // With disjoint checks sorted by offset the ends ascend too, so both binary searches are valid.
  // For checks covering words 0-2, 5-8 and 9, a change of 2 words at 4 skips the first (end 3 <=
  // 4) and stops before the third (9 >= 6), leaving the second.
  auto lo = std::partition_point(sorted.begin(), sorted.end(), [&](const StateCheck& c) { return EndOf(c) <= first; });
  auto hi = std::partition_point(lo, sorted.end(), [&](const StateCheck& c) { return c.offset < first + count; });
  return {lo, hi};
}

}  // namespace

bool ValidProperties(const SessionProperties& properties) {
  if (properties.size() > limits::kMaxProperties) return false;
  return std::all_of(properties.begin(), properties.end(), [](const auto& entry) {
    const auto& [key, value] = entry;
    return !key.empty() && key.size() <= limits::kMaxPropertyKeyBytes &&
           (!value.IsString() || std::get<std::string>(value.PropertyValue()).size() <= limits::kMaxPropertyTextBytes);
  });
}

bool ValidJoinArguments(const proto::JoinLobby& m) { return ValidName(m.lobby) && ValidName(m.appVersion); }

// An absent name passes but a present one must not be empty. maxPlayers is signed, so both of its
// ends are tested.
bool ValidStartArguments(const proto::StartSession& m) {
  return ValidName(m.appVersion) && ValidName(m.lobby) && (!m.name || (!m.name->empty() && ValidName(*m.name))) &&
         m.maxPlayers >= 0 && m.maxPlayers <= limits::kMaxPlayers && ValidProperties(m.properties) && m.open <= 2 &&
         m.visible <= 2 && (!m.credential || m.credential->size() <= limits::kMaxCredentialBytes) &&
         m.matchMode <= static_cast<std::uint8_t>(MatchMode::CreateOnly);
}

void SortByOffset(std::vector<StateCheck>& checks) {
  std::sort(checks.begin(), checks.end(), [](const StateCheck& a, const StateCheck& b) { return a.offset < b.offset; });
}

// Disjoint checks keep the work of validating a change within the words it touches.
bool Disjoint(std::vector<StateCheck> checks) {
  // Sorts its own copy, so the caller's order stays. Once sorted, comparing neighbours is enough
  // to rule out any overlap.
  SortByOffset(checks);
  for (size_t i = 1; i < checks.size(); ++i)
    if (EndOf(checks[i - 1]) > checks[i].offset) return false;
  // Nested offsets count from the start of a key or value, not of the object, so each nested list
  // is tested on its own.
  return std::all_of(checks.begin(), checks.end(),
                     [](const StateCheck& c) { return Disjoint(c.keyChecks) && Disjoint(c.valueChecks); });
}

std::vector<StateCheck> ObjectChecks(std::span<const proto::BehaviourLayout> behaviours) {
  std::vector<StateCheck> checks;
  std::uint64_t base = 0;
  for (const auto& b : behaviours) {
    for (StateCheck c : b.checks) {
      // Moves the check from its behaviour's words to the object's: after a behaviour of 10 words,
      // offset 2 becomes 12. Nested checks stay as they are, being relative to their key or value.
      c.offset += static_cast<std::uint32_t>(base);
      checks.push_back(std::move(c));
    }
    base += b.words;
  }
  SortByOffset(checks);
  return checks;
}

// Expects `words` to satisfy every check beforehand, because a check no run touches is not looked
// at. Returns false with `words` unchanged when a run is out of range or a touched check fails.
bool ApplyRuns(std::vector<std::uint32_t>& words, std::span<const proto::WordRun> runs,
               std::span<const StateCheck> checks) {
  size_t changed = 0;
  for (const auto& run : runs) {
    // All runs are bounds-checked before the first write, so this early return has nothing to
    // undo.
    if (static_cast<std::uint64_t>(run.offset) + run.words.size() > words.size()) return false;
    changed += run.words.size();
  }
  // Written in place and checked only where the runs touch, each touched check once; what
  // they overwrote comes back if the result is not well formed.
  std::vector<std::uint32_t> before;
  before.reserve(changed);
  std::vector<size_t> touched;
  for (const auto& run : runs) {
    const auto first = words.begin() + run.offset;
    before.insert(before.end(), first, first + static_cast<std::ptrdiff_t>(run.words.size()));
    std::copy(run.words.begin(), run.words.end(), first);
    const auto hit = Touched(checks, run.offset, run.words.size());
    // Indices into the full list let a check hit by several runs be dropped as a duplicate below.
    for (size_t i = 0; i < hit.size(); ++i) touched.push_back(static_cast<size_t>(hit.data() - checks.data()) + i);
  }
  std::sort(touched.begin(), touched.end());
  touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
  const bool ok =
      std::all_of(touched.begin(), touched.end(), [&](size_t i) { return ValidateState(words, checks.subspan(i, 1)); });
  if (ok) return true;
  size_t end = before.size();
  // Undone last to first because runs may overlap. If two runs take a word from 1 to 2 and then to
  // 3, `before` holds 1, 2; putting back 2 and then 1 ends at the original value.
  for (auto run = runs.rbegin(); run != runs.rend(); ++run) {
    end -= run->words.size();
    std::copy(before.begin() + static_cast<std::ptrdiff_t>(end),
              before.begin() + static_cast<std::ptrdiff_t>(end + run->words.size()), words.begin() + run->offset);
  }
  return false;
}

CallArguments CheckCallArguments(std::span<const std::uint32_t> payload, std::uint32_t payloadWords,
                                 std::span<const StateCheck> checks, std::int32_t source) {
  // The form is settled first, so NamesAnotherPlayer is reported only for a payload that is
  // otherwise well formed.
  if (payload.size() != payloadWords || !ValidateState(payload, checks)) return CallArguments::Malformed;
  return CallerWordsMatch(payload, checks, source) ? CallArguments::Valid : CallArguments::NamesAnotherPlayer;
}

}  // namespace net::rules
