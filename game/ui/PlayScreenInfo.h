// The play screen's level name and the cubes collected so far in this
// attempt ("2/5"): follows the current level and the count every frame, so
// it changes as a cube is taken and drops back when the car respawns.
#pragma once

#include "engine/scene/Component.h"

#include <string>

namespace engine {
class Label;
}

namespace game {

class PlayScreenInfo : public engine::Component {
 public:
  engine::Label* levelName = nullptr;  // authored
  engine::Label* cubes = nullptr;      // authored

  // The name a level is shown under: "Level" reads "Hard" in hard mode.
  static std::string shownName(const std::string& name, bool hardmode);

 protected:
  void onEnable() override { refresh(); }
  void update(float) override { refresh(); }

 private:
  void refresh();

  // What the labels show now; they are rewritten only when it changes, not
  // every frame.
  struct Shown {
    int level = -1;
    bool hard = false;
    int collected = -1;
    int total = -1;
    bool operator==(const Shown&) const = default;
  };
  Shown shown_;
};

}  // namespace game
