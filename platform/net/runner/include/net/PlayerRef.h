#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace net {

// A player of a session. Ids start at 1 and are never reused within a session; 0 is none.
class PlayerRef {
 public:
  constexpr PlayerRef() = default;
  constexpr explicit PlayerRef(std::int32_t id) : id_(id) {}
  static constexpr PlayerRef None() { return PlayerRef(); }

  constexpr std::int32_t PlayerId() const { return id_; }
  constexpr bool IsRealPlayer() const { return id_ > 0; }
  constexpr bool IsNone() const { return id_ == 0; }
  constexpr bool operator==(const PlayerRef&) const = default;
  constexpr auto operator<=>(const PlayerRef&) const = default;

 private:
  std::int32_t id_ = 0;
};

// Log form: the player id in decimal.
inline std::string Str(PlayerRef p) { return std::to_string(p.PlayerId()); }

// A call argument naming the calling player. On the wire it is a PlayerRef; the service
// refuses a call whose caller word is not the call's source, so a receiver can trust it.
class CallerRef {
 public:
  constexpr CallerRef() = default;
  constexpr explicit CallerRef(PlayerRef p) : player_(p) {}
  constexpr PlayerRef Player() const { return player_; }
  constexpr std::int32_t PlayerId() const { return player_.PlayerId(); }
  constexpr operator PlayerRef() const { return player_; }
  constexpr bool operator==(const CallerRef&) const = default;

 private:
  PlayerRef player_;
};

}  // namespace net

template <>
struct std::hash<net::PlayerRef> {
  size_t operator()(net::PlayerRef p) const noexcept { return std::hash<std::int32_t>{}(p.PlayerId()); }
};
