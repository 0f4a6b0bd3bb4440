#pragma once
#include "engine/Template.h"

namespace content {

// Networked templates of the session layer: the lobby object and the menu runner.
engine::TemplateRef LobbyManagementTemplate();
engine::TemplateRef MenuRunnerTemplate();
// The fewest start slots of the maps' grids (at most a session's 8 players).
int FewestStartSlots();

// Networked templates of the race: the multiplayer spawner. The cars' networked templates
// come with the roster (content/garage).
engine::TemplateRef MultiplayerSpawnerTemplate();

// Makes every networked template known to the current world's runners, so that a peer can
// build what another peer spawned. Called once per world at boot.
void RegisterNetworkTemplates();
void RegisterSessionTemplates();  // lobby object
void RegisterRaceTemplates();     // spawner, every roster car's networked template

}  // namespace content
