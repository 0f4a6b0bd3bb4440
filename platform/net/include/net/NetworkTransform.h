#pragma once
#include <tuple>

#include "net/NetworkBehaviour.h"
#include "net/Networked.h"

namespace net {

// Carries its object's position and rotation from the state authority to the other peers
// (for templates whose objects move, such as cars). Seven words.
class NetworkTransform : public NetworkBehaviour {
 public:
  struct Pose {
    float px = 0, py = 0, pz = 0;
    float qx = 0, qy = 0, qz = 0, qw = 1;
    static constexpr auto netFields =
        std::make_tuple(&Pose::px, &Pose::py, &Pose::pz, &Pose::qx, &Pose::qy, &Pose::qz, &Pose::qw);
  };
  Networked<Pose> pose{this, "pose", 0};

  void Spawned() override;
  void FixedUpdateNetwork() override;
  void Render() override;

 private:
  void Publish();
  Pose applied_;
};

}  // namespace net
