#pragma once
#include <cstdint>
#include <set>
#include <span>
#include <vector>

#include "net/Wire.h"

namespace net {

// What a peer holds back while it loads a networked scene. Objects spawned meanwhile wait for
// the load, and so does everything about them; a membership or scene change that waits keeps
// everything after it waiting too, so nothing overtakes what it depends on.
class LoadHold {
 public:
  // True when `message`, arriving during a load, must wait behind what is held.
  bool MustWait(std::span<const std::byte> message) const;
  void Hold(std::span<const std::byte> message);
  // Everything held, in arrival order; nothing is held after.
  std::vector<Bytes> Release();
  void Clear();
  bool empty() const { return held_.empty(); }

 private:
  std::vector<Bytes> held_;
  std::set<std::uint32_t> objects_;  // spawned while loading
  bool all_ = false;                 // an order-keeping message waits: so does the rest
};

}  // namespace net
