#pragma once
#include <string>

#include "engine/Template.h"
#include "net/NetworkRunner.h"

namespace net::registry {

// The current world's networked templates by name.
void Add(const engine::TemplateRef& t);
engine::TemplateRef Find(const std::string& name);

// The current world's transport factory.
NetworkRunner::TransportFactory& Factory();
std::unique_ptr<ClientTransport> MakeTransport(const AppSettings& settings);

}  // namespace net::registry
