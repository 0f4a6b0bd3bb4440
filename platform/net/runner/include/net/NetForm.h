/*
 * Turns values into runs of 32-bit words and back, with sizes known at compile time. Each
 * supported type has a specialization with the same members, and a record's specialization builds
 * on those of its fields, so records can nest. Write and Read move the words; Valid tests words in
 * hand, while AppendChecks describes as data what must hold at a word offset. Nothing in the words
 * names their type, so both sides must use the same types and the same field order.
 */
#pragma once
#include <bit>
#include <concepts>
#include <cstdint>
#include <cstring>
#include <tuple>
#include <type_traits>
#include <vector>

#include "net/NetworkBool.h"
#include "net/NetworkString.h"
#include "net/PlayerRef.h"
#include "net/StateLayout.h"
#include "net/TickTimer.h"

namespace net {

// The networked form of a value type: its size in 32-bit words, how it is written to and
// read from words (little-endian for the 64-bit types), and the checks its words need.
// Records list their fields in declaration order:
//   static constexpr auto netFields = std::make_tuple(&EndData::position, &EndData::totalTime, ...);
template <class T>
struct NetForm;

// Naming netFields is enough to match; whether its entries are usable shows only when the record's
// kWords is worked out.
template <class T>
concept NetRecord = requires {
  T::netFields;
};

// The primary template above has no body, so a type without a specialization fails this test
// instead of failing deep inside the code that uses it.
template <class T>
concept Networkable = requires {
  NetForm<T>::kWords;
};

namespace detail {
// Takes the field type out of a pointer to member: float EndData::* gives float.
template <class T>
struct MemberType;
template <class C, class M>
struct MemberType<M C::*> {
  using type = M;
};
}  // namespace detail

// bit_cast keeps the bit pattern, so the sign of a float zero survives and -1 is stored as
// 0xFFFFFFFF.
template <class T>
requires(std::is_same_v<T, std::int32_t> || std::is_same_v<T, std::uint32_t> ||
         std::is_same_v<T, float>) struct NetForm<T> {
  static constexpr std::uint32_t kWords = 1;
  static void Write(const T& v, std::uint32_t* out) { out[0] = std::bit_cast<std::uint32_t>(v); }
  static T Read(const std::uint32_t* in) { return std::bit_cast<T>(in[0]); }
  static bool Valid(const std::uint32_t*) { return true; }
  static void AppendChecks(std::uint32_t, std::vector<StateCheck>&) {}
};

template <class T>
requires(std::is_same_v<T, double> || std::is_same_v<T, std::int64_t> ||
         std::is_same_v<T, std::uint64_t>) struct NetForm<T> {
  static constexpr std::uint32_t kWords = 2;
  static void Write(const T& v, std::uint32_t* out) {
    const auto u = std::bit_cast<std::uint64_t>(v);
    // The low half goes first: 0x0000000100000002 gives out[0] = 2 and out[1] = 1.
    out[0] = static_cast<std::uint32_t>(u);
    out[1] = static_cast<std::uint32_t>(u >> 32);
  }
  static T Read(const std::uint32_t* in) {
    // The high word is widened before the shift, because shifting a 32-bit value by 32 is
    // undefined.
    return std::bit_cast<T>(static_cast<std::uint64_t>(in[0]) | (static_cast<std::uint64_t>(in[1]) << 32));
  }
  static bool Valid(const std::uint32_t*) { return true; }
  static void AppendChecks(std::uint32_t, std::vector<StateCheck>&) {}
};

// Goes through int32_t whatever the underlying type, so enumerator values must fit in 32 bits. A
// word that matches no enumerator still passes Valid and is cast as it stands.
template <class E>
requires std::is_enum_v<E>
struct NetForm<E> {
  static constexpr std::uint32_t kWords = 1;
  static void Write(const E& v, std::uint32_t* out) {
    out[0] = static_cast<std::uint32_t>(static_cast<std::int32_t>(v));
  }
  static E Read(const std::uint32_t* in) { return static_cast<E>(static_cast<std::int32_t>(in[0])); }
  static bool Valid(const std::uint32_t*) { return true; }
  static void AppendChecks(std::uint32_t, std::vector<StateCheck>&) {}
};

template <>
struct NetForm<NetworkBool> {
  static constexpr std::uint32_t kWords = 1;
  // Writes exactly 1 for true even if _value holds another nonzero number, so equal bools have
  // equal words, as SameWords needs.
  static void Write(const NetworkBool& v, std::uint32_t* out) { out[0] = v ? 1u : 0u; }
  static NetworkBool Read(const std::uint32_t* in) { return NetworkBool(in[0] != 0); }
  static bool Valid(const std::uint32_t*) { return true; }
  static void AppendChecks(std::uint32_t, std::vector<StateCheck>&) {}
};

template <>
struct NetForm<PlayerRef> {
  static constexpr std::uint32_t kWords = 1;
  static void Write(const PlayerRef& v, std::uint32_t* out) { out[0] = static_cast<std::uint32_t>(v.PlayerId()); }
  static PlayerRef Read(const std::uint32_t* in) { return PlayerRef(static_cast<std::int32_t>(in[0])); }
  static bool Valid(const std::uint32_t*) { return true; }
  static void AppendChecks(std::uint32_t, std::vector<StateCheck>&) {}
};

template <>
struct NetForm<CallerRef> {
  static constexpr std::uint32_t kWords = 1;
  static void Write(const CallerRef& v, std::uint32_t* out) { NetForm<PlayerRef>::Write(v.Player(), out); }
  static CallerRef Read(const std::uint32_t* in) { return CallerRef(NetForm<PlayerRef>::Read(in)); }
  static bool Valid(const std::uint32_t*) { return true; }
  // The word is the same as a PlayerRef's; the Caller check added here sets the two apart, since
  // Valid accepts any word.
  static void AppendChecks(std::uint32_t offset, std::vector<StateCheck>& out) {
    StateCheck c;
    c.kind = StateCheck::Kind::Caller;
    c.offset = offset;
    c.capacity = 1;
    out.push_back(std::move(c));
  }
};

template <>
struct NetForm<TickTimer> {
  static constexpr std::uint32_t kWords = 1;
  static void Write(const TickTimer& v, std::uint32_t* out) { out[0] = static_cast<std::uint32_t>(v.TargetTick()); }
  static TickTimer Read(const std::uint32_t* in) { return TickTimer::FromTick(static_cast<std::int32_t>(in[0])); }
  static bool Valid(const std::uint32_t*) { return true; }
  static void AppendChecks(std::uint32_t, std::vector<StateCheck>&) {}
};

template <int N>
struct NetForm<NetworkString<N>> {
  // One word more than the capacity: a NetworkString<16> takes 17 words.
  static constexpr std::uint32_t kWords = N + 1;
  static void Write(const NetworkString<N>& v, std::uint32_t* out) {
    std::memcpy(out, v.Words().data(), kWords * sizeof(std::uint32_t));
  }
  static NetworkString<N> Read(const std::uint32_t* in) {
    auto s = NetworkString<N>::FromWords(std::span<const std::uint32_t>(in, kWords));
    return s ? *s : NetworkString<N>();  // broken words read as empty text
  }
  // Read cannot tell broken words from a text that was empty, so ask here first when that
  // difference matters.
  static bool Valid(const std::uint32_t* in) {
    return NetworkString<N>::ValidWords(std::span<const std::uint32_t>(in, kWords));
  }
  static void AppendChecks(std::uint32_t offset, std::vector<StateCheck>& out) {
    StateCheck c;
    c.kind = StateCheck::Kind::String;
    c.offset = offset;
    // The capacity is N, not the word count N + 1.
    c.capacity = N;
    out.push_back(std::move(c));
  }
};

template <NetRecord R>
struct NetForm<R> {
  template <class P>
  using Field = typename detail::MemberType<std::remove_cvref_t<P>>::type;

