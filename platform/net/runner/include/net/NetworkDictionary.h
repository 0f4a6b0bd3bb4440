/*
 * Keeps a chained hash table wholly inside a span of 32-bit words. Three header words (live count,
 * free-list head, used mark) are followed by one chain head per slot and then the entries. Links
 * hold slot + 1, which makes 0 the end of a chain and an all-zero block a valid empty table.
 * Lookups go from the key's hash to a chain head and along the links; inserts prefer freed slots,
 * and removals push onto that free list.
 */
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "net/ElementReaderWriter.h"
#include "net/Errors.h"
#include "net/StateLayout.h"
#include "net/WordSpan.h"

namespace net {

// A hash table over networked words with a fixed number of entry slots. Enumeration runs
// in slot order, so every peer holding the same words sees the same order.
template <Networkable K, Networkable V>
class NetworkDictionary {
  static constexpr std::uint32_t kKey = NetForm<K>::kWords;
  static constexpr std::uint32_t kValue = NetForm<V>::kWords;
  // One link word, then the key, then the value.
  static constexpr std::uint32_t kEntry = 1 + kKey + kValue;

 public:
  // Must agree with the positions EntryAt and ValueAt compute, or the last entries would fall past
  // the span.
  static constexpr std::uint32_t WordCount(std::uint32_t slots) { return layout::DictionaryWords(slots, kKey, kValue); }
  static StateCheck Check(std::uint32_t offset, std::uint32_t slots) {
    StateCheck c;
    c.kind = StateCheck::Kind::Dictionary;
    c.offset = offset;
    c.capacity = slots;
    c.keyWords = kKey;
    c.valueWords = kValue;
    // Offset 0, because these checks count from the first word of a key or value, not from the
    // start of the block.
    NetForm<K>::AppendChecks(0, c.keyChecks);
    NetForm<V>::AppendChecks(0, c.valueChecks);
    return c;
  }

  NetworkDictionary() = default;
  // `words` must hold at least WordCount(slots) words, all zero for an empty table.
  NetworkDictionary(WordSpan words, std::uint32_t slots) : w_(words), slots_(slots) {
    // Zero slots must be refused because Bucket takes the hash modulo slots_.
    if (slots == 0 || w_.size() < WordCount(slots)) throw std::invalid_argument("networked dictionary: too few words");
  }

  std::uint32_t Capacity() const { return slots_; }
  int Count() const { return static_cast<int>(w_[0]); }

  bool ContainsKey(const K& key) const { return Find(key).has_value(); }
  std::optional<V> TryGet(const K& key) const {
    if (auto i = Find(key)) return ValueRW().ReadWords(w_.data() + ValueAt(*i));
    return std::nullopt;
  }
  V Get(const K& key) const {
    if (auto v = TryGet(key)) return *v;
    throw std::out_of_range("the key is not in the networked dictionary");
  }
  // Adds or replaces.
  void Set(const K& key, const V& value) {
    // Replacing leaves the entry in its slot, so the enumeration order stays and a full table is
    // no obstacle.
    if (auto i = Find(key)) {
      WriteValue(*i, value);
      return;
    }
    Insert(key, value);
  }
  void Add(const K& key, const V& value) {
    // Runs before the room check in Insert, so a repeated key in a full table reports
    // DuplicateKeyError. Neither error leaves a partial change.
    if (Find(key)) throw DuplicateKeyError("an entry with the same key already exists in the networked dictionary");
    Insert(key, value);
  }
  bool Remove(const K& key) {
    const std::uint32_t b = Bucket(key);
    // Zero means the match is the chain head, so the bucket word itself must be patched.
    std::uint32_t prev = 0;  // slot + 1
    std::uint32_t cur = w_[3 + b];
    for (std::uint32_t guard = 0; cur != 0 && guard <= slots_; ++guard) {
      const std::uint32_t i = cur - 1;
      // Read before the entry is wiped below, since unlinking needs it.
      const std::uint32_t next = w_[EntryAt(i)];
      if (KeyRW().Equals(KeyRW().ReadWords(w_.data() + EntryAt(i) + 1), key)) {
        if (prev == 0)
          w_.Set(3 + b, next);
        else
          w_.Set(EntryAt(prev - 1), next);
        std::uint32_t* e = w_.MutableData(EntryAt(i), kEntry);
        // The freed slot joins the front of the free list. The flag is needed because a live entry
        // at the end of its chain also has link 0. Removing slot 2 while the free list is empty
        // stores the bare flag here and sets word 1 to 3.
        e[0] = layout::kFreeLink | w_[1];
        for (std::uint32_t k = 1; k < kEntry; ++k) e[k] = 0;
        w_.Set(1, i + 1);
        w_.Set(0, w_[0] - 1);
        return true;
      }
      prev = cur;
      cur = next;
    }
    return false;
  }
  void Clear() {
    // This also drops the free list and the used mark, so the next insert starts at slot 0 again.
    std::uint32_t* all = w_.MutableData(0, WordCount(slots_));
    for (std::uint32_t i = 0; i < WordCount(slots_); ++i) all[i] = 0;
  }

