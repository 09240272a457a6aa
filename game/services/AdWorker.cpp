/*
 * Runs posted tasks in order of due time, each outside mutex_ so that it can post more. post()
 * queues, settle() moves now_ forward and wakes loop(), which takes the due tasks one at a time;
 * in the browser build settle() runs them itself. mutex_ guards the queue and the clock, and once
 * stop_ is set no further task is queued or started.
 */
#include "game/services/AdWorker.h"

#include <utility>

namespace game {

#ifndef __EMSCRIPTEN__
AdWorker::AdWorker(bool lockstep) : lockstep_(lockstep) {
  thread_ = std::thread([this] { loop(); });
}
#else
AdWorker::AdWorker(bool) {}
#endif

AdWorker::~AdWorker() {
  stop();
}

void AdWorker::stop() {
  std::vector<Task> dropped;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
    dropped.swap(tasks_);
  }
  wake_.notify_all();
#ifndef __EMSCRIPTEN__
  settled_.notify_all();
  // After a first stop() the thread is no longer joinable, so the destructor's second call passes
  // over the join.
  if (thread_.joinable()) thread_.join();
#endif
  // What the dropped tasks hold goes here, outside the lock.
}

void AdWorker::post(double delay, std::function<void()> task) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (stop_) return;
    // A negative delay counts as 0. With now_ at 10 and a delay of 2 the task is due at 12.
    tasks_.push_back({now_ + (delay > 0.0 ? delay : 0.0), nextOrder_++, std::move(task)});
  }
  wake_.notify_all();
}

// The earliest due time first, and among equal times the order of posting.
std::size_t AdWorker::nextDueLocked() const {
  // The value tasks_.size() stands for "none due".
  std::size_t best = tasks_.size();
  for (std::size_t i = 0; i < tasks_.size(); ++i) {
    if (tasks_[i].due > now_) continue;
    if (best == tasks_.size() || tasks_[i].due < tasks_[best].due ||
        (tasks_[i].due == tasks_[best].due && tasks_[i].order < tasks_[best].order))
      best = i;
  }
  return best;
}

bool AdWorker::dueTaskLocked() const {
  return nextDueLocked() != tasks_.size();
}

#ifndef __EMSCRIPTEN__

void AdWorker::loop() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stop_ || ((settling_ || !lockstep_) && dueTaskLocked()); });
    if (stop_) return;
    const std::size_t next = nextDueLocked();
    std::function<void()> task = std::move(tasks_[next].run);
    tasks_.erase(tasks_.begin() + static_cast<std::ptrdiff_t>(next));
    // The task has left tasks_ but has not finished; without busy_, settle() would see nothing due
    // and return too early.
    busy_ = true;
    lock.unlock();
    task();
    task = nullptr;  // what it holds goes before the main thread goes on
    lock.lock();
    busy_ = false;
    settled_.notify_all();
  }
}

void AdWorker::settle(double gameTime) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (gameTime > now_) now_ = gameTime;
  if (!lockstep_) {
    lock.unlock();
    wake_.notify_all();
    return;
  }
  if (stop_) return;
  settling_ = true;
  wake_.notify_all();
  settled_.wait(lock, [this] { return stop_ || (!busy_ && !dueTaskLocked()); });
  settling_ = false;
}

bool AdWorker::onWorker() const {
  // After the join thread_ holds the id of no thread, so this is false for every caller.
  return std::this_thread::get_id() == thread_.get_id();
}

#else

void AdWorker::loop() {}

void AdWorker::settle(double gameTime) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (gameTime > now_) now_ = gameTime;
  inSettle_ = true;
  while (!stop_ && dueTaskLocked()) {
    const std::size_t next = nextDueLocked();
    std::function<void()> task = std::move(tasks_[next].run);
    tasks_.erase(tasks_.begin() + static_cast<std::ptrdiff_t>(next));
    lock.unlock();
    task();
    lock.lock();
  }
  inSettle_ = false;
}

bool AdWorker::onWorker() const {
  return inSettle_;
}

#endif

}  // namespace game
