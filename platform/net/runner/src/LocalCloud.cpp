/*
 * Runs the relay service inside this process over a simulated network. Use installs a factory that
 * records each new link under the world current at the time, and Cut and SendAsService later find
 * a world's links through that record.
 */
#include "net/LocalCloud.h"

#include "net/NetworkRunner.h"

namespace net {

LocalCloud::LocalCloud(std::uint32_t seed, LinkConditions conditions, ServiceConfig config)
    : network_(seed, conditions), server_(network_.Listen()) {
  service_ = std::make_unique<RelayService>(*server_, std::move(config));
  network_.SetServicePump([this] { service_->Pump(); });
}

// The pump captures this object, so it is removed before the members it calls are destroyed.
LocalCloud::~LocalCloud() { network_.SetServicePump({}); }

void LocalCloud::Use() {
  NetworkRunner::SetTransportFactory([this](const AppSettings&) {
    std::uint32_t link = 0;
    auto transport = network_.Connect(&link);
    links_[engine::World::CurrentOrNull()].push_back(link);
    return transport;
  });
}

void LocalCloud::Cut(engine::World& world) {
  auto it = links_.find(&world);
  if (it == links_.end()) return;
  for (std::uint32_t link : it->second) network_.Cut(link);
  links_.erase(it);
}

void LocalCloud::SendAsService(engine::World& world, std::span<const std::byte> message) {
  auto it = links_.find(&world);
  if (it == links_.end()) return;
  for (std::uint32_t link : it->second) server_->Send(link, message);
}

}  // namespace net
