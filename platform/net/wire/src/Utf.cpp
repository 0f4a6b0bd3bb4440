/*
 * Converts UTF-8 and UTF-16 text to code points and appends code points as UTF-8, putting U+FFFD
 * in place of what cannot be decoded. DecodeOne reads one sequence and lets surrogates through;
 * the UTF-8 Decode then joins a high and a low one into a single character. Both Decode functions
 * count `limit` in code points of output, not in bytes or units of input.
 */
#include "net/Utf.h"

namespace net::utf {
namespace {

// One sequence at `i`: its code point (U+FFFD when malformed) and its length.
std::uint32_t DecodeOne(std::string_view s, size_t& i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  int len = 0;
  std::uint32_t cp = 0, min = 0;
  // `min` is the smallest code point that needs this length; a smaller result is an overlong form.
  if ((b0 & 0xE0) == 0xC0) len = 2, cp = b0 & 0x1F, min = 0x80;
  else if ((b0 & 0xF0) == 0xE0) len = 3, cp = b0 & 0x0F, min = 0x800;
  else if ((b0 & 0xF8) == 0xF0) len = 4, cp = b0 & 0x07, min = 0x10000;
  else {
    ++i;
    return kReplacement;
  }
  if (i + static_cast<size_t>(len) > s.size()) {
    ++i;
    return kReplacement;
  }
  for (int k = 1; k < len; ++k) {
    const auto b = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
    if ((b & 0xC0) != 0x80) {
      // Steps over the lead byte alone, so the bytes after it are decoded afresh: E2 82 41 gives
      // U+FFFD, U+FFFD, 'A'.
      ++i;
      return kReplacement;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  i += static_cast<size_t>(len);
  // The position has already moved past the whole sequence, so an overlong or out-of-range one
  // yields a single U+FFFD: C0 80 gives one, not two.
  if (cp < min || cp > 0x10FFFF) return kReplacement;
  return cp;  // may be a surrogate; the caller pairs them
}

bool IsHigh(std::uint32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLow(std::uint32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }
std::uint32_t Pair(std::uint32_t hi, std::uint32_t lo) { return 0x10000 + ((hi - 0xD800) << 10) + (lo - 0xDC00); }

}  // namespace

std::vector<std::uint32_t> Decode(std::string_view utf8, size_t limit) {
  std::vector<std::uint32_t> out;
  size_t i = 0;
  while (i < utf8.size() && out.size() < limit) {
    std::uint32_t cp = DecodeOne(utf8, i);
    if (IsHigh(cp)) {
      // Looks ahead on a copy of the position. If no low surrogate follows, `i` has not moved and
      // the next sequence is decoded in its own right.
      size_t j = i;
      if (j < utf8.size()) {
        const std::uint32_t lo = DecodeOne(utf8, j);
        if (IsLow(lo)) {
          // ED A0 BD ED B8 80 reads as D83D and DE00, which pair to 0x10000 + (0x3D << 10) + 0x200
          // = U+1F600.
          out.push_back(Pair(cp, lo));
          i = j;
          continue;
        }
      }
      cp = kReplacement;
    } else if (IsLow(cp)) {
      cp = kReplacement;
    }
    out.push_back(cp);
  }
  return out;
}

std::vector<std::uint32_t> Decode(std::u16string_view utf16, size_t limit) {
  std::vector<std::uint32_t> out;
  for (size_t i = 0; i < utf16.size() && out.size() < limit; ++i) {
    const std::uint32_t u = utf16[i];
    if (IsHigh(u) && i + 1 < utf16.size() && IsLow(utf16[i + 1])) {
      out.push_back(Pair(u, utf16[i + 1]));
      // Skips the low half, which would otherwise come out again as a lone surrogate.
      ++i;
    } else if (IsHigh(u) || IsLow(u)) {
      out.push_back(kReplacement);
    } else {
      out.push_back(u);
    }
  }
  return out;
}

void Append(std::string& out, std::uint32_t cp) {
  // Makes every value encodable, so the last branch below sees nothing above U+10FFFF. As an
  // example of three bytes, U+20AC becomes E2 82 AC.
  if (!IsScalar(cp)) cp = kReplacement;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace net::utf
