/*
 * Keeps a doubly linked list in a span of 32-bit words: count, head and tail come first, then
 * fixed-size slots of previous link, next link and element. Links hold slot + 1, so 0 means none
 * and an all-zero block is an empty list. Elements stay in their slots while the links give the
 * order, so slot order and list order can part after a removal. Every change must keep both link
 * directions, head, tail and count in step.
 */
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "net/ElementReaderWriter.h"
#include "net/Errors.h"
#include "net/StateLayout.h"
#include "net/WordSpan.h"

namespace net {

// A doubly linked list over networked words with a fixed capacity; enumeration follows
// the links from the head, so it is the order of the adds on every peer.
template <Networkable T>
class NetworkLinkedList {
  static constexpr std::uint32_t kElem = NetForm<T>::kWords;
  static constexpr std::uint32_t kSlot = 2 + kElem;

 public:
  static constexpr std::uint32_t WordCount(std::uint32_t capacity) { return layout::ListWords(capacity, kElem); }
  static StateCheck Check(std::uint32_t offset, std::uint32_t capacity) {
    StateCheck c;
    c.kind = StateCheck::Kind::List;
    c.offset = offset;
    c.capacity = capacity;
    // The element uses the key fields of the check, and its check offsets count from the element's
    // first word.
    c.keyWords = kElem;
    NetForm<T>::AppendChecks(0, c.keyChecks);
    return c;
  }

  NetworkLinkedList() = default;
  NetworkLinkedList(WordSpan words, std::uint32_t capacity) : w_(words), cap_(capacity) {
    if (capacity == 0 || w_.size() < WordCount(capacity)) throw std::invalid_argument("networked list: too few words");
  }

  std::uint32_t Capacity() const { return cap_; }
  int Count() const { return static_cast<int>(w_[0]); }

  void Add(const T& value) {
    if (w_[0] >= cap_) throw CollectionFullError("the networked list is full (" + std::to_string(cap_) + " elements)");
    // After adding A, B, C and calling RemoveAt(1), adding D takes slot 1 with previous link 3;
    // slot 2 gets next link 2 and the tail becomes 2, giving the order A, C, D.
    const std::uint32_t i = FreeSlot();
    std::uint32_t slot[kSlot];
    slot[0] = w_[2];  // previous: the old tail
    slot[1] = 0;
    NetForm<T>::Write(value, slot + 2);
    std::uint32_t* s = w_.MutableData(SlotAt(i), kSlot);
    for (std::uint32_t k = 0; k < kSlot; ++k) s[k] = slot[k];
    // The old tail must be linked forward before word 2 is overwritten; with no tail, the new
    // element is the head as well.
    if (w_[2] != 0)
      w_.Set(SlotAt(w_[2] - 1) + 1, i + 1);
    else
      w_.Set(1, i + 1);
    w_.Set(2, i + 1);
    w_.Set(0, w_[0] + 1);
  }
  T Get(int index) const { return RW().ReadWords(w_.data() + SlotAt(SlotOf(index)) + 2); }
  T operator[](int index) const { return Get(index); }
  void Set(int index, const T& value) {
    std::uint32_t tmp[kElem];
    NetForm<T>::Write(value, tmp);
    // A bad index throws here, before a word is written. The links are left alone, so the order
    // stays.
    const std::uint32_t at = SlotAt(SlotOf(index)) + 2;
    for (std::uint32_t k = 0; k < kElem; ++k) w_.Set(at + k, tmp[k]);
  }
  int IndexOf(const T& value) const {
    int n = 0;
    // Equality is that of the networked words, and the count bounds the walk if the links loop.
    for (std::uint32_t cur = w_[1]; cur != 0 && n < Count(); cur = w_[SlotAt(cur - 1) + 1], ++n)
      if (RW().Equals(RW().ReadWords(w_.data() + SlotAt(cur - 1) + 2), value)) return n;
    return -1;
  }
  bool Contains(const T& value) const { return IndexOf(value) >= 0; }
  // Removes the first element equal to `value`.
  bool Remove(const T& value) {
    const int i = IndexOf(value);
    if (i < 0) return false;
    RemoveAt(i);
    return true;
  }
  void RemoveAt(int index) {
    const std::uint32_t i = SlotOf(index);
    // Both links are read first, since the slot is zeroed below. Later elements move down one
    // index.
    const std::uint32_t prev = w_[SlotAt(i)];
    const std::uint32_t next = w_[SlotAt(i) + 1];
    if (prev != 0)
      w_.Set(SlotAt(prev - 1) + 1, next);
    else
      w_.Set(1, next);
    if (next != 0)
      w_.Set(SlotAt(next - 1), prev);
    else
      w_.Set(2, prev);
    // A wiped slot has next link 0, so an iterator standing on it ends at its next step. Walk
    // Elements() instead when the loop removes.
    std::uint32_t* s = w_.MutableData(SlotAt(i), kSlot);
    for (std::uint32_t k = 0; k < kSlot; ++k) s[k] = 0;
    w_.Set(0, w_[0] - 1);
  }
  void Clear() {
    std::uint32_t* all = w_.MutableData(0, WordCount(cap_));
    for (std::uint32_t i = 0; i < WordCount(cap_); ++i) all[i] = 0;
  }

