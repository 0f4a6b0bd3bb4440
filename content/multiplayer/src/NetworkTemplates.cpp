/*
 * Registers session templates, then race templates, with the network runner.
 */
#include "content/multiplayer/NetworkTemplates.h"

namespace content {

void RegisterNetworkTemplates() {
  RegisterSessionTemplates();
  RegisterRaceTemplates();
}

}  // namespace content
