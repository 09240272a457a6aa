/*
 * Links the coroutine frames of one task into a chain and records their waits. A nested routine
 * inherits its parent's task and keeps the parent as its continuation, so control returns there
 * when it ends. The frame and time waits resume nothing themselves: they store the innermost
 * handle and the due condition in the task, for the scheduler to act on.
 */
#include "engine/routine/Routine.h"

#include "engine/routine/RoutineScheduler.h"

namespace engine {

Routine& Routine::operator=(Routine&& other) noexcept {
  if (this != &other) {
    if (handle_) handle_.destroy();
    handle_ = std::exchange(other.handle_, {});
  }
  return *this;
}

Routine::~Routine() {
  if (handle_) handle_.destroy();
}

coro::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle finished) noexcept {
  auto continuation = finished.promise().continuation;
  if (continuation) return continuation;
  // A root routine has no continuation, so the no-op handle gives control back to whoever called
  // resume().
  return coro::noop_coroutine();
}

coro::coroutine_handle<> Routine::await_suspend(Handle parent) noexcept {
  handle_.promise().task = parent.promise().task;
  handle_.promise().continuation = parent;
  return handle_;
}

void NextFrame::await_suspend(Routine::Handle waiting) const noexcept {
  RoutineTask* task = waiting.promise().task;
  task->resumePoint = waiting;
  task->wait = RoutineTask::Wait::Frame;
  task->waitFrame = task->scheduler->frame();
}

void WaitSeconds::await_suspend(Routine::Handle waiting) const noexcept {
  RoutineTask* task = waiting.promise().task;
  task->resumePoint = waiting;
  task->wait = RoutineTask::Wait::Seconds;
  task->waitFrame = task->scheduler->frame();
  task->wakeTime = task->scheduler->time() + static_cast<double>(seconds);
}

}  // namespace engine