  // Range-for in list order.
  class iterator {
   public:
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    iterator() = default;
    iterator(const NetworkLinkedList* l, std::uint32_t link, std::uint32_t left) : l_(l), link_(link), left_(left) {
      // A link outside the capacity becomes the end iterator, so the walk does not leave the
      // slots.
      if (link_ == 0 || link_ > (l_ ? l_->cap_ : 0)) link_ = 0, left_ = 0;
    }
    T operator*() const { return RW().ReadWords(l_->w_.data() + l_->SlotAt(link_ - 1) + 2); }
    iterator& operator++() {
      // left_ counts down from the element count: with 3 elements it goes 3, 2, 1 and then the
      // walk ends, even if the last next link is not 0.
      const std::uint32_t next = l_->w_[l_->SlotAt(link_ - 1) + 1];
      *this = iterator(l_, left_ > 1 ? next : 0, left_ - 1);
      return *this;
    }
    iterator operator++(int) {
      iterator old = *this;
      ++*this;
      return old;
    }
    // Only the link is compared, so end() matches whatever left_ holds.
    bool operator==(const iterator& o) const { return link_ == o.link_; }

   private:
    const NetworkLinkedList* l_ = nullptr;
    std::uint32_t link_ = 0;
    std::uint32_t left_ = 0;  // bounds the walk
  };
  iterator begin() const { return iterator(this, w_[1], std::min(w_[0], cap_)); }
  iterator end() const { return iterator(this, 0, 0); }

  std::vector<T> Elements() const {
    std::vector<T> out;
    // The size test cuts the copy off at the capacity if the links loop.
    for (std::uint32_t cur = w_[1]; cur != 0 && cur <= cap_ && out.size() < cap_; cur = w_[SlotAt(cur - 1) + 1])
      out.push_back(RW().ReadWords(w_.data() + SlotAt(cur - 1) + 2));
    return out;
  }

 private:
  static const ElementReaderWriter<T>& RW() { return ElementReaderWriter<T>::Instance(); }
  // With two-word elements kSlot is 4, so slot 2 starts at word 3 + 8 = 11 and its element at 13.
  std::uint32_t SlotAt(std::uint32_t i) const { return 3 + i * kSlot; }
  std::uint32_t SlotOf(int index) const {
    if (index < 0 || index >= Count()) throw std::out_of_range("index outside the networked list");
    std::uint32_t cur = w_[1];
    // Each call walks from the head, so a loop over Get repeats these steps, whereas a range-for
    // follows each link once.
    for (int n = 0; n < index; ++n) cur = w_[SlotAt(cur - 1) + 1];
    return cur - 1;
  }
  std::uint32_t FreeSlot() const {
    // Occupied slots are found through the links, because a lone element has both links 0 and may
    // itself be all zero, just like a free slot. The lowest free slot is taken.
    std::vector<bool> used(cap_, false);
    for (std::uint32_t cur = w_[1], n = 0; cur != 0 && cur <= cap_ && n < cap_; cur = w_[SlotAt(cur - 1) + 1], ++n)
      used[cur - 1] = true;
    for (std::uint32_t i = 0; i < cap_; ++i)
      if (!used[i]) return i;
    throw CollectionFullError("the networked list is full");
  }

  WordSpan w_;
  std::uint32_t cap_ = 1;
};

}  // namespace net
