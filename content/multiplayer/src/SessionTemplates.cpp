#include "content/multiplayer/NetworkTemplates.h"

namespace content {

engine::TemplateRef LobbyManagementTemplate() { return nullptr; }
engine::TemplateRef MenuRunnerTemplate() { return nullptr; }

void RegisterSessionTemplates() {}

}  // namespace content
