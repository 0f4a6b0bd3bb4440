#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Routine.h"

namespace engine {

class Component;
class World;

// A world's routines and delayed calls. Both end with their owner; the world steps them at
// fixed points of the frame (delayed calls and routines after Update, end-of-frame routines
// after the GUI pass).
class Scheduler {
 public:
  explicit Scheduler(World& world);
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  // A routine started by `parent` (awaiting it) ends when its parent is stopped. The first
  // step runs inside this call; 0 when nothing started.
  RoutineId StartRoutine(Component& owner, std::string name, Routine routine, RoutineId parent = 0);
  void StopRoutine(RoutineId id);
  // Every routine of `owner`, or only those started under `name`.
  void StopRoutines(const Component& owner, const std::string* name);
  void RunRoutines(bool endOfFrame);

  void AddInvoke(Component& owner, std::string name, double delay, std::function<void()> fn);
  void CancelInvokes(const Component& owner, const std::string* name);
  bool HasInvoke(const Component& owner, const std::string& name) const;
  void RunInvokes();

  // Drops everything (the world's teardown); a routine frame may stop routines meanwhile.
  void Clear();

 private:
  struct RoutineEntry;
  struct InvokeEntry;

  void StepRoutine(RoutineEntry& r);
  bool RoutineReady(RoutineEntry& r, std::int64_t frame, bool endOfFrame);
  bool RoutineStopped(RoutineId id) const;
  void CancelOrphanRoutines();

  World& world_;
  std::vector<std::unique_ptr<RoutineEntry>> routines_;
  std::vector<std::unique_ptr<InvokeEntry>> invokes_;
};

}  // namespace engine
