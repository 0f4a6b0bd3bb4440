/*
 * Supplies the lobby and menu runner templates and works out how many players the smallest track
 * grid can hold. Only the lobby template is registered for spawning here; the menu runner, which
 * carries the NetworkRunner itself, is not.
 */
#include <algorithm>
#include <exception>
#include <string>
#include <string_view>

#include "content/multiplayer/NetworkTemplates.h"
#include "content/tracks/TrackData.h"
#include "engine/Engine.h"
#include "multiplayer/LobbyManagement.h"
#include "net/NetworkObject.h"
#include "net/NetworkRunner.h"

namespace content {

engine::TemplateRef LobbyManagementTemplate() {
  static const engine::TemplateRef lobby = engine::MakeTemplate("LobbyManagement", [](engine::GameObject& root) {
    auto object = root.AddComponent<net::NetworkObject>();
    // The lobby follows the master peer and outlives any one player; nobody may take it.
    object->isMasterObject = true;
    object->allowStateAuthorityOverride = false;
    object->destroyWhenStateAuthorityLeaves = false;
    root.AddComponent<game::LobbyManagement>();
  });
  return lobby;
}

engine::TemplateRef MenuRunnerTemplate() {
  static const engine::TemplateRef runner =
      engine::MakeTemplate("MainMenuRunner", [](engine::GameObject& root) { root.AddComponent<net::NetworkRunner>(); });
  return runner;
}

int FewestStartSlots() {
  // Starting from the session limit caps the result: grids of 10 and 6 slots give min(8, 10) = 8,
  // then 6. A track that fails to load leaves the minimum as it was.
  int fewest = game::kMaxSessionPlayers;
  for (const std::string_view track : tracks::kTrackNames) {
    try {
      fewest = std::min(fewest, static_cast<int>(tracks::LoadTrack(track).startSlots.size()));
    } catch (const std::exception& e) {
      engine::Debug::LogError("Start slots of " + std::string(track) + " unknown: " + e.what());
    }
  }
  return fewest;
}

void RegisterSessionTemplates() { net::NetworkRunner::RegisterTemplate(LobbyManagementTemplate()); }

}  // namespace content
