// The local ad layer's own thread: tasks posted with a delay in game time
// run on it once the main thread's frame has reached their time. Each frame
// the main thread publishes the game time. In lockstep it then waits until
// every task due by then has run, so a run's callbacks land in the same
// frames every time (the trace of a headless run repeats) while they still
// run off the main thread, as a phone SDK's do; otherwise it goes on at once
// and the thread runs what is due meanwhile, so no frame waits for it. The
// browser build has no threads: there the due tasks run inside settle(), on
// the main thread.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace game {

class AdWorker {
 public:
  explicit AdWorker(bool lockstep = true);
  ~AdWorker();  // stop()
  // Main thread: lets a task that is running finish, joins the thread and
  // drops every task left, so that no callback reaches its owner after this
  // returns (the owner may be about to go). Later posts are dropped too.
  void stop();
  AdWorker(const AdWorker&) = delete;
  AdWorker& operator=(const AdWorker&) = delete;

  // From any thread: `task` runs `delay` seconds of game time after the
  // time last published, at the first settle that reaches it (0: the next).
  void post(double delay, std::function<void()> task);
  // Main thread: publishes `gameTime`; in lockstep, returns once every task
  // due by then has run, also those that due tasks posted for now.
  void settle(double gameTime);
  // True on the worker's own thread (or inside settle() where there is none).
  bool onWorker() const;

 private:
  struct Task {
    double due;
    std::uint64_t order;
    std::function<void()> run;
  };
  bool dueTaskLocked() const;
  std::size_t nextDueLocked() const;
  void loop();

  mutable std::mutex mutex_;
  std::condition_variable wake_;     // the worker: a task may be due, or stop
  std::condition_variable settled_;  // the main thread: the worker went idle
  std::vector<Task> tasks_;
  double now_ = 0.0;
  std::uint64_t nextOrder_ = 0;
  bool stop_ = false;
#ifndef __EMSCRIPTEN__
  const bool lockstep_;
  bool busy_ = false;
  // In lockstep tasks run only while the main thread settles: one posted in
  // between waits for the next frame, whatever its delay.
  bool settling_ = false;
  std::thread thread_;
#else
  bool inSettle_ = false;
#endif
};

}  // namespace game
