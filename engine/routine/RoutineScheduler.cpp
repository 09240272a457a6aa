/*
 * Owns the running tasks and drives each from wait to wait. start() runs a new routine at once,
 * and tick() later resumes the tasks that are due, both through run(). Stopping only marks a task,
 * and sweep() frees marked and finished ones once no routine is executing.
 */
#include "engine/routine/RoutineScheduler.h"

#include <algorithm>

namespace engine {

RoutineScheduler::~RoutineScheduler() {
  // Destroying a root frame destroys the nested routines it is awaiting.
  tasks_.clear();
}

RoutineId RoutineScheduler::start(Component* owner, Routine routine) {
  if (routine.done()) return 0;
  auto task = std::make_unique<RoutineTask>();
  task->id = nextId_++;
  task->owner = owner;
  task->scheduler = this;
  task->root = std::move(routine);
  task->root.handle().promise().task = task.get();
  task->resumePoint = task->root.handle();
  // The task is on the heap, so this reference holds even if the routine starts others and the
  // vector reallocates.
  RoutineTask& ref = *task;
  tasks_.push_back(std::move(task));
  run(ref);
  const RoutineId id = ref.id;
  const bool finished = ref.root.done() || ref.cancelled;
  if (depth_ == 0) sweep();
  return finished ? 0 : id;
}

void RoutineScheduler::run(RoutineTask& task) {
  ++depth_;
  task.wait = RoutineTask::Wait::None;
  auto point = task.resumePoint;
  // Cleared before resuming, because the routine's next wait writes a new resume point into the
  // same task.
  task.resumePoint = {};
  point.resume();
  --depth_;
}

void RoutineScheduler::stop(RoutineId id) {
  for (auto& task : tasks_)
    if (task->id == id) task->cancelled = true;
  // Inside a running routine the sweep is left to the outer call: erasing now could destroy the
  // executing coroutine's frame and shift the entries tick() is indexing.
  if (depth_ == 0) sweep();
}

void RoutineScheduler::stopAll(const Component* owner) {
  for (auto& task : tasks_)
    if (task->owner == owner) task->cancelled = true;
  if (depth_ == 0) sweep();
}

std::size_t RoutineScheduler::count() const {
  std::size_t n = 0;
  for (const auto& task : tasks_)
    if (!task->cancelled && !task->root.done()) ++n;
  return n;
}

void RoutineScheduler::setClock(uint64_t frame, double time) {
  frame_ = frame;
  time_ = time;
}

void RoutineScheduler::tick() {
  const uint64_t frame = frame_;
  const double time = time_;
  // Index loop: routines may start others, which land at the end of the list
  // and, having just run, wait at least one frame.
  const std::size_t existing = tasks_.size();
  for (std::size_t i = 0; i < existing && i < tasks_.size(); ++i) {
    RoutineTask& task = *tasks_[i];
    if (task.cancelled || task.root.done() || !task.resumePoint) continue;
    // A 0.5 s wait begun in frame 10 at time 2.0 ends in the first frame after 10 whose time
    // reaches 2.5; the 1e-9 absorbs rounding in the summed times.
    const bool due = task.wait == RoutineTask::Wait::Frame
                         ? frame > task.waitFrame
                         : frame > task.waitFrame && time + 1e-9 >= task.wakeTime;
    if (due) run(task);
  }
  sweep();
}

void RoutineScheduler::sweep() {
  tasks_.erase(
      std::remove_if(tasks_.begin(), tasks_.end(),
                     [](const std::unique_ptr<RoutineTask>& t) { return t->cancelled || t->root.done(); }),
      tasks_.end());
}

}  // namespace engine
