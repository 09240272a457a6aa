// Keeps the running routines of one scene and resumes them from the frame
// loop, with the frame number and game time the loop hands it.
#pragma once

#include "engine/routine/Routine.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

class Component;
class RoutineScheduler;

struct RoutineTask {
  enum class Wait { None, Frame, Seconds };

  RoutineId id = 0;
  Component* owner = nullptr;
  RoutineScheduler* scheduler = nullptr;
  Routine root;
  coro::coroutine_handle<> resumePoint;
  Wait wait = Wait::None;
  uint64_t waitFrame = 0;
  double wakeTime = 0.0;
  bool cancelled = false;
};

class RoutineScheduler {
 public:
  RoutineScheduler() = default;
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;
  ~RoutineScheduler();

  // Runs the routine up to its first wait; returns 0 if it already finished.
  RoutineId start(Component* owner, Routine routine);
  void stop(RoutineId id);
  void stopAll(const Component* owner);
  std::size_t count() const;

  // The loop sets the clock at the start of each frame: a routine that waits
  // a frame during frame N resumes in frame N + 1, wherever it was started.
  void setClock(uint64_t frame, double time);
  // Resumes every routine whose wait is over. Routines started during this
  // call wait for a later frame.
  void tick();

  uint64_t frame() const { return frame_; }
  double time() const { return time_; }

 private:
  void run(RoutineTask& task);
  void sweep();

  std::vector<std::unique_ptr<RoutineTask>> tasks_;
  RoutineId nextId_ = 1;
  uint64_t frame_ = 0;
  double time_ = 0.0;
  int depth_ = 0;
};

}  // namespace engine
