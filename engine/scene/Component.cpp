/*
 * Reaches the scene through the owning object, so owner_ must be set before anything here but
 * registerRoutine() is called. Routines are kept by the scene's scheduler, with this component as
 * their owner.
 */
#include "engine/scene/Component.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace engine {

Transform& Component::transform() const {
  return owner_->transform();
}
Scene& Component::scene() const {
  return owner_->scene();
}

void Component::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // The flag is already changed here, so isActiveAndEnabled() gives the new state during this
  // call.
  scene().componentEnabledChanged(*this);
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && owner_->activeInHierarchy();
}

RoutineId Component::startRoutine(Routine routine) {
  return scene().routines().start(this, std::move(routine));
}

RoutineId Component::startRoutine(std::string_view name) {
  // The first match wins, so a name registered twice keeps starting the earlier factory's routine.
  for (auto& [routineName, factory] : namedRoutines_)
    if (routineName == name) return startRoutine(factory());
  Log::error("Routine '" + std::string(name) + "' is not defined on " + owner_->name());
  return 0;
}

void Component::stopRoutine(RoutineId id) {
  scene().routines().stop(id);
}
void Component::registerRoutine(std::string name, std::function<Routine()> factory) {
  namedRoutines_.emplace_back(std::move(name), std::move(factory));
}

}  // namespace engine
