/*
 * Holds the process-wide table of templates by name, guarded by one mutex, and picks the transport
 * for new connections.
 */
#include "Registry.h"

#include <map>
#include <mutex>

#include "engine/World.h"
#include "net/EnetTransport.h"

namespace net::registry {
namespace {
std::mutex& Mutex() {
  // Function-local statics are built on first use, so Add also works during another file's static
  // initialisation.
  static std::mutex m;
  return m;
}
std::map<std::string, engine::TemplateRef>& Templates() {
  static std::map<std::string, engine::TemplateRef> t;
  return t;
}
const engine::WorldStatic<NetworkRunner::TransportFactory> factory;
}  // namespace

void Add(const engine::TemplateRef& t) {
  if (!t) return;
  std::lock_guard lock(Mutex());
  Templates()[t->name()] = t;  // the latest template of a name wins
}

engine::TemplateRef Find(const std::string& name) {
  std::lock_guard lock(Mutex());
  auto it = Templates().find(name);
  return it == Templates().end() ? nullptr : it->second;
}

NetworkRunner::TransportFactory& Factory() { return factory.Get(); }

std::unique_ptr<ClientTransport> MakeTransport(const AppSettings& settings) {
  // An installed factory replaces ENet entirely; an empty one falls through to it.
  if (auto& f = Factory()) return f(settings);
  return std::make_unique<EnetClientTransport>(settings.server, settings.port);
}

}  // namespace net::registry
