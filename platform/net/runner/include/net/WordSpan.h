#pragma once
#include <cstdint>
#include <span>

namespace net {

// Words of a networked block as a collection sees them; every write is reported so the
// owner can tell which words changed.
class WordSpan {
 public:
  using TouchFn = void (*)(void* ctx, std::uint32_t first, std::uint32_t count);

  WordSpan() = default;
  explicit WordSpan(std::span<std::uint32_t> words, TouchFn touch = nullptr, void* ctx = nullptr,
                    std::uint32_t base = 0)
      : words_(words), touch_(touch), ctx_(ctx), base_(base) {}

  std::uint32_t size() const { return static_cast<std::uint32_t>(words_.size()); }
  std::uint32_t operator[](std::uint32_t i) const { return words_[i]; }
  const std::uint32_t* data() const { return words_.data(); }
  std::uint32_t* MutableData(std::uint32_t first, std::uint32_t count) {
    if (touch_) touch_(ctx_, base_ + first, count);
    return words_.data() + first;
  }
  void Set(std::uint32_t i, std::uint32_t v) {
    if (words_[i] == v) return;
    words_[i] = v;
    if (touch_) touch_(ctx_, base_ + i, 1);
  }
  std::span<const std::uint32_t> view() const { return words_; }

 private:
  std::span<std::uint32_t> words_;
  TouchFn touch_ = nullptr;
  void* ctx_ = nullptr;
  std::uint32_t base_ = 0;
};

}  // namespace net
