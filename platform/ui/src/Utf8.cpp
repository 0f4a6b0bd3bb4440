/*
 * Checks, counts, cuts and decodes UTF-8. Sanitize should come first: the other functions tell
 * characters apart by their lead and continuation bytes alone and do not check them again.
 */
#include "Utf8.h"

#include <cstdint>

namespace ui::utf8 {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Length of the well-formed sequence starting at `i`, or 0.
std::size_t SequenceLength(std::string_view s, std::size_t i) {
  const auto c = static_cast<unsigned char>(s[i]);
  std::size_t len = 0;
  std::uint32_t cp = 0;
  if (c < 0x80) return 1;
  // C0, C1 and anything above F4 cannot start a well-formed sequence. The mask keeps the lead
  // byte's payload bits.
  if (c >= 0xC2 && c <= 0xDF) { len = 2; cp = c & 0x1F; }
  else if (c >= 0xE0 && c <= 0xEF) { len = 3; cp = c & 0x0F; }
  else if (c >= 0xF0 && c <= 0xF4) { len = 4; cp = c & 0x07; }
  else return 0;
  if (i + len > s.size()) return 0;
  for (std::size_t k = 1; k < len; ++k) {
    const auto d = static_cast<unsigned char>(s[i + k]);
    if (!IsContinuation(d)) return 0;
    cp = (cp << 6) | (d & 0x3F);
  }
  // Rejects values that fit a shorter form: E0 80 80 decodes to 0, which needs one byte.
  const bool overlong = (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000);
  const bool surrogate = cp >= 0xD800 && cp <= 0xDFFF;
  if (overlong || surrogate || cp > 0x10FFFF) return 0;
  return len;
}

}  // namespace

std::string Sanitize(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    if (const std::size_t len = SequenceLength(text, i)) {
      out.append(text.substr(i, len));
      i += len;
    } else {
      out.append(kReplacement);
      // Moves on by one byte only, so a valid character right after a bad byte survives. A cut-off
      // E2 82 gives two replacements.
      ++i;
    }
  }
  return out;
}

std::size_t Length(std::string_view text) {
  std::size_t n = 0;
  for (const char c : text)
    if (!IsContinuation(static_cast<unsigned char>(c))) ++n;
  return n;
}

std::string Truncate(std::string_view text, std::size_t maxCodePoints) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (IsContinuation(static_cast<unsigned char>(text[i]))) continue;
    // Cuts where the first surplus character starts, so the last one kept has all its bytes.
    if (count == maxCodePoints) return std::string(text.substr(0, i));
    ++count;
  }
  return std::string(text);
}

}  // namespace ui::utf8

namespace ui::utf8 {

// `i` must be inside the text, as the lead byte is read without a check.
char32_t Next(std::string_view text, std::size_t& i) {
  const auto lead = static_cast<unsigned char>(text[i++]);
  if (lead < 0x80) return lead;
  const int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
  // The mask narrows with the length: two extra bytes give 0x0F. E2 82 AC goes from 2 to 0x82 to
  // 0x20AC.
  char32_t cp = lead & (0x3F >> extra);
  for (int k = 0; k < extra && i < text.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(text[i++]) & 0x3F);
  return cp;
}

}  // namespace ui::utf8
