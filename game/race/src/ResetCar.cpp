/*
 * Puts the local car back on the track at the waypoint before the one it heads for, facing forward
 * along the track. SetUp has to run first: it stores the waypoints, the body and the progress
 * component that fits the game type, and a reset without them does nothing.
 */
#include "race/ResetCar.h"

#include "engine/GameObject.h"
#include "engine/World.h"
#include "race/Vehicle.h"

namespace game {

void ResetCar::SetUp(GameType type, vehicle::CarController& car) {
  gametype = type;
  container = engine::FindObjectOfType<vehicle::WaypointsContainer>();
  body = car.GetComponent<engine::Rigidbody>();
  if (type == GameType::SinglePlayer)
    vehi = car.GetComponent<Vehicle>();
  else
    multi = car.gameObject().GetComponent<NetworkedLapCar>();
}

void ResetCar::ResetCarPos() {
  const bool single = gametype == GameType::SinglePlayer;
  if ((single && !vehi) || (!single && !multi) || !body || !container || container->Count() == 0) return;
  body->SetKinematic(true);
  const int i = single ? vehi->currentWaypointIndex : multi->CurrentWaypointIndex();
  if (single)
    vehi->StopCar();
  else
    multi->StopCar();
  body->SetAngularVelocity(0);
  // On a track of 10 waypoints, heading for 4 gives 3, and heading for 0 wraps round to 9.
  const int p = i != 0 ? i - 1 : container->Count() - 1;
  const engine::Vec3 from = container->At(p).position();
  const engine::Vec3 ahead = container->At(i).position() - from;
  engine::Transform& t = body->transform();
  // Coincident waypoints give no direction to face: keep the car's heading.
  const engine::Quat rotation =
      ahead.Length() > 1e-4f ? engine::Quat::LookRotation(ahead, engine::Vec3::Up()) : t.rotation();
  t.SetPositionAndRotation(from, rotation);
  body->SetKinematic(false);
}

}  // namespace game
