/*
 * Checks UTF-16 decoding: surrogate pairs, unpaired halves and the character limit.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/Utf16.h"
#include "text/Utf8.h"

namespace {

constexpr char32_t R = text::utf8::kReplacement;

TEST(TextUtf16, PairsAreOneCharacterAndLoneHalvesAreReplaced) {
  struct Case {
    const char* what;
    std::u16string units;
    std::vector<char32_t> characters;
  };
  // In the last case the first high half is replaced alone and the second still finds its low:
  // 0x3D shifted left by 10, plus 0x200, plus 0x10000 gives 0x1F600.
  const Case cases[] = {
      {"plain", u"ab\u00E9", {'a', 'b', 0xE9}},
      {"pair", u"a\U0001F600b", {'a', 0x1F600, 'b'}},
      {"high at the end", {u'x', char16_t{0xD83D}}, {'x', R}},
      {"high before plain text", {char16_t{0xD83D}, u'y'}, {R, 'y'}},
      {"low alone", {char16_t{0xDE00}, u'z'}, {R, 'z'}},
      {"pair in the wrong order", {char16_t{0xDE00}, char16_t{0xD83D}}, {R, R}},
      {"two highs then a low", {char16_t{0xD83D}, char16_t{0xD83D}, char16_t{0xDE00}}, {R, 0x1F600}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(text::utf16::Decode(c.units, 100), c.characters);
  }
}

TEST(TextUtf16, LimitCountsCharactersNotUnits) {
  const std::u16string four = u"\U0001F600\U0001F600\U0001F600\U0001F600";
  // Three characters take six of the eight units; a limit counted in units would cut the second
  // pair in half.
  EXPECT_EQ(text::utf16::Decode(four, 3), std::vector<char32_t>(3, 0x1F600));
  EXPECT_TRUE(text::utf16::Decode(four, 0).empty());
}

}  // namespace
