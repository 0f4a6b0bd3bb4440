#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace ui::utf8 {

// Replaces every malformed sequence by U+FFFD, so later cuts never split a character.
std::string Sanitize(std::string_view text);
// Number of code points of valid UTF-8.
std::size_t Length(std::string_view text);
// The first `maxCodePoints` code points of valid UTF-8.
std::string Truncate(std::string_view text, std::size_t maxCodePoints);

}  // namespace ui::utf8

namespace ui::utf8 {

// The code point starting at `i` of valid UTF-8; moves `i` past it.
char32_t Next(std::string_view text, std::size_t& i);

}  // namespace ui::utf8
