/*
 * Fetches the service's region list and measures the delay to each region. GetAvailableRegions
 * opens a separate transport and adds a system that calls Step at every frame start. Step asks for
 * the list once connected, OnReply pings every listed region, and the task completes when all have
 * answered. A disconnect before that fails the task. Either way the system then closes the
 * transport and removes itself.
 */
#include <memory>
#include <stdexcept>

#include "Registry.h"
#include "engine/World.h"
#include "net/NetworkRunner.h"
#include "net/Protocol.h"
#include "net/Transport.h"

namespace net {
namespace {

// Asks the service for its regions over a connection of its own, pumped by the world, then
// pings each region once.
struct RegionFetch {
  Task<std::vector<RegionInfo>> task;
  std::unique_ptr<ClientTransport> transport;
  bool sent = false;
  bool listed = false;
  std::vector<RegionInfo> regions;
  // Runs parallel to regions: one send time per region, or -1 once its pong has arrived.
  std::vector<double> pingSentAt;
  size_t answered = 0;
  int system = 0;

  // True when finished.
  bool Step(engine::World& w) {
    std::vector<TransportEvent> events;
    transport->Poll(w.clock().realtime(), events);
    for (auto& e : events) {
      if (e.kind == TransportEvent::Kind::Connected && !sent) {
        sent = true;
        transport->Send(proto::Encode(proto::RegionsRequest{}));
      } else if (e.kind == TransportEvent::Kind::Received) {
        if (OnReply(e.data)) return true;
      } else if (e.kind == TransportEvent::Kind::Disconnected) {
        // Raised in the awaiting operation: an empty list would pass for "no regions".
        task.Fail(std::make_exception_ptr(
            std::runtime_error("The region list could not be fetched: no connection to the service")));
        return true;
      }
    }
    return false;
  }

  bool OnReply(std::span<const std::byte> data) {
    proto::Regions r;
    proto::Pong pong;
    if (!listed && proto::Decode(data, r)) {
      listed = true;
      for (std::uint32_t i = 0; i < r.codes.size(); ++i) {
        regions.push_back({r.codes[i], 0});
        pingSentAt.push_back(transport->Now());
        // The token is the region's index, which is how a pong finds its entry again.
        transport->Send(proto::Encode(proto::RegionPing{i, r.codes[i]}));
      }
    } else if (proto::Decode(data, pong) && pong.token < regions.size() && pingSentAt[pong.token] >= 0) {
      // Seconds to milliseconds, rounded to nearest: 0.0237 becomes 23.7, then 24.2, then 24.
      regions[pong.token].RegionPing = static_cast<int>((transport->Now() - pingSentAt[pong.token]) * 1000.0 + 0.5);
      pingSentAt[pong.token] = -1;  // a duplicate pong counts once
      ++answered;
    }
    // An empty list has nothing to wait for and completes at once.
    if (!listed || answered < regions.size()) return false;
    task.Complete(std::move(regions));
    return true;
  }
};

}  // namespace

Task<std::vector<RegionInfo>> NetworkRunner::GetAvailableRegions(std::optional<AppSettings> settings) {
  auto fetch = std::make_shared<RegionFetch>();
  engine::World& w = engine::World::Current();
  fetch->transport = registry::MakeTransport(settings ? *settings : AppSettings::Global());
  // The lambda's shared pointer keeps the fetch alive after this function returns, until the
  // system is removed.
  fetch->system = w.AddSystem(engine::FramePhase::FrameStart, [fetch, &w] {
    if (fetch->transport && fetch->Step(w)) {
      fetch->transport->Disconnect();
      fetch->transport.reset();
      w.RemoveSystem(fetch->system);
    }
  });
  return fetch->task;
}

}  // namespace net
