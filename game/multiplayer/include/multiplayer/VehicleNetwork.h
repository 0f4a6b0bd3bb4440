#pragma once
#include <cstdint>
#include <tuple>

#include "engine/GameObject.h"
#include "engine/Object.h"
#include "net/NetworkBehaviour.h"
#include "net/NetworkBool.h"
#include "net/Networked.h"
#include "vehicle/CarController.h"
#include "vehicle/CarInput.h"

namespace game {

// The driving inputs that a car's input authority publishes each tick: the car's input
// record in its networked form (six floats in field order).
struct RemoteInput : vehicle::CarInput {
  static constexpr auto netFields =
      std::make_tuple(&RemoteInput::throttleInput, &RemoteInput::brakeInput, &RemoteInput::steerInput,
                      &RemoteInput::clutchInput, &RemoteInput::handbrakeInput, &RemoteInput::boostInput);
};

// The network side of every online car: the AI flag, the colour index and the published
// inputs; sets the car up as the local car, a remote player's car or an AI car, and takes
// over (AI car) or removes (player's car) a car whose authority came to this peer.
class VehicleNetwork : public net::NetworkBehaviour {
 public:
  net::Networked<net::NetworkBool> isAI{this, "isAI", 0};
  net::Networked<std::int32_t> colourIndex{this, "colourIndex", 1, &VehicleNetwork::UpdateCarColour};
  net::Networked<RemoteInput> remoteInput{this, "remoteInput", 2};

  engine::Ref<vehicle::CarController> car;
  engine::Ref<engine::GameObject> localIcon;
  engine::Ref<engine::GameObject> remoteIcon;
  int tempIndex = 0;

  void UpdateCarColour();
  void SetRemoteInput();
  void UpdateColour(int colour) { tempIndex = colour; }

  void FixedUpdateNetwork() override;
  void Spawned() override;
  void StateAuthorityChanged() override;

  // The record a received input gives the car: clutch left at its default, values that
  // are not finite count as 0, the rest held to their ranges.
  static vehicle::CarInput ToCarInput(const RemoteInput& in);

 protected:
  void Start() override;
  void Update() override;

 private:
  void ShowIcons(bool local);
};

}  // namespace game
