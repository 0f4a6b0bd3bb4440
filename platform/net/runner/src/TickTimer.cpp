/*
 * Expresses a delay as an absolute target tick, so checking it needs only the runner's current
 * tick.
 */
#include "net/TickTimer.h"

#include <cmath>

#include "net/NetworkRunner.h"

namespace net {

TickTimer TickTimer::CreateFromSeconds(const NetworkRunner& runner, float seconds) {
  // The 1e-6 absorbs float error before rounding up: 0.1f at 60 ticks is 6.00000009, which would
  // otherwise become 7 instead of 6.
  const int ticks = static_cast<int>(std::ceil(static_cast<double>(seconds) * runner.TickRate() - 1e-6));
  return CreateFromTicks(runner, ticks);
}

TickTimer TickTimer::CreateFromTicks(const NetworkRunner& runner, int ticks) {
  // Zero or negative delays become one tick, so a new timer isn't expired already.
  std::int32_t target = runner.Tick() + (ticks < 1 ? 1 : ticks);
  if (target == 0) target = 1;  // 0 means not running
  return FromTick(target);
}

bool TickTimer::Expired(const NetworkRunner& runner) const { return IsRunning() && runner.Tick() >= target_; }

std::optional<int> TickTimer::RemainingTicks(const NetworkRunner& runner) const {
  if (!IsRunning()) return std::nullopt;
  const int left = target_ - runner.Tick();
  return left > 0 ? left : 0;
}

std::optional<float> TickTimer::RemainingTime(const NetworkRunner& runner) const {
  auto ticks = RemainingTicks(runner);
  if (!ticks) return std::nullopt;
  return static_cast<float>(*ticks) / static_cast<float>(runner.TickRate());
}

}  // namespace net
