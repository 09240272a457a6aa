// Resumable routines: multi-frame sequences written as C++20 coroutines.
//
//   Routine fadeIn() {
//     for (float t = 0; t < 1; t += ...) { ...; co_await nextFrame(); }
//     co_await waitSeconds(0.5f);
//     co_await otherRoutine();   // runs it now, goes on when it ends
//   }
//
// A routine is started on a component (Component::startRoutine) and runs at
// once up to its first wait. The scene's RoutineScheduler resumes it once per
// frame, after the per-frame updates: a nextFrame() wait ends in the next
// frame, a waitSeconds(s) wait in the first frame whose game time has reached
// the start time + s.
#pragma once

#include "engine/core/coro.h"

#include <cstdint>
#include <exception>
#include <utility>

namespace engine {

using RoutineId = uint32_t;
struct RoutineTask;

class Routine {
 public:
  struct promise_type;
  using Handle = coro::coroutine_handle<promise_type>;

  struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    coro::coroutine_handle<> await_suspend(Handle finished) noexcept;
    void await_resume() const noexcept {}
  };

  struct promise_type {
    RoutineTask* task = nullptr;
    coro::coroutine_handle<> continuation;

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    coro::suspend_always initial_suspend() noexcept { return {}; }
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    // The game does not throw; a throwing routine is a programming error.
    void unhandled_exception() noexcept { std::terminate(); }
  };

  Routine() = default;
  explicit Routine(Handle handle) : handle_(handle) {}
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  bool done() const { return !handle_ || handle_.done(); }
  Handle handle() const { return handle_; }

  // Awaiting a routine from another routine runs it at once, in the same task.
  bool await_ready() const noexcept { return done(); }
  coro::coroutine_handle<> await_suspend(Handle parent) noexcept;
  void await_resume() const noexcept {}

 private:
  Handle handle_;
};

// Wait until the next frame.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle waiting) const noexcept;
  void await_resume() const noexcept {}
};

// Wait `seconds` of game time.
struct WaitSeconds {
  float seconds = 0.0f;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle waiting) const noexcept;
  void await_resume() const noexcept {}
};

inline NextFrame nextFrame() {
  return {};
}
inline WaitSeconds waitSeconds(float seconds) {
  return {seconds};
}

}  // namespace engine
