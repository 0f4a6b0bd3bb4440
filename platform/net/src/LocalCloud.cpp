/*
 * Runs a relay service inside the process on a simulated network, which pumps the service and
 * hands runners their client transports.
 */
#include "net/LocalCloud.h"

#include "net/NetworkRunner.h"

namespace net {

LocalCloud::LocalCloud(std::uint32_t seed, LinkConditions conditions, ServiceConfig config)
    : network_(seed, conditions), server_(network_.Listen()) {
  service_ = std::make_unique<RelayService>(*server_, std::move(config));
  network_.SetServicePump([this] { service_->Pump(); });
}

// The pump captures this, so it is cleared before service_ is destroyed.
LocalCloud::~LocalCloud() { network_.SetServicePump({}); }

void LocalCloud::Use() {
  NetworkRunner::SetTransportFactory([this](const AppSettings&) { return network_.Connect(); });
}

}  // namespace net
