/*
 * Keeps delayed calls and suspended routines, and runs each when the frame loop reaches its phase.
 * The maps own the entries, while the queues and wait lists hold just an id and a sequence number.
 * Cancelling or re-queuing therefore leaves old records behind, which are skipped when they
 * surface because the id is gone or the number differs. A routine cycles between advance, which
 * resumes it, and park, which files it under its next wait, until finish frees it. Called code may
 * re-enter the scheduler, so bookkeeping is settled before control passes to it.
 */
#include "engine/core/Scheduler.h"

#include <fmt/format.h>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {
namespace {
// Frame times are floats: 5 frames of 0.02 s sum to a hair under 0.1 s. A wait is due when its
// moment is reached within this margin, so whole numbers of frames land where one expects.
constexpr double kDueMargin = 1e-4;
}  // namespace

// A coroutine handle does not free its frame when it goes away, so the frames still suspended are
// destroyed by hand.
Scheduler::~Scheduler() {
  for (auto& [id, e] : routines_) destroyFrames(*e);
}

// ---- Delayed calls.

void Scheduler::invoke(Component& owner, std::string_view method, double delay, double repeat) {
  const TypeInfo* type = TypeRegistry::instance().of(owner);
  const MethodInfo* info = type ? type->findMethod(method) : nullptr;
  if (!info) {
    Log::error(fmt::format("Trying to Invoke method: {}.{} couldn't be called.",
                           type ? type->name : std::string("?"), method));
    return;
  }
  uint64_t id = nextId_++;
  uint64_t seq = nextSeq_++;
  // A negative delay counts as zero. Scheduled at time 10 with delay 0.5, the call is due at 10.5.
  double due = clock_.time + std::max(0.0, delay);
  invokes_.emplace(id, InvokeEntry{id, &owner, owner.liveness(), std::string(method), info, due,
                                   repeat, seq});
  invokesByOwner_.emplace(&owner, id);
  invokeQueue_.push(Timed{due, seq, id, seq});
}

void Scheduler::cancelInvoke(const Component& owner, std::string_view method) {
  auto [b, e] = invokesByOwner_.equal_range(&owner);
  for (auto it = b; it != e;) {
    auto found = invokes_.find(it->second);
    // An empty name matches all of the owner's calls. Index records whose call no longer exists
    // are dropped along the way.
    if (found == invokes_.end() || method.empty() || found->second.method == method) {
      if (found != invokes_.end()) invokes_.erase(found);
      it = invokesByOwner_.erase(it);
    } else {
      ++it;
    }
  }
}

bool Scheduler::isInvoking(const Component& owner, std::string_view method) const {
  auto [b, e] = invokesByOwner_.equal_range(&owner);
  for (auto it = b; it != e; ++it) {
    auto found = invokes_.find(it->second);
    if (found != invokes_.end() && (method.empty() || found->second.method == method)) return true;
  }
  return false;
}

void Scheduler::runInvokes() {
  // Calls scheduled while this phase runs wait for the next frame, even with no delay.
  const uint64_t limit = nextSeq_;
  std::vector<Timed> later;
  while (!invokeQueue_.empty() && invokeQueue_.top().due <= clock_.time + kDueMargin) {
    Timed t = invokeQueue_.top();
    invokeQueue_.pop();
    // Held aside until the loop ends: pushed back now, it would still be due and would be popped
    // again without end.
    if (t.seq >= limit) {
      later.push_back(t);
      continue;
    }
    auto it = invokes_.find(t.id);
    // The call was cancelled, or it has been queued again under a newer number.
    if (it == invokes_.end() || it->second.seq != t.seq) continue;
    InvokeEntry& entry = it->second;
    if (!entry.life->object) {
      cancelInvoke(*entry.owner, "");
      continue;
    }
    // Copied out because the entry may be erased below, and the called method may itself cancel or
    // schedule calls.
    Component* owner = entry.owner;
    const MethodInfo* info = entry.info;
    if (entry.repeat >= 0) {
      // Counted from the due time, not from now, so lateness does not add up: due at 1.0 with
      // repeat 0.5 and run at 1.02, the next is due at 1.5. The floor of 1e-4 keeps a zero repeat
      // moving forward. The new number is at or above `limit`, so a late repeat runs once per
      // phase rather than catching up in a burst.
      entry.due += std::max(entry.repeat, 1e-4);
      entry.seq = nextSeq_++;
      invokeQueue_.push(Timed{entry.due, entry.seq, entry.id, entry.seq});
    } else {
      auto [b, e] = invokesByOwner_.equal_range(owner);
      for (auto o = b; o != e; ++o)
        if (o->second == t.id) {
          invokesByOwner_.erase(o);
          break;
        }
      invokes_.erase(it);
    }
    info->call(*owner, MethodArg{});
  }
  for (const Timed& t : later) invokeQueue_.push(t);
}

