/*
 * Keeps one default settings object per world rather than per process.
 */
#include "engine/World.h"
#include "net/Session.h"

namespace net {

AppSettings& AppSettings::Global() {
  static const engine::WorldStatic<AppSettings> global;
  return global.Get();
}

}  // namespace net
