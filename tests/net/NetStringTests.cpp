#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/NetworkString.h"

namespace {

using Name = net::NetworkString<16>;
constexpr std::uint32_t R = 0xFFFD;

std::vector<std::uint32_t> CodePoints(const Name& s) {
  std::vector<std::uint32_t> out;
  for (int i = 0; i < s.Length(); ++i) out.push_back(s.CodePoint(i));
  return out;
}

std::string Repeat(const std::string& part, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += part;
  return out;
}

// What a sender makes of damaged or unusual UTF-8; every peer reads only the words it sends.
struct Case {
  const char* what;
  std::string bytes;
  std::vector<std::uint32_t> codePoints;
};

std::vector<Case> Cases() {
  const std::vector<std::uint32_t> fifteenA(15, 'a');
  auto fifteenAnd = [&](std::vector<std::uint32_t> tail) {
    auto v = fifteenA;
    v.insert(v.end(), tail.begin(), tail.end());
    return v;
  };
  return {
      {"encoded high surrogate alone", "\xED\xA0\x80", {R}},
      {"encoded low surrogate alone", "\xED\xB0\x80z", {R, 'z'}},
      {"encoded pair in the wrong order", "\xED\xB8\x80\xED\xA0\xBD", {R, R}},
      {"encoded high then a cut-off low", "\xED\xA0\xBD\xED\xB8", {R, R, R}},
      {"encoded high then plain text", "\xED\xA0\xBDok", {R, 'o', 'k'}},
      {"overlong two bytes", "\xC0\xAF", {R, R}},
      {"overlong three bytes", "\xE0\x80\xAF", {R, R, R}},
      {"overlong four bytes", "\xF0\x80\x80\xAF", {R, R, R, R}},
      {"last code point", "\xF4\x8F\xBF\xBF", {0x10FFFF}},
      {"past U+10FFFF", "\xF4\x90\x80\x80", {R, R, R, R}},
      {"lead byte past U+10FFFF", "\xF5\x80\x80\x80", {R, R, R, R}},
      {"cut-off three bytes", "a\xE2\x82", {'a', R, R}},
      {"cut-off four bytes", "\xF0\x9F\x98", {R, R, R}},
      {"encoded pair as the 16th", Repeat("a", 15) + "\xED\xA0\xBD\xED\xB8\x80", fifteenAnd({0x1F600})},
      {"four bytes as the 16th", Repeat("a", 15) + "\xF0\x9F\x98\x80" + "b", fifteenAnd({0x1F600})},
      {"cut-off sequence at the cap", Repeat("a", 15) + "\xE2\x82", fifteenAnd({R})},
      {"damage past the cap", Repeat("a", 16) + "\xC0\xAF", std::vector<std::uint32_t>(16, 'a')},
      {"sixteen replacements", Repeat("\xFF", 20), std::vector<std::uint32_t>(16, R)},
  };
}

TEST(NetString, DamagedUtf8BecomesWholeReplacementCharacters) {
  for (const auto& c : Cases()) {
    SCOPED_TRACE(c.what);
    const Name s(c.bytes);
    EXPECT_EQ(CodePoints(s), c.codePoints);
  }
}

TEST(NetString, WhatASenderMakesEveryReceiverAccepts) {
  for (const auto& c : Cases()) {
    SCOPED_TRACE(c.what);
    const Name s(c.bytes);
    const auto back = Name::FromWords(s.Words());
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, s);
    EXPECT_EQ(back->Hash(), s.Hash());
    // The shown text is sound UTF-8 and reads back to the same words.
    EXPECT_EQ(Name(s.Value()), s);
  }
}

}  // namespace