// ---- Routines.

RoutineHandle Scheduler::start(Component& owner, Routine routine) {
  Routine::Handle h = routine.release();
  if (!h) return {};
  uint64_t id = nextId_++;
  auto entry = std::make_unique<RoutineEntry>();
  entry->id = id;
  entry->owner = &owner;
  entry->life = owner.liveness();
  entry->stack.push_back(h);
  RoutineEntry& e = *entry;
  routines_.emplace(id, std::move(entry));
  routinesByOwner_.emplace(&owner, id);
  advance(e);  // runs at once up to its first wait, as engines do
  // The routine may already have ended and freed its entry inside advance, so `e` must not be
  // touched here. The lookup by id gives an empty handle in that case.
  return RoutineHandle{routines_.count(id) ? id : 0};
}

void Scheduler::destroyFrames(RoutineEntry& e) {
  // Innermost first, so each frame's locals are destroyed before their caller's.
  while (!e.stack.empty()) {
    Routine::Handle h = e.stack.back();
    e.stack.pop_back();
    if (Routine::Handle c = h.promise().child) c.destroy();
    h.destroy();
  }
}

void Scheduler::finish(uint64_t id) {
  auto it = routines_.find(id);
  if (it == routines_.end()) return;
  // The entry leaves both maps before its frames are destroyed, so a destructor of a routine's
  // local that calls stop with this id finds nothing to free twice.
  std::unique_ptr<RoutineEntry> e = std::move(it->second);
  routines_.erase(it);
  auto [b, en] = routinesByOwner_.equal_range(e->owner);
  for (auto o = b; o != en; ++o)
    if (o->second == id) {
      routinesByOwner_.erase(o);
      break;
    }
  destroyFrames(*e);
}

void Scheduler::stop(RoutineHandle handle) {
  auto it = routines_.find(handle.id);
  if (it == routines_.end()) return;
  // A coroutine may be destroyed only while suspended, so a routine that stops itself is just
  // marked and advance ends it.
  if (it->second->running) {
    it->second->stopped = true;  // freed when its resume returns
    return;
  }
  finish(handle.id);
}

void Scheduler::stopAll(const Component& owner) {
  // The ids are gathered first because finish erases from this multimap, which would invalidate
  // the iterator in use.
  std::vector<uint64_t> ids;
  auto [b, e] = routinesByOwner_.equal_range(&owner);
  for (auto it = b; it != e; ++it) ids.push_back(it->second);
  for (uint64_t id : ids) stop(RoutineHandle{id});
}

namespace {
// A routine belonging to a component other than its owner ends when that component is gone.
bool framesAlive(const std::vector<Routine::Handle>& stack) {
  for (Routine::Handle h : stack)
    if (const auto& self = h.promise().self; self && !self->object) return false;
  return true;
}
}  // namespace

// Drives the innermost frame until the routine has to wait or ends. When A awaits B, the stack
// goes from [A] to [A, B]; once B is done it is popped and A resumes within the same call, unless
// B had to wait in between.
void Scheduler::advance(RoutineEntry& e) {
  const uint64_t id = e.id;
  e.running = true;
  for (;;) {
    // Checked again on each round, since the code just resumed may have stopped this routine or
    // destroyed its owner.
    if (e.stopped || !e.life->object) break;
    if (!framesAlive(e.stack)) {
      Log::warning(fmt::format("Routine on '{}' stopped: the component it belongs to was destroyed",
                               e.owner->name()));
      break;
    }
    Routine::Handle h = e.stack.back();
    // Cleared so that an earlier wait is not mistaken for a new one. A suspension that sets no
    // kind is parked until the next frame.
    h.promise().wait = WaitKind::None;
    h.resume();
    auto& p = h.promise();
    // An exception ends the whole routine: outer frames are destroyed without being resumed, so
    // they cannot catch what an awaited routine threw.
    if (p.error) {
      try {
        std::rethrow_exception(p.error);
      } catch (const std::exception& ex) {
        Log::error(fmt::format("Routine on '{}' stopped by an exception: {}", e.owner->name(),
                               ex.what()));
      } catch (...) {
        Log::error(fmt::format("Routine on '{}' stopped by an exception", e.owner->name()));
      }
      break;
    }
    if (h.done()) {
      h.destroy();
      e.stack.pop_back();
      if (e.stack.empty()) break;
      continue;  // the awaiting routine goes on at once
    }
    if (p.wait == WaitKind::Child) {
      Routine::Handle child = p.child;
      // Ownership moves to the stack. A handle left here as well would be destroyed twice by
      // destroyFrames.
      p.child = {};
      e.stack.push_back(child);
      continue;  // an awaited routine starts at once
    }
    if (e.stopped) break;
    e.running = false;
    park(e);
    return;
  }
  e.running = false;
  finish(id);
}

