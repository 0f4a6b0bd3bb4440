#include "multiplayer/VehicleNetwork.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/Physics.h"
#include "garage/VehicleCustomization.h"
#include "multiplayer/MultiVehicle.h"
#include "multiplayer/MultiplayerSetup.h"
#include "net/NetworkObject.h"
#include "net/NetworkRunner.h"
#include "vehicle/AIDriver.h"

namespace game {

namespace {
float Held(float v, float lo, float hi) { return std::isfinite(v) ? std::clamp(v, lo, hi) : 0.0f; }
const char* Lower(bool b) { return b ? "true" : "false"; }
void SetKinematic(engine::Component& c, bool on) {
  if (auto rb = c.GetComponent<engine::Rigidbody>()) rb->SetKinematic(on);
}
}  // namespace

vehicle::CarInput VehicleNetwork::ToCarInput(const RemoteInput& in) {
  vehicle::CarInput out;
  out.throttleInput = Held(in.throttleInput, 0, 1);
  out.brakeInput = Held(in.brakeInput, 0, 1);
  out.steerInput = Held(in.steerInput, -1, 1);
  out.handbrakeInput = Held(in.handbrakeInput, 0, 1);
  out.boostInput = Held(in.boostInput, 0, 1);
  return out;
}

void VehicleNetwork::ShowIcons(bool local) {
  if (localIcon) localIcon->SetActive(local);
  if (remoteIcon) remoteIcon->SetActive(!local);
}

void VehicleNetwork::Spawned() {
  car = GetComponent<vehicle::CarController>();
  if (car) car->canControl = true;
  // AI cars are marked by the master before their spawn handlers run, so the flag holds on
  // every peer from the start, and a late player's car is never taken for one. Another
  // peer's car saying it is one is not.
  const bool ai = isAI.Get() && SpawnedByMaster(*this);
  if (auto progress = GetComponent<MultiVehicle>()) progress->SetUp(ai);
  // Every car stands frozen on the grid until the race state turns Playing.
  SetKinematic(*this, true);
  if (ai) {
    if (car) car->isAIControlled = true;
    if (!GetComponent<vehicle::AIDriver>()) gameObject().AddComponent<vehicle::AIDriver>();
  } else {
    if (HasInputAuthority()) {
      ShowIcons(true);
      return;
    }
    if (car) car->externalInput = true;
  }
  ShowIcons(false);
  UpdateCarColour();
}

void VehicleNetwork::Start() {
  if (IsSpawned() && HasStateAuthority()) colourIndex = tempIndex;
}

void VehicleNetwork::UpdateCarColour() {
  engine::Debug::Log("Updated colour of " + gameObject().name());
  if (auto paint = GetComponent<VehicleCustomization>()) paint->ApplyColorToMP(colourIndex);
}

void VehicleNetwork::FixedUpdateNetwork() {
  // The master publishes for the AI cars it took over even where input authority stayed behind.
  if (!car || !(HasInputAuthority() || (isAI.Get() && HasStateAuthority()))) return;
  const vehicle::CarInput in = car->inputs();
  RemoteInput out{in};
  out.clutchInput = 0;  // the clutch always travels as 0
  remoteInput = out;
}

void VehicleNetwork::SetRemoteInput() {
  if (car) car->OverrideInput(ToCarInput(remoteInput));
}

void VehicleNetwork::Update() {
  if (IsSpawned() && !HasStateAuthority()) SetRemoteInput();
}

void VehicleNetwork::StateAuthorityChanged() {
  const bool ai = isAI.Get();
  const bool master = Runner() && Runner()->IsMasterClient();
  const bool mine = HasStateAuthority();
  engine::Debug::Log(std::string("I am an AI = ") + Lower(ai) + " Master = " + engine::Str(master) +
                     " State = " + engine::Str(mine));
  if (!mine) return;
  engine::Debug::LogWarning(std::string("Switched State = AI =") + Lower(ai));
  if (ai) {
    // Before Playing the release at the start frees it with the others.
    const auto setup = MultiplayerSetup::Instance.Get();
    if (setup && setup->IsSpawned() && setup->state.Get() == RaceState::Playing) SetKinematic(*this, false);
  } else if (Runner()) {
    Runner()->Despawn(*Object());
  }
}

}  // namespace game
