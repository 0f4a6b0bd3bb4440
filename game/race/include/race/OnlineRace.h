#pragma once
#include <memory>

#include "engine/Object.h"
#include "engine/Template.h"
#include "engine/World.h"
#include "net/NetworkRunner.h"

// Where online play meets the race scene. The session layer sets `sessionRunner` and
// implements the two interfaces on its networked car and race manager. With no session
// none of them exists, every branch below stays idle and a race scene behaves exactly as
// single player.
namespace game {

// The networked car's lap tracking, as the start/finish line and the car reset use it.
class NetworkedLapCar {
 public:
  virtual ~NetworkedLapCar() = default;
  virtual void StartTime() = 0;
  virtual void FinishLap() = 0;
  virtual void StopCar() = 0;
  virtual int CurrentWaypointIndex() const = 0;
};

// The networked race manager's start at "Begin".
class NetworkedRaceManager {
 public:
  virtual ~NetworkedRaceManager() = default;
  virtual void StartRace() = 0;
  // A player left the session (every peer, every departure).
  virtual void PlayerLeftGame(net::PlayerRef player) = 0;
  // False for a copy this peer refused to run the race with.
  virtual bool RunsTheRace() const { return true; }
};

namespace OnlineRace {
// The session runner while a session runs (set by the session manager).
inline const engine::WorldStatic<engine::Ref<net::NetworkRunner>> sessionRunner;

// A session runner is running.
bool SessionRunning();
// This peer is the session's master peer; false without a session.
bool IsMasterPeer();
// Starts spawning `spawner` at the origin with the local player as input authority; the
// operation reports when it is done. None without a session.
std::shared_ptr<net::SpawnOperation> SpawnAsync(const engine::TemplateRef& spawner);
// The scene's networked race manager, or none outside a session.
engine::Ref<NetworkedRaceManager> RaceManager();
// Shuts the session runner down with reason Ok, keeping its object, without waiting.
void ShutdownSession();
}  // namespace OnlineRace

}  // namespace game