  // The leading zero lets an empty netFields compile to 0 words. A record of float, int64_t and
  // NetworkBool takes 1 + 2 + 1 = 4.
  static constexpr std::uint32_t kWords = std::apply(
      [](auto... p) { return (std::uint32_t{0} + ... + NetForm<Field<decltype(p)>>::kWords); }, R::netFields);

  // The comma fold runs left to right and moves out past each field, so the tuple order fixes the
  // layout: float, int64_t and NetworkBool start at words 0, 1 and 3. Reordering netFields changes
  // the format.
  static void Write(const R& v, std::uint32_t* out) {
    std::apply(
        [&](auto... p) {
          ((NetForm<Field<decltype(p)>>::Write(v.*p, out), out += NetForm<Field<decltype(p)>>::kWords), ...);
        },
        R::netFields);
  }
  static R Read(const std::uint32_t* in) {
    // Value-initialized, so members left out of netFields hold their defaults rather than garbage.
    R v{};
    std::apply(
        [&](auto... p) {
          ((v.*p = NetForm<Field<decltype(p)>>::Read(in), in += NetForm<Field<decltype(p)>>::kWords), ...);
        },
        R::netFields);
    return v;
  }
  static bool Valid(const std::uint32_t* in) {
    // Once a field fails, the later Valid calls are skipped while in still advances.
    bool ok = true;
    std::apply(
        [&](auto... p) {
          ((ok = ok && NetForm<Field<decltype(p)>>::Valid(in), in += NetForm<Field<decltype(p)>>::kWords), ...);
        },
        R::netFields);
    return ok;
  }
  // offset is a local copy that grows by each field's size, so checks carry positions counted from
  // the caller's start: with offset 10, a CallerRef after a float and an int64_t is checked at
  // word 13.
  static void AppendChecks(std::uint32_t offset, std::vector<StateCheck>& out) {
    std::apply(
        [&](auto... p) {
          ((NetForm<Field<decltype(p)>>::AppendChecks(offset, out), offset += NetForm<Field<decltype(p)>>::kWords),
           ...);
        },
        R::netFields);
  }
};

// The result is empty for types that need no check, such as float.
template <Networkable T>
std::vector<StateCheck> ChecksOf(std::uint32_t offset = 0) {
  std::vector<StateCheck> out;
  NetForm<T>::AppendChecks(offset, out);
  return out;
}

// Field-by-field equality through the networked form.
template <Networkable T>
bool SameWords(const T& a, const T& b) {
  // The extra word keeps the arrays legal for a record with no fields and stays zero on both
  // sides. Bits are compared, so 0.0f and -0.0f differ, while two NaNs with the same bits are
  // equal.
  std::uint32_t wa[NetForm<T>::kWords + 1] = {};
  std::uint32_t wb[NetForm<T>::kWords + 1] = {};
  NetForm<T>::Write(a, wa);
  NetForm<T>::Write(b, wb);
  return std::memcmp(wa, wb, sizeof wa) == 0;
}

}  // namespace net
