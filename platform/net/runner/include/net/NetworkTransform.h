#pragma once
#include <cstdint>
#include <optional>
#include <tuple>

#include "engine/Math.h"
#include "net/NetworkBehaviour.h"
#include "net/Networked.h"

namespace net {

// Carries its object's position and rotation from the state authority to the other peers
// (for templates whose objects move, such as cars). The authority publishes the pose every
// `sendInterval` ticks, quantised to five words; the other peers glide to each new pose over
// one interval. A pose that cannot be carried (not finite, out of range, no rotation) is
// never published, and a received one without a rotation is never applied.
class NetworkTransform : public NetworkBehaviour {
 public:
  // Millimetres, and the unit quaternion as four signed 16-bit components, two per word.
  struct Pose {
    std::int32_t x = 0, y = 0, z = 0;
    std::uint32_t xy = 0, zw = 0x7FFF0000u;
    static constexpr auto netFields = std::make_tuple(&Pose::x, &Pose::y, &Pose::z, &Pose::xy, &Pose::zw);
  };
  static constexpr double kUnitsPerMetre = 1000.0;

  static std::optional<Pose> Quantise(engine::Vec3 position, engine::Quat rotation);
  struct Placement {
    engine::Vec3 position;
    engine::Quat rotation;
  };
  static std::optional<Placement> Restore(const Pose& pose);

  Networked<Pose> pose{this, "pose", 0};
  int sendInterval = 6;  // ticks between published poses (template setting)

  void Spawned() override;
  void FixedUpdateNetwork() override;
  void Render() override;

 private:
  void Publish();
  int ticksSincePublish_ = 0;
  Pose received_;
  // The glide from where the object stood when a pose arrived to that pose.
  bool gliding_ = false;
  float glided_ = 0;
  Placement from_, to_;
};

}  // namespace net
