/*
 * Forwards a component's coroutine and delayed-call requests to the scheduler of its world, and
 * its transform, name and activity queries to the GameObject that holds it. The component itself
 * keeps no list of routines or calls here. The owner pointer is filled in by GameObject::Attach,
 * so these queries need an attached component.
 */
#include "engine/Component.h"

#include "WorldInternals.h"
#include "engine/GameObject.h"
#include "engine/World.h"

namespace engine {

namespace {
Scheduler& SchedulerOf(const Component& c) { return WorldInternals::scheduler(c.world()); }
}  // namespace

Transform& Component::transform() const { return gameObject_->transform(); }
const std::string& Component::name() const { return gameObject_->name(); }

void Component::SetEnabled(bool on) {
  if (enabled_ == on) return;
  // Written before the world is told, so isActiveAndEnabled already gives the new state during the
  // notice.
  enabled_ = on;
  WorldInternals::ComponentEnabledChanged(world(), *this);
}

bool Component::isActiveAndEnabled() const { return enabled_ && gameObject_->activeInHierarchy(); }

// Routine is move-only, so the caller hands over the coroutine frame; the empty name marks it as
// unnamed.
RoutineId Component::StartCoroutine(Routine routine) {
  return SchedulerOf(*this).StartRoutine(*this, {}, std::move(routine));
}
RoutineId Component::StartCoroutine(std::string name, Routine routine) {
  return SchedulerOf(*this).StartRoutine(*this, std::move(name), std::move(routine));
}
// The id alone selects the routine, while stopping by name also passes this component; a null name
// pointer there means no name filter.
void Component::StopCoroutine(RoutineId id) { SchedulerOf(*this).StopRoutine(id); }
void Component::StopCoroutine(const std::string& name) { SchedulerOf(*this).StopRoutines(*this, &name); }
void Component::StopAllCoroutines() { SchedulerOf(*this).StopRoutines(*this, nullptr); }

void Component::Invoke(std::string name, float delaySeconds, std::function<void()> call) {
  SchedulerOf(*this).AddInvoke(*this, std::move(name), delaySeconds, std::move(call));
}
void Component::CancelInvoke(const std::string& name) { SchedulerOf(*this).CancelInvokes(*this, &name); }
void Component::CancelInvoke() { SchedulerOf(*this).CancelInvokes(*this, nullptr); }
bool Component::IsInvoking(const std::string& name) const { return SchedulerOf(*this).HasInvoke(*this, name); }

}  // namespace engine
