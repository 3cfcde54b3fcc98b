#pragma once
// Routines: C++20 coroutines that a component starts and the engine resumes in its frame loop.
//
//   engine::Routine Blink() {
//     for (;;) { co_await engine::WaitForSeconds(0.5f); flip(); }
//   }
//   startRoutine(Blink());
//
// Routines are member functions of a component (or free functions) taking parameters by value.
// A lambda's captures live in its closure and a reference parameter in the caller, both gone
// after the first wait; such routines do not compile (see coroutine_traits below). A routine of
// one component started on another stops when either of them is destroyed.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace engine {

class Component;
namespace detail {
struct Liveness;
}

struct RoutineHandle {
  uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const RoutineHandle&) const = default;
};

enum class WaitKind { None, NextFrame, EndOfFrame, FixedStep, Seconds, RealSeconds, Until, Child };

class Routine {
 public:
  struct promise_type {
    WaitKind wait = WaitKind::None;
    double seconds = 0;  // Seconds / RealSeconds: how long
    std::function<bool()> until;  // Until: resume once true
    std::coroutine_handle<promise_type> child;  // Child: the routine being awaited
    std::exception_ptr error;
    // The component a member routine belongs to: its body reads that component, so the routine
    // may not outlive it.
    std::shared_ptr<detail::Liveness> self;

    promise_type() = default;
    template <class Self, class... Args>
    explicit promise_type(Self& object, Args&... /*parameters*/) {
      // g++ deduces Self as C& for a member's object: strip it before asking.
      if constexpr (std::is_base_of_v<Component, std::remove_cvref_t<Self>>)
        self = object.liveness();
    }

    Routine get_return_object() {
      return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    // Suspend at the end so the scheduler, which owns the frame, frees it.
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }

  Handle release() { return std::exchange(handle_, {}); }
  explicit operator bool() const { return static_cast<bool>(handle_); }

  // Awaiting a routine inside another runs it to its end first.
  bool await_ready() const noexcept { return !handle_; }
  void await_suspend(Handle parent) noexcept {
    parent.promise().wait = WaitKind::Child;
    parent.promise().child = release();
  }
  void await_resume() const noexcept {}

 private:
  Handle handle_;
};

namespace detail {
template <class T>
concept CompleteType = requires { sizeof(T); };

// The first parameter of a coroutine is its object for a member function (the closure for a
// lambda). A closure is incomplete inside its own body, which tells a lambda apart.
template <class First>
constexpr bool routineFirstIsValueOrObject() {
  return !std::is_reference_v<First> || std::is_class_v<std::remove_cvref_t<First>>;
}
template <class First>
constexpr bool routineObjectIsAComponent() {
  if constexpr (!std::is_reference_v<First> || !std::is_class_v<std::remove_cvref_t<First>>) {
    return true;  // a value parameter of a free function, copied into the frame
  } else {
    using Object = std::remove_cvref_t<First>;
    if constexpr (!CompleteType<Object>)
      return false;  // a lambda's closure
    else
      return std::is_base_of_v<Component, Object>;
  }
}
}  // namespace detail
}  // namespace engine

// Refuses, at compile time, routines whose frame would point at something that does not live
// as long as it: lambdas (their captures), reference parameters, and members of classes other
// than components (the engine ties a routine's life to components only).
template <class First, class... Rest>
struct std::coroutine_traits<engine::Routine, First, Rest...> {
  static_assert(engine::detail::routineFirstIsValueOrObject<First>(),
                "Routine parameters must be taken by value: a reference parameter dangles once "
                "the caller's value is gone, after the routine's first wait");
  static_assert(engine::detail::routineObjectIsAComponent<First>(),
                "A routine must be a member function of a component or a free function: a "
                "lambda's captures, and the object of any other class, are gone after the "
                "routine's first wait");
  static_assert((!std::is_reference_v<Rest> && ...),
                "Routine parameters must be taken by value: a reference parameter dangles once "
                "the caller's value is gone, after the routine's first wait");
  using promise_type = engine::Routine::promise_type;
};

namespace engine {
namespace detail {
struct WaitAwaiter {
  WaitKind kind;
  double seconds = 0;
  std::function<bool()> until;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) {
    h.promise().wait = kind;
    h.promise().seconds = seconds;
    h.promise().until = std::move(until);
  }
  void await_resume() const noexcept {}
};
}  // namespace detail

// Waits for this many seconds of scaled time (forever while the time scale is 0).
inline detail::WaitAwaiter WaitForSeconds(double s) { return {WaitKind::Seconds, s, {}}; }
// Waits for this many seconds of unscaled time.
inline detail::WaitAwaiter WaitForSecondsRealtime(double s) {
  return {WaitKind::RealSeconds, s, {}};
}
// Resumes in the next frame's routine phase.
inline detail::WaitAwaiter NextFrame() { return {WaitKind::NextFrame, 0, {}}; }
// Resumes at the end of this frame, after drawing.
inline detail::WaitAwaiter EndOfFrame() { return {WaitKind::EndOfFrame, 0, {}}; }
// Resumes after the next physics step.
inline detail::WaitAwaiter WaitForFixedStep() { return {WaitKind::FixedStep, 0, {}}; }
// Resumes in the first frame phase (from the next frame on) where the condition holds.
inline detail::WaitAwaiter WaitUntil(std::function<bool()> condition) {
  return {WaitKind::Until, 0, std::move(condition)};
}
inline detail::WaitAwaiter WaitWhile(std::function<bool()> condition) {
  return {WaitKind::Until, 0, [c = std::move(condition)] { return !c(); }};
}

}  // namespace engine
