#pragma once
#include <cstdint>
#include <span>
#include <vector>

namespace net {

// What the words of a networked block must satisfy, checked by the service and by peers on
// everything they receive: bounded strings and well-formed collections. A Caller word of a
// call's arguments must hold the id of the call's source (checked where the source is known).
struct StateCheck {
  enum class Kind : std::uint8_t { String = 1, Dictionary = 2, List = 3, Caller = 4 };
  Kind kind = Kind::String;
  std::uint32_t offset = 0;           // first word
  std::uint32_t capacity = 0;         // string: code points; dictionary: slots; list: elements
  std::uint32_t keyWords = 0;         // dictionary key / list element words
  std::uint32_t valueWords = 0;       // dictionary value words
  std::vector<StateCheck> keyChecks;  // relative to an element
  std::vector<StateCheck> valueChecks;

  std::uint32_t WordCount() const;
  bool operator==(const StateCheck&) const = default;
};

// Word layout of the two collections (shared by the views and the validator).
namespace layout {
// Dictionary: count, free head, used slots, then a bucket per slot, then per slot a link
// word, the key words and the value words.
constexpr std::uint32_t DictionaryWords(std::uint32_t slots, std::uint32_t keyWords, std::uint32_t valueWords) {
  return 3 + slots + slots * (1 + keyWords + valueWords);
}
// Linked list: count, head, tail, then per element a previous link, a next link and the
// element's words. Links are index + 1; 0 is none.
constexpr std::uint32_t ListWords(std::uint32_t capacity, std::uint32_t elementWords) {
  return 3 + capacity * (2 + elementWords);
}
constexpr std::uint32_t kFreeLink = 0x80000000u;
}  // namespace layout

// True when `words` satisfies every check (checks beyond the block fail).
bool ValidateState(std::span<const std::uint32_t> words, std::span<const StateCheck> checks);
// True when every top-level Caller word of `words` holds `source`.
bool CallerWordsMatch(std::span<const std::uint32_t> words, std::span<const StateCheck> checks, std::int32_t source);
// Checks stay inside `totalWords` and nest at most a few levels.
bool ValidateChecks(std::span<const StateCheck> checks, std::uint32_t totalWords, int depth = 0);

}  // namespace net
