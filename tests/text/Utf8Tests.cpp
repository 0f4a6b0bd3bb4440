/*
 * Checks UTF-8 decoding, cleaning, cutting and encoding, mostly on malformed input. One table of
 * byte strings serves two tests: the first decodes each row under both surrogate rules, the second
 * cleans it and expects the same characters back. The last tests cover limits, single characters
 * and stepping through arbitrary bytes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/Utf8.h"

namespace {

using text::utf8::Surrogates;
constexpr char32_t R = text::utf8::kReplacement;

// One input and its characters under each rule. The rules differ only for surrogates written as
// three bytes: strict replaces each byte, paired joins a high and a low, or replaces a lone one
// once.
struct DecodeCase {
  const char* what;
  std::string bytes;
  std::vector<char32_t> strict;  // Surrogates::Malformed
  std::vector<char32_t> paired;  // Surrogates::Paired
};

// Other malformed input gives one replacement per byte, so the cut-off E2 82 gives two. In the
// cut-off low case, the paired rule yields one for the whole high half and two for the bytes left
// over. When adding rows, note that a hex escape takes in any hex digit after it: z may follow one
// directly, a may not.
const DecodeCase kDecodeCases[] = {
    {"ascii", "ab", {'a', 'b'}, {'a', 'b'}},
    {"two to four bytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", {0xE9, 0x20AC, 0x1F600}, {0xE9, 0x20AC, 0x1F600}},
    {"lone high surrogate", "\xED\xA0\x80", {R, R, R}, {R}},
    {"lone low surrogate", "\xED\xB0\x80z", {R, R, R, 'z'}, {R, 'z'}},
    {"encoded pair", "\xED\xA0\xBD\xED\xB8\x80", {R, R, R, R, R, R}, {0x1F600}},
    {"pair in the wrong order", "\xED\xB8\x80\xED\xA0\xBD", {R, R, R, R, R, R}, {R, R}},
    {"high then a cut-off low", "\xED\xA0\xBD\xED\xB8", {R, R, R, R, R}, {R, R, R}},
    {"overlong", "\xC0\xAF\xE0\x80\xAF", {R, R, R, R, R}, {R, R, R, R, R}},
    {"beyond U+10FFFF", "\xF4\x90\x80\x80", {R, R, R, R}, {R, R, R, R}},
    {"cut-off sequence", "a\xE2\x82", {'a', R, R}, {'a', R, R}},
    {"stray continuation and bad lead", "\x80\xFF", {R, R}, {R, R}},
    {"the replacement character itself", "\xEF\xBF\xBD", {R}, {R}},
};

TEST(TextUtf8, DecodesWithEitherSurrogateRule) {
  for (const auto& c : kDecodeCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(text::utf8::Decode(c.bytes, 100, Surrogates::Malformed), c.strict);
    EXPECT_EQ(text::utf8::Decode(c.bytes, 100, Surrogates::Paired), c.paired);
  }
}

TEST(TextUtf8, SanitizedTextDecodesToTheSameCharacters) {
  for (const auto& c : kDecodeCases) {
    SCOPED_TRACE(c.what);
    for (const Surrogates rule : {Surrogates::Malformed, Surrogates::Paired}) {
      const std::string clean = text::utf8::Sanitize(c.bytes, rule);
      const auto expected = rule == Surrogates::Malformed ? c.strict : c.paired;
      // Clean text has no surrogates left, so both rules read it alike.
      EXPECT_EQ(text::utf8::Decode(clean, 100, Surrogates::Malformed), expected);
      EXPECT_EQ(text::utf8::Length(clean), expected.size());
    }
  }
  // Six bytes holding two encoded halves become the single four-byte form.
  EXPECT_EQ(text::utf8::Sanitize("\xED\xA0\xBD\xED\xB8\x80", Surrogates::Paired), "\xF0\x9F\x98\x80");
}

TEST(TextUtf8, LimitsCutsAndEncodesWholeCharacters) {
  EXPECT_EQ(text::utf8::Decode("abc", 2).size(), 2u);
  // Two characters are 2 + 4 bytes; a limit in bytes would have stopped after the first.
  EXPECT_EQ(text::utf8::Truncate("\xC3\xA9\xF0\x9F\x98\x80z", 2), "\xC3\xA9\xF0\x9F\x98\x80");
  EXPECT_EQ(text::utf8::Truncate("ab", 5), "ab");
  const std::pair<char32_t, std::string> encodings[] = {{'a', "a"},
                                                        {0xE9, "\xC3\xA9"},
                                                        {0x20AC, "\xE2\x82\xAC"},
                                                        {0x1F600, "\xF0\x9F\x98\x80"},
                                                        {0xD800, "\xEF\xBF\xBD"},
                                                        {0x110000, "\xEF\xBF\xBD"}};
  // The last two rows, a surrogate and the first value past U+10FFFF, cannot be encoded and come
  // out as the replacement character.
  for (const auto& [cp, bytes] : encodings) {
    std::string out;
    text::utf8::Append(out, cp);
    EXPECT_EQ(out, bytes) << static_cast<unsigned>(cp);
  }
}

TEST(TextUtf8, StepsNeverStopAndNeverRunPastTheEnd) {
  std::string all;
  // Built byte by byte, because the string begins with a zero byte.
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  for (const Surrogates rule : {Surrogates::Malformed, Surrogates::Paired}) {
    std::size_t i = 0, steps = 0;
    while (i < all.size()) {
      const auto step = text::utf8::DecodeAt(all, i, rule);
      // Has to be an ASSERT: a step of zero length would keep the loop going forever.
      ASSERT_GE(step.length, 1u);
      i += step.length;
      ++steps;
    }
    // A step longer than the remaining bytes would carry the index past the end and fail here.
    EXPECT_EQ(i, all.size());
    EXPECT_EQ(steps, 256u);  // no byte above 0x7F starts a sound sequence of these bytes in a row
  }
}

}  // namespace
