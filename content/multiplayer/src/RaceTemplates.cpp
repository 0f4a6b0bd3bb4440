#include "content/multiplayer/NetworkTemplates.h"

namespace content {

engine::TemplateRef MultiplayerSpawnerTemplate() { return nullptr; }

void RegisterRaceTemplates() {}

}  // namespace content
