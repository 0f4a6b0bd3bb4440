#include "engine/Component.h"

#include "engine/GameObject.h"
#include "engine/World.h"

namespace engine {

Transform& Component::transform() const { return gameObject_->transform(); }
const std::string& Component::name() const { return gameObject_->name(); }

void Component::SetEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  world().ComponentEnabledChanged(*this);
}

bool Component::isActiveAndEnabled() const { return enabled_ && gameObject_->activeInHierarchy(); }

RoutineId Component::StartCoroutine(Routine routine) { return world().StartRoutine(*this, {}, std::move(routine)); }
RoutineId Component::StartCoroutine(std::string name, Routine routine) {
  return world().StartRoutine(*this, std::move(name), std::move(routine));
}
void Component::StopCoroutine(RoutineId id) { world().StopRoutine(id); }
void Component::StopCoroutine(const std::string& name) { world().StopRoutines(*this, &name); }
void Component::StopAllCoroutines() { world().StopRoutines(*this, nullptr); }

void Component::Invoke(std::string name, float delaySeconds, std::function<void()> call) {
  world().AddInvoke(*this, std::move(name), delaySeconds, std::move(call));
}
void Component::CancelInvoke(const std::string& name) { world().CancelInvokes(*this, &name); }
void Component::CancelInvoke() { world().CancelInvokes(*this, nullptr); }
bool Component::IsInvoking(const std::string& name) const { return world().HasInvoke(*this, name); }

}  // namespace engine
