// The splash the boot scene shows from its first frame until "Main" takes
// over: the title over a softly pulsing glow, and a loading bar with its
// percentage that follows the preparation of "Main" (Services::
// preparedFraction), with a light that sweeps along it so the screen never
// looks frozen. It starts that preparation when it wakes. Every part is
// optional: without its layout file it prepares all the same.
#pragma once

#include "engine/scene/Component.h"

#include <functional>
#include <string>

namespace engine {
class Label;
class RectLayout;
class UiImage;
}  // namespace engine

namespace game {

class SplashScreen : public engine::Component {
 public:
  std::string sceneToPrepare = "Main";
  engine::RectLayout* track = nullptr;
  engine::RectLayout* fill = nullptr;
  engine::RectLayout* sweep = nullptr;
  engine::UiImage* glow = nullptr;
  engine::Label* status = nullptr;
  // Called once, at the second update: the first frame has been drawn with
  // the least the splash can show, and the rest of its look comes in.
  std::function<void()> completeLook;

  // The bar as drawn, 0..1: eases towards the preparation's progress.
  float shownFraction() const { return shown_; }

 protected:
  void awake() override;
  void update(float deltaTime) override;

 private:
  void show(float fraction);

  float shown_ = 0.0f;
  float clock_ = 0.0f;
  int shownPercent_ = -1;
  float glowAlpha_ = 0.0f;
  int updates_ = 0;
};

}  // namespace game
