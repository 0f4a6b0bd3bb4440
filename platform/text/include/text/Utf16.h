#pragma once
#include <cstddef>
#include <string_view>
#include <vector>

// UTF-16 text read as characters: a surrogate pair is one character, a lone surrogate U+FFFD.
namespace text::utf16 {

// The first `limit` characters of the text.
std::vector<char32_t> Decode(std::u16string_view text, std::size_t limit);

}  // namespace text::utf16
