/*
 * Runs coroutines and delayed calls on behalf of components. A routine takes its first step inside
 * StartRoutine; StepRoutine records what it then waits for, and RunRoutines resumes it once
 * RoutineReady agrees. Awaiting one routine from another starts a child entry, whose done flag
 * lets the parent go on. Stopping or cancelling only marks entries, and the run passes erase them
 * after their loops, so running code can call back into the scheduler without upsetting the
 * iteration.
 */
#include "Scheduler.h"

#include <algorithm>

#include "Drain.h"
#include "WorldInternals.h"
#include "engine/Component.h"
#include "engine/World.h"

namespace engine {

struct Scheduler::RoutineEntry {
  RoutineId id = 0;
  RoutineId parent = 0;  // the routine awaiting this one
  std::weak_ptr<Handle> owner;
  // Compared by address to find an owner's routines; whether the owner still lives is asked of the
  // weak handle.
  Component* ownerPtr = nullptr;
  std::string name;
  Routine routine;
  RoutineWait wait;
  double waitUntil = 0;
  std::int64_t suspendedFrame = 0;
  bool cancelled = false;
  bool finished = false;
  bool running = false;
};

struct Scheduler::InvokeEntry {
  std::weak_ptr<Handle> owner;
  const Component* ownerPtr = nullptr;
  std::string name;
  double due = 0;
  std::function<void()> fn;
  bool cancelled = false;
};

Scheduler::Scheduler(World& world) : world_(world) {}
Scheduler::~Scheduler() = default;

void Scheduler::Clear() {
  Drain(routines_);
  Drain(invokes_);
}

// ---- routines ----

RoutineId Scheduler::StartRoutine(Component& owner, std::string name, Routine routine, RoutineId parent) {
  // A returned 0 means nothing was started; as a parent, 0 means that no routine awaits this one.
  if (!routine.valid()) return 0;
  if (parent && RoutineStopped(parent)) return 0;  // stopped before it awaited this one
  if (!owner.gameObject().activeInHierarchy() || owner.dead_) {
    world_.log().Write(LogLevel::Error, "Routine not started: object '" + owner.gameObject().name() + "' is inactive");
    return 0;
  }
  auto entry = std::make_unique<RoutineEntry>();
  entry->id = WorldInternals::NextId(world_);
  entry->owner = owner.handle_;
  entry->ownerPtr = &owner;
  entry->name = std::move(name);
  entry->routine = std::move(routine);
  entry->parent = parent;
  // await_suspend reads both values from the promise when this routine awaits another.
  entry->routine.handle().promise().owner = &owner;
  entry->routine.handle().promise().id = entry->id;
  // The entry lives on the heap, so this reference holds even if the step starts more routines and
  // the vector grows.
  RoutineEntry& r = *entry;
  routines_.push_back(std::move(entry));
  const RoutineId id = r.id;
  StepRoutine(r);
  return id;
}

void Scheduler::StepRoutine(RoutineEntry& r) {
  const Clock& clock = world_.clock();
  auto h = r.routine.handle();
  // While this is set, a nested RunRoutines neither resumes nor erases the routine.
  r.running = true;
  h.resume();
  r.running = false;
  auto& promise = h.promise();
  // An exception is reported and ends this routine only; done is still set below, so a parent
  // waiting on it resumes.
  if (promise.error) {
    ReportException(promise.error, "routine");
    promise.error = nullptr;
    r.finished = true;
  } else if (h.done()) {
    r.finished = true;
  }
  if (r.finished) {
    *promise.done = true;
    return;
  }
  r.wait = promise.wait;
  r.suspendedFrame = clock.frameCount();
  // Suspended at time 10 for 2 seconds, it becomes due at 12. Scaled waits use the game clock,
  // real ones the realtime clock.
  if (r.wait.kind == RoutineWait::Kind::ScaledSeconds) r.waitUntil = clock.time() + r.wait.seconds;
  if (r.wait.kind == RoutineWait::Kind::RealSeconds) r.waitUntil = clock.realtime() + r.wait.seconds;
}

bool Scheduler::RoutineReady(RoutineEntry& r, std::int64_t frame, bool endOfFrame) {
  using K = RoutineWait::Kind;
  const Clock& clock = world_.clock();
  // Keeps a wait of zero seconds, or a condition already true, from resuming in the frame that
  // suspended it.
  const bool later = frame > r.suspendedFrame;
  switch (r.wait.kind) {
    case K::NextFrame: return !endOfFrame && later;
    case K::ScaledSeconds: return !endOfFrame && later && clock.time() >= r.waitUntil;
    case K::RealSeconds: return !endOfFrame && later && clock.realtime() >= r.waitUntil;
    case K::EndOfFrame: return endOfFrame;
    case K::Until:
      if (endOfFrame || !later) return false;
      try {
        return r.wait.until();
      } catch (...) {
        // Ends the routine like an exception in a step: a parent awaiting it goes on.
        ReportException(std::current_exception(), "routine condition");
        r.finished = true;
        *r.routine.handle().promise().done = true;
        return false;
      }
    // Needs no later frame: a parent stands before its child in the list, so it resumes on the
    // next ordinary pass after the child ends.
    case K::Child: return !endOfFrame && r.wait.childDone && *r.wait.childDone;
  }
  return false;
}

void Scheduler::RunRoutines(bool endOfFrame) {
  const auto frame = world_.clock().frameCount();
  // The size is read again on every turn because a step can append routines; these have already
  // taken their first step.
  for (size_t i = 0; i < routines_.size(); ++i) {
    RoutineEntry& r = *routines_[i];
    if (r.cancelled || r.finished || r.running) continue;
    auto owner = r.owner.lock();
    if (!owner || !owner->alive) {
      r.cancelled = true;
      continue;
    }
    // The wait condition is user code and may stop this very routine, hence the second look at
    // cancelled.
    if (RoutineReady(r, frame, endOfFrame) && !r.cancelled) StepRoutine(r);
  }
  std::erase_if(routines_,
                [](const std::unique_ptr<RoutineEntry>& r) { return !r->running && (r->cancelled || r->finished); });
}

// A routine that stops itself still runs on to its next suspension; it is just never resumed after
// that.
void Scheduler::StopRoutine(RoutineId id) {
  bool stopped = false;
  for (auto& r : routines_)
    if (r->id == id && !r->cancelled) {
      r->cancelled = true;
      stopped = true;
    }
  if (stopped) CancelOrphanRoutines();
}

// A null name matches all of the owner's routines.
void Scheduler::StopRoutines(const Component& owner, const std::string* name) {
  bool stopped = false;
  for (auto& r : routines_)
    if (r->ownerPtr == &owner && (!name || r->name == *name) && !r->cancelled) {
      r->cancelled = true;
      stopped = true;
    }
  if (stopped) CancelOrphanRoutines();
}

bool Scheduler::RoutineStopped(RoutineId id) const {
  for (auto& r : routines_)
    if (r->id == id) return r->cancelled;
  // Entries are erased once finished or cancelled, so an unknown id counts as stopped.
  return true;
}

void Scheduler::CancelOrphanRoutines() {
  // Repeats until a pass cancels nothing: stopping A also stops B, which A awaits, and then C,
  // which B awaits.
  for (bool changed = true; changed;) {
    changed = false;
    for (auto& r : routines_)
      if (r->parent && !r->cancelled && !r->finished && RoutineStopped(r->parent)) {
        r->cancelled = true;
        changed = true;
      }
  }
}

bool Routine::await_suspend(std::coroutine_handle<promise_type> parent) {
  Component* owner = parent.promise().owner;
  if (!owner || !h_) return false;
  // Fetched before the coroutine is moved into the scheduler, as it is needed after that.
  auto childDone = h_.promise().done;
  WorldInternals::scheduler(owner->world()).StartRoutine(*owner, {}, std::move(*this), parent.promise().id);
  // The child's first step has already run; if that finished it, returning false lets the parent
  // continue without suspending.
  if (*childDone) return false;
  parent.promise().wait = RoutineWait{RoutineWait::Kind::Child, 0, {}, childDone};
  return true;
}

// ---- delayed calls ----

void Scheduler::AddInvoke(Component& owner, std::string name, double delay, std::function<void()> fn) {
  auto e = std::make_unique<InvokeEntry>();
  e->owner = owner.handle_;
  e->ownerPtr = &owner;
  e->name = std::move(name);
  // A negative delay counts as none: at time 5, a delay of -1 is due at 5.
  e->due = world_.clock().time() + std::max(0.0, delay);
  e->fn = std::move(fn);
  invokes_.push_back(std::move(e));
}

void Scheduler::CancelInvokes(const Component& owner, const std::string* name) {
  for (auto& e : invokes_)
    if (e->ownerPtr == &owner && (!name || e->name == *name)) e->cancelled = true;
}

bool Scheduler::HasInvoke(const Component& owner, const std::string& name) const {
  for (auto& e : invokes_)
    if (!e->cancelled && e->ownerPtr == &owner && e->name == name) return true;
  return false;
}

void Scheduler::RunInvokes() {
  // Calls queued by these calls wait for the next frame, even with no delay.
  const size_t count = invokes_.size();
  for (size_t i = 0; i < count; ++i) {
    InvokeEntry& e = *invokes_[i];
    if (e.cancelled || e.due > world_.clock().time()) continue;
    // Marked before the call, so it runs at most once, and HasInvoke no longer reports it while it
    // runs. The function may queue itself again under the same name.
    e.cancelled = true;
    auto owner = e.owner.lock();
    // A call whose owner has died is dropped.
    if (!owner || !owner->alive) continue;
    auto fn = std::move(e.fn);
    world_.Guard("delayed call", fn);
  }
  std::erase_if(invokes_, [](const std::unique_ptr<InvokeEntry>& e) { return e->cancelled; });
}

}  // namespace engine
