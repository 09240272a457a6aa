/*
 * Runs posted tasks one at a time, on a worker thread or, in the browser, inside pumpMain(), and
 * carries continuations back to the main thread. One mutex guards both queues and the flags, and
 * it is released while a task or continuation runs, so these may post more. wake_ tells the worker
 * of new work or of stopping; idle_ tells settle() and waitIdle() to look again.
 */
#include "engine/net/TaskThread.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace engine {

TaskThread::TaskThread() {
#ifndef __EMSCRIPTEN__
  thread_ = std::thread([this] { run(); });
#endif
}

TaskThread::~TaskThread() {
  {
    // Setting the flag under the lock keeps the worker from missing it between its check of
    // stopping_ and its wait.
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
    work_.clear();
  }
  wake_.notify_all();
#ifndef __EMSCRIPTEN__
  if (thread_.joinable()) thread_.join();
#endif
}

void TaskThread::post(Task work) {
  postAfter(0.0, std::move(work));
}

void TaskThread::postAfter(double seconds, Task work) {
  const auto due = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                      std::chrono::duration<double>(std::max(0.0, seconds)));
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (stopping_) return;
    work_.push_back({due, nextOrder_++, std::move(work)});
  }
  wake_.notify_all();
}

void TaskThread::toMain(Task continuation) {
  std::lock_guard<std::mutex> lock(mutex_);
  main_.push_back(std::move(continuation));
}

// The caller holds mutex_. Among the tasks now due, the one posted first wins, not the one due
// earliest: if A was posted before B, with A due at 5 and B at 2, then at 6 A runs first, but at 3
// only B can.
bool TaskThread::takeDue(Task& out, Clock::time_point now) {
  auto best = work_.end();
  for (auto it = work_.begin(); it != work_.end(); ++it)
    if (it->due <= now && (best == work_.end() || it->order < best->order)) best = it;
  if (best == work_.end()) return false;
  out = std::move(best->work);
  work_.erase(best);
  return true;
}

std::size_t TaskThread::pumpMain() {
#ifdef __EMSCRIPTEN__
  // The browser's share of the work: what is due now, in order.
  for (;;) {
    Task work;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (!takeDue(work, Clock::now())) break;
      running_ = true;
    }
    work();
    std::lock_guard<std::mutex> lock(mutex_);
    running_ = false;
  }
#endif
  std::deque<Task> ready;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Swapping the queue out lets a continuation call toMain() without deadlock; what it adds runs
    // at the next pump.
    ready.swap(main_);
  }
  for (Task& continuation : ready) continuation();
  return ready.size();
}

bool TaskThread::settle(double seconds) {
#ifdef __EMSCRIPTEN__
  (void)seconds;
  return true;  // pumpMain runs what is due
#else
  const auto deadline =
      Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  std::unique_lock<std::mutex> lock(mutex_);
  return idle_.wait_until(lock, deadline, [&] {
    if (running_) return false;
    const auto now = Clock::now();
    for (const Timed& item : work_)
      if (item.due <= now) return false;
    return true;
  });
#endif
}

// The flag and its mutex are shared because the wait can time out while the task is still queued
// or running; what work refers to must therefore outlive a false return. On the desktop, a call
// from the worker itself would only time out, since its task cannot start.
bool TaskThread::runAndWait(Task work, double seconds) {
#ifdef __EMSCRIPTEN__
  (void)seconds;
  work();
  return true;
#else
  auto finished = std::make_shared<std::pair<std::mutex, std::condition_variable> >();
  auto done = std::make_shared<bool>(false);
  post([work = std::move(work), finished, done] {
    work();
    std::lock_guard<std::mutex> lock(finished->first);
    *done = true;
    finished->second.notify_all();
  });
  std::unique_lock<std::mutex> lock(finished->first);
  return finished->second.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return *done; });
#endif
}

bool TaskThread::onWorker() const {
#ifdef __EMSCRIPTEN__
  return true;
#else
  return std::this_thread::get_id() == thread_.get_id();
#endif
}

bool TaskThread::waitIdle(double seconds) {
  const auto deadline =
      Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
#ifdef __EMSCRIPTEN__
  while (Clock::now() < deadline) {
    pumpMain();
    std::lock_guard<std::mutex> lock(mutex_);
    if (work_.empty()) return true;
  }
  return false;
#else
  std::unique_lock<std::mutex> lock(mutex_);
  // Unlike settle(), this also waits for delayed work: with 2 seconds given, a task due in 1.5
  // counts and one due in 5 does not.
  return idle_.wait_until(lock, deadline, [&] {
    if (running_) return false;
    for (const Timed& item : work_)
      if (item.due <= deadline) return false;
    return true;
  });
#endif
}

void TaskThread::run() {
  std::unique_lock<std::mutex> lock(mutex_);
  while (!stopping_) {
    Task work;
    if (takeDue(work, Clock::now())) {
      running_ = true;
      lock.unlock();
      work();
      // Destroys the task's captures before the lock is retaken and before idleness is reported,
      // so a destructor that posts work cannot deadlock.
      work = nullptr;
      lock.lock();
      running_ = false;
      idle_.notify_all();
      continue;
    }
    idle_.notify_all();
    if (work_.empty()) {
      wake_.wait(lock);
    } else {
      auto next = work_.front().due;
      for (const Timed& item : work_) next = std::min(next, item.due);
      wake_.wait_until(lock, next);
    }
  }
  running_ = false;
  idle_.notify_all();
}

}  // namespace engine
