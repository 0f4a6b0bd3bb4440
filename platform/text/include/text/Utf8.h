#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The one UTF-8 decoder: every malformed part of a text becomes U+FFFD, so what is shown,
// counted, cut or sent is always whole characters.
namespace text::utf8 {

inline constexpr char32_t kReplacement = 0xFFFD;

// What an encoded surrogate (ED A0 80 to ED BF BF) is. Strict UTF-8 has none: each of its
// bytes is malformed. Some writers encode a UTF-16 pair as two such sequences; read
// Paired, a high one followed by a low one is the one character they stand for and any
// other surrogate is one U+FFFD.
enum class Surrogates { Malformed, Paired };

// One step of decoding: the character at a position and the bytes it takes (at least 1).
struct Step {
  char32_t codePoint = kReplacement;
  std::size_t length = 1;
};

// The character starting at byte `i` (< text.size()); U+FFFD for one malformed byte.
Step DecodeAt(std::string_view text, std::size_t i, Surrogates surrogates = Surrogates::Malformed);

// The character at `i`, moving `i` past it.
char32_t Next(std::string_view text, std::size_t& i, Surrogates surrogates = Surrogates::Malformed);

// The first `limit` characters of the text.
std::vector<char32_t> Decode(std::string_view text, std::size_t limit, Surrogates surrogates = Surrogates::Malformed);

// The text with each malformed part replaced by U+FFFD.
std::string Sanitize(std::string_view text, Surrogates surrogates = Surrogates::Malformed);

// Number of characters.
std::size_t Length(std::string_view text);

// The first `maxCharacters` characters, never a part of one.
std::string Truncate(std::string_view text, std::size_t maxCharacters);

// Appends the encoding of `cp`; anything that is no Unicode scalar value goes as U+FFFD.
void Append(std::string& out, char32_t cp);

constexpr bool IsScalar(char32_t cp) { return cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF); }

}  // namespace text::utf8
