// The ad layer's thread: in lockstep (headless runs) the main thread's
// settle() waits for every task due by the time it publishes, so callbacks
// land in the same frame in every run; otherwise (a window) it publishes
// and goes on, and the thread runs what is due meanwhile, so no frame waits.
#include "game/services/AdWorker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

namespace {

using namespace std::chrono_literals;

bool becomes(const std::atomic<bool>& flag, std::chrono::milliseconds within) {
  const auto until = std::chrono::steady_clock::now() + within;
  while (!flag && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(1ms);
  return flag;
}

TEST(AdWorker, InLockstepSettleReturnsOnceTheDueTasksHaveRun) {
  game::AdWorker worker(true);
  std::atomic<bool> ran{false};
  std::atomic<bool> onWorker{false};
  worker.post(0.5, [&] {
    std::this_thread::sleep_for(50ms);  // a slow callback: settle still waits for it
    onWorker = worker.onWorker();
    ran = true;
  });
  worker.settle(0.25);
  std::this_thread::sleep_for(20ms);
  EXPECT_FALSE(ran) << "not due yet";
  worker.settle(0.5);
  EXPECT_TRUE(ran) << "settle waited for it";
  EXPECT_TRUE(onWorker);
}

TEST(AdWorker, OutOfLockstepSettleNeverWaitsAndTheThreadRunsWhatIsDue) {
  game::AdWorker worker(false);
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::atomic<bool> started{false};
  std::atomic<bool> ran{false};
  std::atomic<bool> onWorker{false};
  worker.post(0.5, [&] {
    started = true;
    released.wait_for(5s);
    onWorker = worker.onWorker();
    ran = true;
  });
  worker.settle(0.25);
  std::this_thread::sleep_for(20ms);
  EXPECT_FALSE(started) << "not due yet";
  const auto before = std::chrono::steady_clock::now();
  worker.settle(0.5);
  EXPECT_LT(std::chrono::steady_clock::now() - before, 1s) << "settle waited for a callback";
  EXPECT_TRUE(becomes(started, 2s)) << "the thread runs a task once it is due";
  EXPECT_FALSE(ran);
  release.set_value();
  EXPECT_TRUE(becomes(ran, 2s));
  EXPECT_TRUE(onWorker);
  // What a task posts for now runs too, with no settle to wait for it.
  std::atomic<bool> second{false};
  worker.post(0.0, [&] { worker.post(0.0, [&] { second = true; }); });
  EXPECT_TRUE(becomes(second, 2s));
}

// What owns the callbacks may go right after stop(): a running task is let
// finish first, and nothing due later, posted later or settled for runs.
TEST(AdWorker, AfterStopNoTaskRunsAndSettleReturnsAtOnce) {
  for (const bool lockstep : {true, false}) {
    SCOPED_TRACE(lockstep ? "lockstep" : "out of lockstep");
    game::AdWorker worker(lockstep);
    std::atomic<bool> started{false};
    std::atomic<bool> finished{false};
    std::atomic<int> later{0};
    worker.post(0.0, [&] {
      started = true;
      std::this_thread::sleep_for(50ms);
      finished = true;
    });
    worker.post(1.0, [&] { ++later; });
    std::thread settler([&] { worker.settle(0.0); });
    ASSERT_TRUE(becomes(started, 2s));
    worker.stop();
    EXPECT_TRUE(finished) << "stop let the running task finish";
    settler.join();
    worker.post(0.0, [&] { ++later; });
    worker.settle(2.0);
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(later, 0);
  }
}

}  // namespace
