/*
 * Writes integers into a growing byte buffer and reads them back from a borrowed one. The reader's
 * methods report no errors themselves: a failure is remembered, later reads fail too, and the
 * caller asks ok() or atEnd() once when done.
 */
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace net {

using Bytes = std::vector<std::byte>;

// Little-endian writer of message fields.
class ByteWriter {
 public:
  void U8(std::uint8_t v) { out_.push_back(static_cast<std::byte>(v)); }
  void U16(std::uint16_t v) {
    U8(static_cast<std::uint8_t>(v));
    U8(static_cast<std::uint8_t>(v >> 8));
  }
  void U32(std::uint32_t v) {
    for (int i = 0; i < 4; ++i) U8(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  // Seven bits a byte, low first; the top bit says another byte follows.
  void Var(std::uint32_t v) {
    // 300 goes out as AC 02: its low seven bits, 2C, with the top bit set, then 300 >> 7 = 2. Zero
    // skips the loop and still takes one byte.
    while (v >= 0x80) {
      U8(static_cast<std::uint8_t>(v | 0x80));
      v >>= 7;
    }
    U8(static_cast<std::uint8_t>(v));
  }
  void Raw(std::span<const std::byte> b) { out_.insert(out_.end(), b.begin(), b.end()); }
  void Words(std::span<const std::uint32_t> w) {
    for (std::uint32_t v : w) U32(v);
  }
  Bytes& bytes() { return out_; }
  Bytes Take() { return std::move(out_); }

 private:
  Bytes out_;
};

// Bounds-checked reader: any read past the end marks it failed and yields zeros.
class ByteReader {
 public:
  // Keeps a view, not a copy, so the bytes must outlive the reader and the spans Raw returns.
  explicit ByteReader(std::span<const std::byte> in) : in_(in) {}
  std::uint8_t U8() {
    if (!Need(1)) return 0;
    return static_cast<std::uint8_t>(in_[pos_++]);
  }
  std::uint16_t U16() {
    if (!Need(2)) return 0;
    std::uint16_t v = static_cast<std::uint16_t>(static_cast<std::uint8_t>(in_[pos_]) |
                                                 (static_cast<std::uint8_t>(in_[pos_ + 1]) << 8));
    pos_ += 2;
    return v;
  }
  std::uint32_t U32() {
    if (!Need(4)) return 0;
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
      v |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(in_[pos_ + static_cast<size_t>(i)])) << (8 * i);
    pos_ += 4;
    return v;
  }
  // At most five bytes, within 32 bits.
  std::uint32_t Var() {
    std::uint32_t v = 0;
    for (int shift = 0; shift < 35; shift += 7) {
      const std::uint8_t b = U8();
      // The fifth byte has room for only 32 - 28 = 4 bits; anything above 0x0F, a continuation bit
      // included, would overflow.
      if (shift == 28 && b > 0x0F) break;
      v |= static_cast<std::uint32_t>(b & 0x7F) << shift;
      if (!(b & 0x80)) return v;
    }
    Fail();
    return 0;
  }
  std::span<const std::byte> Raw(size_t n) {
    if (!Need(n)) return {};
    auto s = in_.subspan(pos_, n);
    pos_ += n;
    return s;
  }
  size_t remaining() const { return failed_ ? 0 : in_.size() - pos_; }
  bool ok() const { return !failed_; }
  bool atEnd() const { return !failed_ && pos_ == in_.size(); }
  void Fail() { failed_ = true; }

 private:
  bool Need(size_t n) {
    // pos_ never passes the size, so the subtraction cannot wrap, while pos_ + n could for a huge
    // n.
    if (failed_ || in_.size() - pos_ < n) {
      failed_ = true;
      return false;
    }
    return true;
  }
  std::span<const std::byte> in_;
  size_t pos_ = 0;
  bool failed_ = false;
};

}  // namespace net
