#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "text/Utf16.h"
#include "text/Utf8.h"

namespace net {

// Text of at most N code points in N + 1 words: the length, then one code point per word,
// the unused words 0. Longer text is cut after N code points. Malformed input becomes U+FFFD;
// a UTF-16 pair some writers encode as two UTF-8 surrogates is the one code point it stands for.
template <int N>
class NetworkString {
  static_assert(N > 0);

 public:
  static constexpr int kCapacity = N;
  static constexpr int kWords = N + 1;
  using WordArray = std::array<std::uint32_t, static_cast<std::size_t>(kWords)>;

  NetworkString() = default;
  NetworkString(std::string_view utf8) { Assign(text::utf8::Decode(utf8, N, text::utf8::Surrogates::Paired)); }
  NetworkString(const std::string& utf8) : NetworkString(std::string_view(utf8)) {}
  NetworkString(const char* utf8) : NetworkString(std::string_view(utf8)) {}
  NetworkString(std::u16string_view utf16) { Assign(text::utf16::Decode(utf16, N)); }

  int Length() const { return static_cast<int>(words_[0]); }
  bool empty() const { return words_[0] == 0; }
  std::uint32_t CodePoint(int i) const { return words_.at(static_cast<size_t>(i) + 1); }

  std::string Value() const {
    std::string out;
    for (int i = 0; i < Length(); ++i) text::utf8::Append(out, words_[static_cast<size_t>(i) + 1]);
    return out;
  }
  std::string ToString() const { return Value(); }
  operator std::string() const { return Value(); }

  const WordArray& Words() const { return words_; }

  // The stored form read back; none when it breaks the form (length, code points, padding).
  static std::optional<NetworkString> FromWords(std::span<const std::uint32_t> w) {
    if (w.size() < static_cast<size_t>(kWords) || !ValidWords(w)) return std::nullopt;
    NetworkString s;
    for (size_t i = 0; i < static_cast<size_t>(kWords); ++i) s.words_[i] = w[i];
    return s;
  }
  static bool ValidWords(std::span<const std::uint32_t> w) {
    if (w.size() < static_cast<size_t>(kWords) || w[0] > static_cast<std::uint32_t>(N)) return false;
    for (size_t i = 1; i < static_cast<size_t>(kWords); ++i) {
      if (i <= w[0] ? !text::utf8::IsScalar(w[i]) : w[i] != 0) return false;
    }
    return true;
  }

  // Deterministic on every peer: FNV-1a over the code points.
  std::uint32_t Hash() const {
    std::uint32_t h = 2166136261u;
    for (int i = 0; i < Length(); ++i) {
      std::uint32_t cp = words_[static_cast<size_t>(i) + 1];
      for (int b = 0; b < 4; ++b) {
        h ^= (cp >> (8 * b)) & 0xFF;
        h *= 16777619u;
      }
    }
    return h;
  }

  bool operator==(const NetworkString& o) const { return words_ == o.words_; }
  bool operator==(std::string_view utf8) const { return *this == NetworkString(utf8); }

 private:
  template <class V>
  void Assign(const V& cps) {
    words_[0] = static_cast<std::uint32_t>(cps.size());
    for (size_t i = 0; i < cps.size(); ++i) words_[i + 1] = cps[i];
  }
  WordArray words_{};
};

template <int N>
std::string Str(const NetworkString<N>& s) {
  return s.Value();
}

}  // namespace net

template <int N>
struct std::hash<net::NetworkString<N>> {
  size_t operator()(const net::NetworkString<N>& s) const noexcept { return s.Hash(); }
};
