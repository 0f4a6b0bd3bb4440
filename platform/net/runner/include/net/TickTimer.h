#pragma once
#include <cstdint>
#include <optional>

namespace net {

class NetworkRunner;

// A timer on the session's shared tick clock, stored in one word: the tick at which it
// expires, 0 when it is not running.
class TickTimer {
 public:
  constexpr TickTimer() = default;
  static constexpr TickTimer None() { return TickTimer(); }
  static constexpr TickTimer FromTick(std::int32_t targetTick) {
    TickTimer t;
    t.target_ = targetTick;
    return t;
  }
  // Expires `seconds` from the runner's current tick (at least one tick ahead).
  static TickTimer CreateFromSeconds(const NetworkRunner& runner, float seconds);
  static TickTimer CreateFromTicks(const NetworkRunner& runner, int ticks);

  constexpr bool IsRunning() const { return target_ != 0; }
  constexpr std::int32_t TargetTick() const { return target_; }
  bool Expired(const NetworkRunner& runner) const;
  // True when not running, or running and expired.
  bool ExpiredOrNotRunning(const NetworkRunner& runner) const { return !IsRunning() || Expired(runner); }
  // Seconds left (0 once expired); none when the timer is not running.
  std::optional<float> RemainingTime(const NetworkRunner& runner) const;
  std::optional<int> RemainingTicks(const NetworkRunner& runner) const;

  constexpr bool operator==(const TickTimer&) const = default;

 private:
  std::int32_t target_ = 0;
};

}  // namespace net