void Scheduler::park(RoutineEntry& e) {
  auto& p = e.stack.back().promise();
  // A fresh number marks this wait, so records from earlier waits of the same routine no longer
  // match.
  e.waitSeq = nextSeq_++;
  e.waitFrame = clock_.frameCount;
  Waiting w{e.id, e.waitSeq};
  switch (p.wait) {
    case WaitKind::EndOfFrame: endOfFrame_.push_back(w); break;
    case WaitKind::FixedStep: fixedStep_.push_back(w); break;
    case WaitKind::Seconds:
      e.due = clock_.time + p.seconds;
      scaledWaits_.push(Timed{e.due, e.waitSeq, e.id, e.waitSeq});
      break;
    case WaitKind::RealSeconds:
      e.due = clock_.unscaledTime + p.seconds;
      realWaits_.push(Timed{e.due, e.waitSeq, e.id, e.waitSeq});
      break;
    case WaitKind::Until: until_.push_back(w); break;
    case WaitKind::None:
    case WaitKind::NextFrame:
    case WaitKind::Child: nextFrame_.push_back(w); break;
  }
}

void Scheduler::resumeList(std::vector<Waiting>& list, bool checkFrame) {
  std::vector<Waiting> current;
  // Routines that wait again during this pass land in the emptied list and are not visited until
  // the next pass.
  current.swap(list);
  std::vector<Waiting> keep;
  for (const Waiting& w : current) {
    auto it = routines_.find(w.id);
    if (it == routines_.end() || it->second->waitSeq != w.waitSeq) continue;
    RoutineEntry& e = *it->second;
    // A routine parked in this frame is held for a later one. Fixed steps skip this test, so a
    // routine can resume on further steps within the same frame.
    if (checkFrame && e.waitFrame >= clock_.frameCount) {
      keep.push_back(w);
      continue;
    }
    auto& p = e.stack.back().promise();
    // A condition that does not hold keeps its record and number; a missing condition counts as
    // met.
    if (p.wait == WaitKind::Until && p.until && !p.until()) {
      keep.push_back(w);
      continue;
    }
    advance(e);
  }
  // Entries parked while this list ran are already in `list`.
  list.insert(list.end(), keep.begin(), keep.end());
}

void Scheduler::resumeTimed(TimedQueue& q, double now) {
  std::vector<Timed> later;
  while (!q.empty() && q.top().due <= now + kDueMargin) {
    Timed t = q.top();
    q.pop();
    auto it = routines_.find(t.id);
    if (it == routines_.end() || it->second->waitSeq != t.waitSeq) continue;
    if (it->second->waitFrame >= clock_.frameCount) {
      later.push_back(t);  // a zero wait still lasts until the next frame
      continue;
    }
    advance(*it->second);
  }
  for (const Timed& t : later) q.push(t);
}

// A routine resumed by one of these calls may park in a queue served by a later one. Its waitFrame
// is then the current frame, so it is held over instead of running twice.
void Scheduler::runFrameRoutines() {
  resumeList(nextFrame_, true);
  resumeTimed(scaledWaits_, clock_.time);
  resumeTimed(realWaits_, clock_.unscaledTime);
  resumeList(until_, true);
}

void Scheduler::runFixedRoutines() { resumeList(fixedStep_, false); }

// There is no frame test, so a routine that began waiting earlier in this frame resumes now. The
// swap makes one that waits for the end of frame again sit out until the next call.
void Scheduler::runEndOfFrame() {
  std::vector<Waiting> current;
  current.swap(endOfFrame_);
  for (const Waiting& w : current) {
    auto it = routines_.find(w.id);
    if (it == routines_.end() || it->second->waitSeq != w.waitSeq) continue;
    advance(*it->second);
  }
}

}  // namespace engine
