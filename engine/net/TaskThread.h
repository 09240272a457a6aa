// Where a service does its slow work (file writes, network requests) off the
// frame: on the desktop a thread of its own, in the browser (no threads) the
// main loop, a little each frame. Work posted runs in order; work posted
// with a delay runs once its time has come. Results come back to the main
// thread through toMain(), which the owner drains once per frame with
// pumpMain().
//
//   TaskThread worker;
//   worker.post([&] { writeBatch(); worker.toMain([] { Log::info("saved"); }); });
//   ... each frame: worker.pumpMain();
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

#ifndef __EMSCRIPTEN__
#include <thread>
#endif

namespace engine {

class TaskThread {
 public:
  using Task = std::function<void()>;
  using Clock = std::chrono::steady_clock;

  TaskThread();
  // Finishes the task that is running, drops those still waiting (their
  // owner is going away) and joins the thread.
  ~TaskThread();
  TaskThread(const TaskThread&) = delete;
  TaskThread& operator=(const TaskThread&) = delete;

  // Any thread.
  void post(Task work);
  void postAfter(double seconds, Task work);
  void toMain(Task continuation);

  // Runs `work` on the worker and waits up to `seconds` for it to end
  // (in the browser: runs it now). False when it did not end in time.
  bool runAndWait(Task work, double seconds);

  // Main thread: runs the continuations that arrived (and, in the browser,
  // the work that is due); returns how many ran.
  std::size_t pumpMain();

  // Blocks until no work that is due now is waiting or running, for at
  // most `seconds`; false on timeout. For runs that want the worker's
  // answers in a known frame (headless, deterministic).
  bool settle(double seconds);

  // True when post()ed work runs on a thread of its own.
  static constexpr bool threaded() {
#ifdef __EMSCRIPTEN__
    return false;
#else
    return true;
#endif
  }
  // Whether the calling thread is the one that runs post()ed work.
  bool onWorker() const;

  // Tests: blocks until no work is waiting that is due within `seconds`
  // and none is running; returns false on timeout. Main thread.
  bool waitIdle(double seconds);

 private:
  struct Timed {
    Clock::time_point due;
    std::uint64_t order;
    Task work;
  };
  bool takeDue(Task& out, Clock::time_point now);
  void run();

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::vector<Timed> work_;  // kept unsorted; few items
  std::deque<Task> main_;
  std::uint64_t nextOrder_ = 0;
  bool running_ = false;  // a task is running now
  bool stopping_ = false;
#ifndef __EMSCRIPTEN__
  std::thread thread_;
#endif
};

}  // namespace engine
