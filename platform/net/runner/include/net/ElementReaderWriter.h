#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <stdexcept>

#include "net/NetForm.h"

namespace net {

// The one shared, stateless reader/writer of a collection's element type: its size in
// words, its byte stride, the element's bytes copied as they stand, and its hash.
template <Networkable T>
class ElementReaderWriter {
 public:
  static const ElementReaderWriter& Instance() {
    static const ElementReaderWriter instance;  // made on first use
    return instance;
  }

  static constexpr std::uint32_t ElementWordCount() { return NetForm<T>::kWords; }
  static constexpr std::uint32_t ElementByteStride() { return NetForm<T>::kWords * 4; }

  // Element `index` of a packed array of elements.
  T Read(std::span<const std::byte> data, std::uint32_t index) const {
    std::uint32_t w[NetForm<T>::kWords];
    std::memcpy(w, data.data() + At(data.size(), index), ElementByteStride());
    return NetForm<T>::Read(w);
  }
  void Write(std::span<std::byte> data, std::uint32_t index, const T& value) const {
    std::uint32_t w[NetForm<T>::kWords];
    NetForm<T>::Write(value, w);
    std::memcpy(data.data() + At(data.size(), index), w, ElementByteStride());
  }
  // Word-level access used by the collections.
  T ReadWords(const std::uint32_t* at) const { return NetForm<T>::Read(at); }
  void WriteWords(std::uint32_t* at, const T& value) const { NetForm<T>::Write(value, at); }

  std::uint32_t Hash(const T& value) const {
    if constexpr (requires { value.Hash(); }) {
      return static_cast<std::uint32_t>(value.Hash());
    } else {
      std::uint32_t w[NetForm<T>::kWords];
      NetForm<T>::Write(value, w);
      std::uint32_t h = 2166136261u;  // FNV-1a over the element's bytes
      for (std::uint32_t word : w)
        for (int b = 0; b < 4; ++b) {
          h ^= (word >> (8 * b)) & 0xFF;
          h *= 16777619u;
        }
      return h;
    }
  }
  bool Equals(const T& a, const T& b) const { return SameWords(a, b); }

 private:
  ElementReaderWriter() = default;
  // Byte offset of element `index`; an element past the end is refused, not read.
  static size_t At(size_t bytes, std::uint32_t index) {
    const size_t at = static_cast<size_t>(index) * ElementByteStride();
    if (at + ElementByteStride() > bytes) throw std::out_of_range("element index outside the data");
    return at;
  }
};

}  // namespace net
