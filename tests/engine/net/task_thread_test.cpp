/*
 * Checks that a worker thread runs due jobs off the caller's thread, holds back the continuations
 * they post until pumpMain, and discards jobs not yet due when it is destroyed.
 */
#include "engine/net/TaskThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

TEST(TaskThread, WorkRunsInOrderOffTheMainThreadAndAnswersOnlyWhenPumped) {
  engine::TaskThread worker;
  const std::thread::id main = std::this_thread::get_id();
  std::vector<std::string> order;  // main thread only
  std::atomic<bool> offMain{true};
  for (const char* name : {"later", "first", "second"}) {
    const double delay = std::string(name) == "later" ? 0.15 : 0.0;
    worker.postAfter(delay, [&, name] {
      if (std::this_thread::get_id() == main) offMain = false;
      worker.toMain([&order, name] { order.push_back(name); });
    });
  }
  ASSERT_TRUE(worker.settle(2.0));
  EXPECT_TRUE(order.empty()) << "continuations wait for the pump";
  // Two, not three: settle leaves the job delayed by 0.15 s pending, and the waitIdle below waits
  // for it.
  EXPECT_EQ(worker.pumpMain(), 2u);
  EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
  ASSERT_TRUE(worker.waitIdle(2.0));
  worker.pumpMain();
  EXPECT_EQ(order, (std::vector<std::string>{"first", "second", "later"}));
  EXPECT_TRUE(offMain);
  EXPECT_TRUE(worker.runAndWait([] {}, 2.0));
}

TEST(TaskThread, GoingAwayDropsTheWorkNotYetDue) {
  std::atomic<int> ran{0};
  {
    engine::TaskThread worker;
    worker.postAfter(30.0, [&] { ++ran; });
    worker.post([&] { ++ran; });
    ASSERT_TRUE(worker.settle(2.0));
  }
  // The worker is gone by now: the undelayed job counted once, the 30 s one not at all.
  EXPECT_EQ(ran, 1);
}

}  // namespace
