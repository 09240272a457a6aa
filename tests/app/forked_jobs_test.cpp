/*
 * Runs small batches through runForkedJobs and checks that each answer sits at its job's number,
 * and that a lost answer leaves only its own slot empty.
 */
#include "app/ForkedJobs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// Lengths vary with the number, 9 giving "job 9 xx", so mixed-up answers differ.
std::string answerFor(std::size_t job) {
  return "job " + std::to_string(job) + " " + std::string(job % 7, 'x');
}

TEST(ForkedJobs, EveryJobAnswersByItsNumberWhateverTheWorkerCount) {
  // 40 is more workers than the 23 jobs.
  for (const int workers : {1, 2, 5, 40}) {
    const auto answers = app::runForkedJobs(23, workers, answerFor);
    ASSERT_EQ(answers.size(), 23u) << workers << " workers";
    for (std::size_t j = 0; j < answers.size(); ++j) {
      ASSERT_TRUE(answers[j].has_value()) << "job " << j << ", " << workers << " workers";
      EXPECT_EQ(*answers[j], answerFor(j)) << workers << " workers";
    }
  }
}

TEST(ForkedJobs, AWorkerThatDiesLosesOnlyItsJobAndAnOversizedAnswerIsNone) {
  const auto answers = app::runForkedJobs(12, 3, [](std::size_t job) {
    if (job == 4) std::_Exit(3);  // the worker dies mid-job
    // One byte over the largest answer allowed.
    if (job == 7) return std::string(app::kLargestJobAnswer + 1, 'y');
    return answerFor(job);
  });
  ASSERT_EQ(answers.size(), 12u);
  for (std::size_t j = 0; j < answers.size(); ++j) {
    if (j == 4 || j == 7) {
      EXPECT_FALSE(answers[j].has_value()) << "job " << j;
    } else {
      ASSERT_TRUE(answers[j].has_value()) << "job " << j << ": the other workers take the rest";
      EXPECT_EQ(*answers[j], answerFor(j));
    }
  }
}

}  // namespace
