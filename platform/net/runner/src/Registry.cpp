#include "Registry.h"

#include <map>

#include "engine/World.h"
#include "net/EnetTransport.h"

namespace net::registry {
namespace {
// Per world, like every other static: two peers in one process each know their own templates.
const engine::WorldStatic<std::map<std::string, engine::TemplateRef>> templates;
const engine::WorldStatic<NetworkRunner::TransportFactory> factory;
}  // namespace

void Add(const engine::TemplateRef& t) {
  if (!t) return;
  templates.Get()[t->name()] = t;  // the latest template of a name wins
}

engine::TemplateRef Find(const std::string& name) {
  const auto& all = templates.Get();
  auto it = all.find(name);
  return it == all.end() ? nullptr : it->second;
}

NetworkRunner::TransportFactory& Factory() { return factory.Get(); }

std::unique_ptr<ClientTransport> MakeTransport(const AppSettings& settings) {
  if (auto& f = Factory()) return f(settings);
  return std::make_unique<EnetClientTransport>(settings.server, settings.port);
}

}  // namespace net::registry
