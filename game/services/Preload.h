// The boot scene's one job: cap the frame rate, start session recording,
// and after 3 seconds load the scene "Main". Its object survives that load,
// so it stays alive inside "Main" for the whole run and does nothing more.
// Each boot step also goes to the trace as kind "boot".
#pragma once

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"

namespace game {

class Preload : public engine::Component {
 public:
  static constexpr int kFrameRate = 60;
  static constexpr float kDelaySeconds = 3.0f;
  static constexpr const char* kMainScene = "Main";

 protected:
  // The boot steps, in order, when the component is created.
  void awake() override;

 private:
  engine::Routine startDelayed();
};

}  // namespace game
