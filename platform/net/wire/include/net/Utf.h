#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace net::utf {

constexpr std::uint32_t kReplacement = 0xFFFD;

constexpr bool IsScalar(std::uint32_t cp) { return cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF); }

// Code points of UTF-8 text; at most `limit` are decoded. Malformed bytes become U+FFFD,
// and an encoded surrogate pair (as some writers emit it) counts as one code point.
std::vector<std::uint32_t> Decode(std::string_view utf8, size_t limit);
// Code points of UTF-16 text: a surrogate pair is one code point, a lone surrogate U+FFFD.
std::vector<std::uint32_t> Decode(std::u16string_view utf16, size_t limit);
void Append(std::string& out, std::uint32_t cp);

}  // namespace net::utf
