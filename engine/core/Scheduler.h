#pragma once
// Delayed calls by operation name and routines, resumed at their moment in the frame loop.

#include <cstdint>
#include <memory>
#include <queue>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

class Component;
struct Clock;

class Scheduler {
 public:
  explicit Scheduler(const Clock& clock) : clock_(clock) {}
  ~Scheduler();

  // Delayed calls.
  void invoke(Component& owner, std::string_view method, double delay, double repeatRate);
  void cancelInvoke(const Component& owner, std::string_view method);  // empty name: all
  bool isInvoking(const Component& owner, std::string_view method) const;
  size_t pendingInvokes() const { return invokes_.size(); }

  // Routines.
  RoutineHandle start(Component& owner, Routine routine);
  void stop(RoutineHandle handle);
  void stopAll(const Component& owner);
  bool isRunning(RoutineHandle handle) const { return routines_.count(handle.id) != 0; }
  size_t runningRoutines() const { return routines_.size(); }

  // Frame phases.
  void runInvokes();
  void runFrameRoutines();   // next-frame, seconds, real seconds and condition waits
  void runFixedRoutines();   // after each physics step
  void runEndOfFrame();

 private:
  struct InvokeEntry {
    uint64_t id;
    Component* owner;
    std::shared_ptr<detail::Liveness> life;  // reads empty once the owner is destroyed
    std::string method;
    const MethodInfo* info;
    double due;
    double repeat;  // < 0: once
    uint64_t seq;   // of its current place in the queue
  };
  struct RoutineEntry {
    uint64_t id;
    Component* owner;
    std::vector<Routine::Handle> stack;  // innermost last
    std::shared_ptr<detail::Liveness> life;
    uint64_t waitSeq = 0;
    int64_t waitFrame = 0;
    double due = 0;
    bool running = false;
    bool stopped = false;
  };
  struct Timed {
    double due;
    uint64_t seq;
    uint64_t id;
    uint64_t waitSeq;
    bool operator>(const Timed& o) const { return due != o.due ? due > o.due : seq > o.seq; }
  };
  using TimedQueue = std::priority_queue<Timed, std::vector<Timed>, std::greater<Timed>>;
  struct Waiting {
    uint64_t id;
    uint64_t waitSeq;
  };

  void advance(RoutineEntry& e);  // resume until it waits again or ends
  void park(RoutineEntry& e);     // file the entry under its wait
  void finish(uint64_t id);
  void destroyFrames(RoutineEntry& e);
  void resumeList(std::vector<Waiting>& list, bool checkFrame);
  void resumeTimed(TimedQueue& q, double now);

  const Clock& clock_;
  uint64_t nextId_ = 1;
  uint64_t nextSeq_ = 1;
  std::unordered_map<uint64_t, InvokeEntry> invokes_;
  std::unordered_multimap<const Component*, uint64_t> invokesByOwner_;
  TimedQueue invokeQueue_;

  std::unordered_map<uint64_t, std::unique_ptr<RoutineEntry>> routines_;
  std::unordered_multimap<const Component*, uint64_t> routinesByOwner_;
  TimedQueue scaledWaits_, realWaits_;
  std::vector<Waiting> nextFrame_, endOfFrame_, fixedStep_, until_;
};

}  // namespace engine
