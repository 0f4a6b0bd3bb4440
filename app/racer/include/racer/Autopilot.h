#pragma once

namespace racer {

// Drives the local car of the loaded race scene by working its on-screen controls, as a
// player's thumbs would: steers for a point ahead on the waypoints, holds the waypoints'
// speeds, and presses the reset button when the car is stuck. Call between frames.
class Autopilot {
 public:
  void Drive();

 private:
  float stuckSeconds_ = 0;
};

}  // namespace racer
