// Runs numbered jobs in worker processes: each worker is one ordinary,
// single-threaded process that takes the next job from a shared queue,
// works it out and hands back its answer, so a job gives the same answer
// whichever worker ran it and in whatever order. Used where independent
// headless runs (the level validation's drives) would otherwise wait for
// one another.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace app {

// An answer must fit in one pipe write, so that workers' answers never mix.
constexpr std::size_t kLargestJobAnswer = 3072;

// The processors this process may run on (its affinity mask, so that
// `taskset` limits the workers too); at least 1.
int availableProcessors();

// Runs job(0) .. job(count - 1) in up to `workers` worker processes and
// returns their answers by job number. A job whose worker died before
// answering, or whose answer was larger than kLargestJobAnswer, has none.
// With one worker, or where processes cannot be started, the jobs run in
// this process, one after another.
std::vector<std::optional<std::string>> runForkedJobs(std::size_t count, int workers,
                                                      const std::function<std::string(std::size_t)>& job);

}  // namespace app
