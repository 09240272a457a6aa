#include "app/ForkedJobs.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#if (defined(__linux__) || defined(__APPLE__)) && !defined(__EMSCRIPTEN__)
#define NEON_FORKED_JOBS 1
#include <fcntl.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>
#include <climits>
#endif

namespace app {

int availableProcessors() {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
#endif
#if defined(NEON_FORKED_JOBS)
  const long online = sysconf(_SC_NPROCESSORS_ONLN);
  return online > 0 ? static_cast<int>(online) : 1;
#else
  return 1;
#endif
}

namespace {

std::vector<std::optional<std::string>> runHere(std::size_t count,
                                                const std::function<std::string(std::size_t)>& job) {
  std::vector<std::optional<std::string>> answers(count);
  for (std::size_t i = 0; i < count; ++i) answers[i] = job(i);
  return answers;
}

#if defined(NEON_FORKED_JOBS)

struct AnswerHeader {
  uint32_t job;
  uint32_t size;
};

bool writeAll(int fd, const void* data, std::size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = ::write(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// Reads exactly `size` bytes; false at the end of the pipe.
bool readAll(int fd, void* data, std::size_t size) {
  char* p = static_cast<char*>(data);
  while (size > 0) {
    const ssize_t n = ::read(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

[[noreturn]] void work(int queue, int answers, const std::function<std::string(std::size_t)>& job) {
  uint32_t next = 0;
  // A job number is 4 bytes, well under PIPE_BUF: each read takes one whole.
  while (readAll(queue, &next, sizeof next)) {
    const std::string answer = job(next);
    if (answer.size() > kLargestJobAnswer) continue;  // the parent sees no answer
    char record[sizeof(AnswerHeader) + kLargestJobAnswer];
    const AnswerHeader header{next, static_cast<uint32_t>(answer.size())};
    std::memcpy(record, &header, sizeof header);
    std::memcpy(record + sizeof header, answer.data(), answer.size());
    // One write under PIPE_BUF, so it lands whole beside other workers'.
    if (!writeAll(answers, record, sizeof header + answer.size())) break;
  }
  std::fflush(nullptr);
  // No exit handlers nor destructors: they belong to the parent's copy.
  ::_exit(0);
}

#endif

}  // namespace

std::vector<std::optional<std::string>> runForkedJobs(std::size_t count, int workers,
                                                      const std::function<std::string(std::size_t)>& job) {
#if defined(NEON_FORKED_JOBS)
  static_assert(sizeof(AnswerHeader) + kLargestJobAnswer <= PIPE_BUF, "an answer must be one atomic write");
  workers = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(std::max(workers, 1)), count));
  if (workers <= 1) return runHere(count, job);
  int queue[2];
  int answers[2];
  if (::pipe(queue) != 0) return runHere(count, job);
  if (::pipe(answers) != 0) {
    ::close(queue[0]);
    ::close(queue[1]);
    return runHere(count, job);
  }
  // The whole queue is written before any worker starts: a closed, filled
  // pipe ends for each worker when it is empty. Forty levels' drives are a
  // few hundred bytes, far under a pipe's buffer; a queue that does not fit
  // (the write would block, with no reader yet) runs here instead.
  bool queued = ::fcntl(queue[1], F_SETFL, O_NONBLOCK) == 0;
  for (uint32_t i = 0; i < count && queued; ++i) queued = writeAll(queue[1], &i, sizeof i);
  ::close(queue[1]);
  if (!queued) {
    ::close(queue[0]);
    ::close(answers[0]);
    ::close(answers[1]);
    return runHere(count, job);
  }
  std::fflush(nullptr);  // or each worker would print what the parent had buffered
  std::vector<pid_t> started;
  for (int w = 0; w < workers; ++w) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::close(answers[0]);
      work(queue[0], answers[1], job);
    }
    if (pid < 0) {
      engine::Log::warning(std::string("Could not start a worker process (") + std::strerror(errno) +
                           "); the others take its share");
      break;
    }
    started.push_back(pid);
  }
  ::close(queue[0]);
  ::close(answers[1]);
  std::vector<std::optional<std::string>> results(count);
  if (started.empty()) {
    ::close(answers[0]);
    return runHere(count, job);
  }
  AnswerHeader header{};
  while (readAll(answers[0], &header, sizeof header)) {
    std::string answer(header.size, '\0');
    if (header.size > kLargestJobAnswer || !readAll(answers[0], answer.data(), answer.size())) break;
    if (header.job < count) results[header.job] = std::move(answer);
  }
  ::close(answers[0]);
  for (const pid_t pid : started) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  return results;
#else
  (void)workers;
  return runHere(count, job);
#endif
}

}  // namespace app
