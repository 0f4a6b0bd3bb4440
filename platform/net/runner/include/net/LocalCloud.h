#pragma once
#include <map>
#include <memory>
#include <span>
#include <vector>

#include "engine/World.h"
#include "net/LocalNetwork.h"
#include "net/RelayService.h"

namespace net {

// The relay service on an in-process network, for several worlds in one process. Runners
// of a world reach it after Use() was called with that world current.
class LocalCloud {
 public:
  explicit LocalCloud(std::uint32_t seed = 1, LinkConditions conditions = {}, ServiceConfig config = {});
  ~LocalCloud();

  void Use();  // the current world's runners connect here
  // Breaks every link of `world`'s runners both ways, as a lost connection does: they shut
  // down with Error, and the service sees them leave.
  void Cut(engine::World& world);
  // Test seam: hands `message` to every runner of `world` as if the service had sent it,
  // as a relay that does not hold peers to the rules would, so receivers' checks can be tried.
  void SendAsService(engine::World& world, std::span<const std::byte> message);
  LocalNetwork& network() { return network_; }
  RelayService& service() { return *service_; }

 private:
  LocalNetwork network_;
  std::unique_ptr<ServerTransport> server_;
  std::unique_ptr<RelayService> service_;
  std::map<const engine::World*, std::vector<std::uint32_t>> links_;  // by the world that connected
};

}  // namespace net
