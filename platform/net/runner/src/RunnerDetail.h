#pragma once
#include <cmath>
#include <functional>

#include "engine/World.h"
#include "net/Protocol.h"
#include "net/Session.h"

// Small helpers shared by the runner's source files.
namespace net::runner_detail {

constexpr int kMaxTicksPerFrame = 8;
constexpr double kPingInterval = 1.0;

inline StartGameResult Result(ShutdownReason r) {
  StartGameResult res;
  res.Ok = r == ShutdownReason::Ok;
  res.shutdownReason = r;
  if (!res.Ok) res.errorMessage = ToString(r);
  return res;
}

inline SessionInfo InfoOf(const proto::SessionEntry& e) {
  SessionInfo s;
  s.IsValid = true;
  s.Name = e.name;
  s.Region = e.region;
  s.PlayerCount = e.playerCount;
  s.MaxPlayers = e.maxPlayers;
  s.IsOpen = e.open;
  s.IsVisible = e.visible;
  s.Properties = e.properties;
  return s;
}

// Game code runs guarded: an exception is logged and the runner carries on.
inline void Guarded(const char* where, const std::function<void()>& f) {
  if (auto* w = engine::World::CurrentOrNull())
    w->Guard(where, f);
  else
    f();
}

}  // namespace net::runner_detail
