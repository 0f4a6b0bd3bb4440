/*
 * Validates strings, dictionaries and linked lists that are stored as flat 32-bit words, as
 * described by StateCheck entries. ValidateChecks judges the descriptions themselves,
 * ValidateState judges words against them, and CallerWordsMatch adds the one test that needs to
 * know who sent the words. Dictionary and list validation call ValidateState again for their keys
 * and values, with offsets counted from the start of that key or value. Links between entries are
 * stored as index + 1, so 0 means the end.
 */
#include "net/StateLayout.h"

#include <vector>

namespace net {
namespace {

// Word 0 is the length, followed by `cap` code points. Unused places must be zero, so one text has
// one representation: with cap 4, {2, 72, 105, 0, 0} passes and {2, 72, 105, 0, 7} does not.
bool ValidString(std::span<const std::uint32_t> w, std::uint32_t cap) {
  if (w.size() < cap + 1u || w[0] > cap) return false;
  for (std::uint32_t i = 1; i <= cap; ++i) {
    const std::uint32_t cp = w[i];
    if (i <= w[0]) {
      if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    } else if (cp != 0) {
      return false;
    }
  }
  return true;
}

// Three header words come first, then one chain head per slot, then the entries, each a link word
// followed by key and value. With 4 slots, 1 key word and 2 value words an entry takes 4 words, so
// entry 0 starts at word 7 and entry 1 at word 11.
bool ValidDictionary(std::span<const std::uint32_t> w, const StateCheck& c) {
  const std::uint32_t slots = c.capacity, entry = 1 + c.keyWords + c.valueWords;
  const std::uint32_t count = w[0], freeHead = w[1], used = w[2];
  if (count > slots || used > slots || freeHead > used) return false;
  auto at = [&](std::uint32_t i) { return 3 + slots + i * entry; };
  std::vector<std::uint8_t> seen(slots, 0);
  std::uint32_t freeCount = 0;
  for (std::uint32_t cur = freeHead; cur != 0;) {
    const std::uint32_t i = cur - 1;
    // The range test must come first, since it guards both lookups after it. `seen` stops a
    // looping chain, and kFreeLink must be set on every entry of the free list.
    if (i >= used || seen[i] || !(w[at(i)] & layout::kFreeLink)) return false;
    seen[i] = 1;
    ++freeCount;
    cur = w[at(i)] & ~layout::kFreeLink;
  }
  std::uint32_t reached = 0;
  for (std::uint32_t b = 0; b < slots; ++b) {
    for (std::uint32_t cur = w[3 + b]; cur != 0;) {
      const std::uint32_t i = cur - 1;
      // `seen` still holds the free entries, so one that is also in a bucket is refused, as is one
      // reached from two buckets.
      if (i >= used || seen[i] || (w[at(i)] & layout::kFreeLink)) return false;
      seen[i] = 1;
      ++reached;
      const auto key = w.subspan(at(i) + 1, c.keyWords);
      const auto value = w.subspan(at(i) + 1 + c.keyWords, c.valueWords);
      if (!ValidateState(key, c.keyChecks) || !ValidateState(value, c.valueChecks)) return false;
      cur = w[at(i)];
    }
  }
  // Every entry below `used` must be either live or free; one that no chain reaches makes the sum
  // fall short.
  return reached == count && reached + freeCount == used;
}

// Three header words, then slots of previous link, next link and value; the value is described by
// the key fields of the check. With one value word and elements in slot 1 then slot 0, the header
// is {2, 2, 1}, slot 1 links {0, 1} and slot 0 links {2, 0}.
bool ValidList(std::span<const std::uint32_t> w, const StateCheck& c) {
  const std::uint32_t cap = c.capacity, slot = 2 + c.keyWords;
  const std::uint32_t count = w[0], head = w[1], tail = w[2];
  if (count > cap || head > cap || tail > cap || (count == 0) != (head == 0) || (count == 0) != (tail == 0))
    return false;
  auto at = [&](std::uint32_t i) { return 3 + i * slot; };
  std::vector<std::uint8_t> seen(cap, 0);
  std::uint32_t prev = 0, cur = head;
  for (std::uint32_t n = 0; n < count; ++n) {
    if (cur == 0 || cur > cap) return false;
    const std::uint32_t i = cur - 1;
    if (seen[i] || w[at(i)] != prev) return false;
    seen[i] = 1;
    if (!ValidateState(w.subspan(at(i) + 2, c.keyWords), c.keyChecks)) return false;
    prev = cur;
    cur = w[at(i) + 1];
  }
  // After `count` steps the chain must end exactly there, and the last element visited must be the
  // tail.
  return cur == 0 && prev == tail;
}

}  // namespace

std::uint32_t StateCheck::WordCount() const {
  switch (kind) {
    case Kind::String: return capacity + 1;
    case Kind::Dictionary: return layout::DictionaryWords(capacity, keyWords, valueWords);
    case Kind::List: return layout::ListWords(capacity, keyWords);
    case Kind::Caller: return 1;
  }
  return 0;
}

bool ValidateChecks(std::span<const StateCheck> checks, std::uint32_t totalWords, int depth) {
  // A check calls this again for its nested lists even when they are empty, so one sitting at
  // depth 3 is refused through the calls at depth 4. Checks can therefore occupy depths 0 to 2.
  if (depth > 3) return false;
  for (const StateCheck& c : checks) {
    if (c.kind != StateCheck::Kind::String && c.kind != StateCheck::Kind::Dictionary &&
        c.kind != StateCheck::Kind::List && c.kind != StateCheck::Kind::Caller)
      return false;
    if (c.kind == StateCheck::Kind::Caller &&
        (c.capacity != 1 || c.keyWords || c.valueWords || !c.keyChecks.empty() || !c.valueChecks.empty()))
      return false;
    // These caps also keep the index arithmetic of ValidDictionary within 32 bits: at most 3 +
    // 4096 + 4096 * 8193 = 33,562,627.
    if (c.capacity == 0 || c.capacity > 4096 || c.keyWords > 4096 || c.valueWords > 4096) return false;
    const std::uint64_t end = static_cast<std::uint64_t>(c.offset) + c.WordCount();
    if (end > totalWords) return false;
    if (c.kind == StateCheck::Kind::String && (!c.keyChecks.empty() || !c.valueChecks.empty())) return false;
    if (c.kind == StateCheck::Kind::List && !c.valueChecks.empty()) return false;
    // Nested checks must fit the key or value they describe, so its word count takes the place of
    // totalWords.
    if (!ValidateChecks(c.keyChecks, c.keyWords, depth + 1) || !ValidateChecks(c.valueChecks, c.valueWords, depth + 1))
      return false;
  }
  return true;
}

bool ValidateState(std::span<const std::uint32_t> words, std::span<const StateCheck> checks) {
  for (const StateCheck& c : checks) {
    const std::uint64_t end = static_cast<std::uint64_t>(c.offset) + c.WordCount();
    // Tested before subspan, whose behaviour is undefined beyond the end. The validators can then
    // read their header words without a test of their own.
    if (end > words.size()) return false;
    const auto w = words.subspan(c.offset, c.WordCount());
    bool ok = false;
    switch (c.kind) {
      case StateCheck::Kind::String: ok = ValidString(w, c.capacity); break;
      case StateCheck::Kind::Dictionary: ok = ValidDictionary(w, c); break;
      case StateCheck::Kind::List: ok = ValidList(w, c); break;
      case StateCheck::Kind::Caller: ok = true; break;  // needs the source: CallerWordsMatch
    }
    if (!ok) return false;
  }
  return true;
}

bool CallerWordsMatch(std::span<const std::uint32_t> words, std::span<const StateCheck> checks, std::int32_t source) {
  for (const StateCheck& c : checks)
    if (c.kind == StateCheck::Kind::Caller &&
        (c.offset >= words.size() || words[c.offset] != static_cast<std::uint32_t>(source)))
      return false;
  return true;
}

}  // namespace net
