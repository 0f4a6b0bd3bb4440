/*
 * Builds the networked race spawner and registers it, along with the roster cars' networked
 * templates, with the runner. The spawner template is made on the first call and kept in a
 * function-local static, so registration and later users of it share one template.
 */
#include "content/garage/Garage.h"
#include "content/multiplayer/NetworkTemplates.h"
#include "engine/GameObject.h"
#include "multiplayer/MultiplayerRaceManagement.h"
#include "multiplayer/MultiplayerSetup.h"
#include "multiplayer/RaceGrid.h"
#include "net/NetworkObject.h"
#include "net/NetworkRunner.h"

namespace content {

engine::TemplateRef MultiplayerSpawnerTemplate() {
  static const engine::TemplateRef spawner = engine::MakeTemplate("MultiplayerSpawner", [](engine::GameObject& root) {
    auto object = root.AddComponent<net::NetworkObject>();
    object->isMasterObject = true;  // the new master takes the race over
    object->allowStateAuthorityOverride = false;
    object->destroyWhenStateAuthorityLeaves = false;
    // The race manager's spawn step sets the instance the spawned cars register with.
    root.AddComponent<game::MultiplayerRaceManagement>();
    root.AddComponent<game::MultiplayerSetup>();
    root.AddComponent<game::RaceGrid>();
  });
  return spawner;
}

void RegisterRaceTemplates() {
  net::NetworkRunner::RegisterTemplate(MultiplayerSpawnerTemplate());
  // Without a roster only the spawner is registered, and a row with no networked template is
  // passed over.
  if (const auto roster = PlayerVehiclesAsset())
    for (const auto& row : roster->availableVehicles)
      if (row.MultiplayerPrefab) net::NetworkRunner::RegisterTemplate(row.MultiplayerPrefab);
}

}  // namespace content