  std::vector<std::pair<K, V>> Entries() const {
    std::vector<std::pair<K, V>> out;
    const std::uint32_t used = std::min(w_[2], slots_);
    for (std::uint32_t i = 0; i < used; ++i) {
      // Freed slots leave gaps below the used mark, which Remove does not lower.
      if (w_[EntryAt(i)] & layout::kFreeLink) continue;
      out.emplace_back(KeyRW().ReadWords(w_.data() + EntryAt(i) + 1), ValueRW().ReadWords(w_.data() + ValueAt(i)));
    }
    return out;
  }
  // Range-for in enumeration order; each step reads the entry as it stands.
  class iterator {
   public:
    using value_type = std::pair<K, V>;
    using difference_type = std::ptrdiff_t;
    iterator() = default;
    // Skips at once, so begin() lands on a live entry, or equals end() when there is none.
    iterator(const NetworkDictionary* d, std::uint32_t slot) : d_(d), slot_(slot) { Skip(); }
    value_type operator*() const {
      return {KeyRW().ReadWords(d_->w_.data() + d_->EntryAt(slot_) + 1),
              ValueRW().ReadWords(d_->w_.data() + d_->ValueAt(slot_))};
    }
    iterator& operator++() {
      ++slot_;
      Skip();
      return *this;
    }
    iterator operator++(int) {
      iterator old = *this;
      ++*this;
      return old;
    }
    // Compares slots only, so both sides must come from the same dictionary.
    bool operator==(const iterator& o) const { return slot_ == o.slot_; }

   private:
    void Skip() {
      while (d_ && slot_ < d_->Used() && (d_->w_[d_->EntryAt(slot_)] & layout::kFreeLink)) ++slot_;
      if (d_ && slot_ > d_->Used()) slot_ = d_->Used();
    }
    const NetworkDictionary* d_ = nullptr;
    std::uint32_t slot_ = 0;
  };
  iterator begin() const { return iterator(this, 0); }
  iterator end() const { return iterator(this, Used()); }

  // Range-for over a snapshot of the entries, in enumeration order.
  class Snapshot {
   public:
    explicit Snapshot(std::vector<std::pair<K, V>> e) : e_(std::move(e)) {}
    auto begin() const { return e_.begin(); }
    auto end() const { return e_.end(); }
    size_t size() const { return e_.size(); }

   private:
    std::vector<std::pair<K, V>> e_;
  };
  // The entries are copied first, so the loop body may add, remove or clear without disturbing the
  // walk.
  Snapshot Enumerate() const { return Snapshot(Entries()); }

 private:
  static const ElementReaderWriter<K>& KeyRW() { return ElementReaderWriter<K>::Instance(); }
  static const ElementReaderWriter<V>& ValueRW() { return ElementReaderWriter<V>::Instance(); }
  std::uint32_t Used() const { return std::min(w_[2], slots_); }
  // With 4 slots, a one-word key and a two-word value, kEntry is 4: entry 2 starts at word 3 + 4 +
  // 8 = 15 and its value at 17.
  std::uint32_t EntryAt(std::uint32_t i) const { return 3 + slots_ + i * kEntry; }
  std::uint32_t ValueAt(std::uint32_t i) const { return EntryAt(i) + 1 + kKey; }
  // The chains are part of the networked words, so a key type with its own Hash() must return the
  // same number on every peer, and for keys with equal words. Hash 10 with 4 slots gives bucket 2,
  // whose head is word 5.
  std::uint32_t Bucket(const K& key) const { return KeyRW().Hash(key) % slots_; }

  std::optional<std::uint32_t> Find(const K& key) const {
    std::uint32_t cur = w_[3 + Bucket(key)];
    // A link beyond the table ends the search, and guard stops a looping chain after slots_ steps.
    for (std::uint32_t guard = 0; cur != 0 && cur <= slots_ && guard < slots_; ++guard) {
      const std::uint32_t i = cur - 1;
      if (KeyRW().Equals(KeyRW().ReadWords(w_.data() + EntryAt(i) + 1), key)) return i;
      cur = w_[EntryAt(i)];
    }
    return std::nullopt;
  }
  void WriteValue(std::uint32_t i, const V& value) {
    std::uint32_t tmp[kValue];
    NetForm<V>::Write(value, tmp);
    for (std::uint32_t k = 0; k < kValue; ++k) w_.Set(ValueAt(i) + k, tmp[k]);
  }
  void Insert(const K& key, const V& value) {
    // Below this limit a slot exists: live and freed entries together make up the used mark, so
    // with an empty free list w_[2] equals the count.
    if (w_[0] >= slots_)
      throw CollectionFullError("the networked dictionary is full (" + std::to_string(slots_) + " entries)");
    std::uint32_t i;
    if (w_[1] != 0) {
      i = w_[1] - 1;
      // Popped before the entry is overwritten, as its link word holds the next free slot. The
      // most recently freed slot is reused first.
      w_.Set(1, w_[EntryAt(i)] & ~layout::kFreeLink);
    } else {
      i = w_[2];
      w_.Set(2, i + 1);
    }
    const std::uint32_t b = Bucket(key);
    std::uint32_t entry[kEntry];
    // The new entry goes to the front of its chain: if slot 0 is the head (stored as 1) and slot 1
    // is added, slot 1 gets link 1 and the head becomes 2.
    entry[0] = w_[3 + b];
    NetForm<K>::Write(key, entry + 1);
    NetForm<V>::Write(value, entry + 1 + kKey);
    std::uint32_t* e = w_.MutableData(EntryAt(i), kEntry);
    for (std::uint32_t k = 0; k < kEntry; ++k) e[k] = entry[k];
    w_.Set(3 + b, i + 1);
    w_.Set(0, w_[0] + 1);
  }

  WordSpan w_;
  std::uint32_t slots_ = 1;
};

}  // namespace net
