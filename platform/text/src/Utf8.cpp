/*
 * Decodes, repairs, counts, cuts and encodes UTF-8. Sequence recognises one well-formed sequence,
 * DecodeAt adds the policy for malformed bytes and surrogates, and the other readers advance by
 * the length DecodeAt returns. Since that length is at least 1, their loops end on any input.
 * Length and Truncate use the default policy, under which an encoded surrogate counts as separate
 * malformed bytes.
 */
#include "text/Utf8.h"

#include "Surrogates.h"

namespace text::utf8 {
namespace {

using surrogate::IsHigh;
using surrogate::IsLow;
using surrogate::Pair;

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The well-formed sequence at `i`, surrogates allowed; a length of 0 when there is none.
Step Sequence(std::string_view s, std::size_t i) {
  const auto c = static_cast<unsigned char>(s[i]);
  if (c < 0x80) return {c, 1};
  std::size_t len = 0;
  char32_t cp = 0;
  // C0 and C1 could only begin overlong forms and F5 upwards only values above U+10FFFF, so they
  // are no lead bytes here.
  if (c >= 0xC2 && c <= 0xDF)
    len = 2, cp = c & 0x1F;
  else if (c >= 0xE0 && c <= 0xEF)
    len = 3, cp = c & 0x0F;
  else if (c >= 0xF0 && c <= 0xF4)
    len = 4, cp = c & 0x07;
  else
    return {kReplacement, 0};
  if (i + len > s.size()) return {kReplacement, 0};
  for (std::size_t k = 1; k < len; ++k) {
    const auto d = static_cast<unsigned char>(s[i + k]);
    if (!IsContinuation(d)) return {kReplacement, 0};
    cp = (cp << 6) | (d & 0x3F);
  }
  // Two-byte forms need no test, since a lead of C2 or more already gives at least 0x80.
  const bool overlong = (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000);
  if (overlong || cp > 0x10FFFF) return {kReplacement, 0};
  return {cp, len};
}

}  // namespace

Step DecodeAt(std::string_view text, std::size_t i, Surrogates surrogates) {
  const Step step = Sequence(text, i);
  // A default Step is U+FFFD with length 1, so a bad sequence costs one replacement per malformed
  // byte: E0 80 80 is overlong and gives three.
  if (step.length == 0) return {};
  if (!IsHigh(step.codePoint) && !IsLow(step.codePoint)) return step;
  // Length 1 again: the two continuation bytes left over are then malformed by themselves, so ED
  // A0 80 gives three U+FFFD.
  if (surrogates == Surrogates::Malformed) return {};
  if (IsHigh(step.codePoint) && i + step.length < text.size()) {
    const Step low = Sequence(text, i + step.length);
    // The length covers both sequences, six bytes in all, so the caller does not meet the low half
    // again.
    if (low.length != 0 && IsLow(low.codePoint)) return {Pair(step.codePoint, low.codePoint), step.length + low.length};
  }
  // Read as Paired, a surrogate without its partner is replaced whole: one U+FFFD for its three
  // bytes.
  return {kReplacement, step.length};
}

char32_t Next(std::string_view text, std::size_t& i, Surrogates surrogates) {
  const Step step = DecodeAt(text, i, surrogates);
  i += step.length;
  return step.codePoint;
}

std::vector<char32_t> Decode(std::string_view text, std::size_t limit, Surrogates surrogates) {
  std::vector<char32_t> out;
  for (std::size_t i = 0; i < text.size() && out.size() < limit;) out.push_back(Next(text, i, surrogates));
  return out;
}

std::string Sanitize(std::string_view text, Surrogates surrogates) {
  std::string out;
  // A starting size, not a bound: one malformed byte grows to the three bytes of U+FFFD.
  out.reserve(text.size());
  // Re-encoding gives back every sound sequence as it stood (UTF-8 has one form per
  // character) and a pair read Paired in its proper four bytes.
  for (std::size_t i = 0; i < text.size();) Append(out, Next(text, i, surrogates));
  return out;
}

std::size_t Length(std::string_view text) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < text.size(); ++n) i += DecodeAt(text, i).length;
  return n;
}

std::string Truncate(std::string_view text, std::size_t maxCharacters) {
  std::size_t i = 0;
  for (std::size_t n = 0; n < maxCharacters && i < text.size(); ++n) i += DecodeAt(text, i).length;
  // Cuts the original bytes and does not re-encode, so malformed parts within the kept range stay
  // as they were.
  return std::string(text.substr(0, i));
}

void Append(std::string& out, char32_t cp) {
  if (!IsScalar(cp)) cp = kReplacement;
  const auto byte = [&](char32_t b) { out += static_cast<char>(b); };
  if (cp < 0x80) {
    byte(cp);
  } else if (cp < 0x800) {
    byte(0xC0 | (cp >> 6));
    byte(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    byte(0xE0 | (cp >> 12));
    byte(0x80 | ((cp >> 6) & 0x3F));
    byte(0x80 | (cp & 0x3F));
  } else {
    byte(0xF0 | (cp >> 18));
    byte(0x80 | ((cp >> 12) & 0x3F));
    byte(0x80 | ((cp >> 6) & 0x3F));
    byte(0x80 | (cp & 0x3F));
  }
}

}  // namespace text::utf8
