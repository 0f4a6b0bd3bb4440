/*
 * Walks the UTF-16 units once, joining each high surrogate with a low one directly after it and
 * replacing unpaired ones.
 */
#include "text/Utf16.h"

#include "Surrogates.h"
#include "text/Utf8.h"

namespace text::utf16 {

std::vector<char32_t> Decode(std::u16string_view text, std::size_t limit) {
  using surrogate::IsHigh;
  using surrogate::IsLow;
  std::vector<char32_t> out;
  for (std::size_t i = 0; i < text.size() && out.size() < limit; ++i) {
    const char32_t u = text[i];
    if (IsHigh(u) && i + 1 < text.size() && IsLow(text[i + 1])) {
      out.push_back(surrogate::Pair(u, text[i + 1]));
      // The pair used two units but counts once towards `limit`.
      ++i;
    } else if (IsHigh(u) || IsLow(u)) {
      out.push_back(utf8::kReplacement);
    } else {
      out.push_back(u);
    }
  }
  return out;
}

}  // namespace text::utf16
