/*
 * Fetches the region list over a short-lived connection separate from any session. A frame system
 * steps the fetch until the list arrives or the connection drops, completing or failing the task
 * the caller already holds. It then closes the transport and removes itself.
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

// Asks the service for its regions over a connection of its own, pumped by the world.
struct RegionFetch {
  Task<std::vector<RegionInfo>> task;
  std::unique_ptr<ClientTransport> transport;
  double sentAt = 0;
  bool sent = false;
  int system = 0;

  // True when finished.
  bool Step(engine::World& w) {
    std::vector<TransportEvent> events;
    transport->Poll(w.clock().realtime(), events);
    for (auto& e : events) {
      if (e.kind == TransportEvent::Kind::Connected && !sent) {
        sentAt = transport->Now();
        sent = true;
        transport->Send(proto::Encode(proto::RegionsRequest{}));
      } else if (e.kind == TransportEvent::Kind::Received) {
        proto::Regions r;
        // An undecodable message is skipped and the wait goes on.
        if (!proto::Decode(e.data, r)) continue;
        // Measures one round trip to the service, rounded to the nearest millisecond: 0.0236 s
        // gives 24. Each region in the list gets this same number.
        const int ping = static_cast<int>((transport->Now() - sentAt) * 1000.0 + 0.5);
        std::vector<RegionInfo> out;
        for (auto& code : r.codes) out.push_back({code, ping});
        task.Complete(std::move(out));
        return true;
      } else if (e.kind == TransportEvent::Kind::Disconnected) {
        // Raised in the awaiting operation: an empty list would pass for "no regions".
        task.Fail(std::make_exception_ptr(
            std::runtime_error("The region list could not be fetched: no connection to the service")));
        return true;
      }
    }
    return false;
  }
};

}  // namespace

Task<std::vector<RegionInfo>> NetworkRunner::GetAvailableRegions(std::optional<AppSettings> settings) {
  auto fetch = std::make_shared<RegionFetch>();
  engine::World& w = engine::World::Current();
  fetch->transport = registry::MakeTransport(settings ? *settings : AppSettings::Global());
  // The captured shared pointer keeps the fetch alive after this function returns.
  fetch->system = w.AddSystem(engine::FramePhase::FrameStart, [fetch, &w] {
    // A null transport marks a finished fetch, so a further call does nothing.
    if (fetch->transport && fetch->Step(w)) {
      fetch->transport->Disconnect();
      fetch->transport.reset();
      w.RemoveSystem(fetch->system);
    }
  });
  return fetch->task;
}

}  // namespace net
