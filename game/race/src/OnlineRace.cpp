/*
 * Gives the race code its session operations through one helper that hands out the runner only
 * while it is running. Without a running session the queries are false, a spawn returns null and a
 * shutdown does nothing.
 */
#include "race/OnlineRace.h"

namespace game::OnlineRace {

namespace {
engine::Ref<net::NetworkRunner> Runner() {
  auto runner = sessionRunner.Get();
  return runner && runner->IsRunning() ? runner : engine::Ref<net::NetworkRunner>{};
}
}  // namespace

bool SessionRunning() { return static_cast<bool>(Runner()); }

bool IsMasterPeer() {
  const auto runner = Runner();
  return runner && runner->IsMasterClient();
}

std::shared_ptr<net::SpawnOperation> SpawnAsync(const engine::TemplateRef& spawner) {
  const auto runner = Runner();
  if (!runner || !spawner) return nullptr;
  return runner->SpawnAsync(spawner, {}, engine::Quat::Identity(), runner->LocalPlayer());
}

// Searches the scene on each call and returns the first manager that says it runs the race, or an
// empty reference.
engine::Ref<NetworkedRaceManager> RaceManager() {
  for (auto& manager : engine::FindObjectsOfType<NetworkedRaceManager>())
    if (manager && manager->RunsTheRace()) return manager;
  return {};
}

void ShutdownSession() {
  if (const auto runner = Runner()) runner->Shutdown(false, net::ShutdownReason::Ok);
}

}  // namespace game::OnlineRace
