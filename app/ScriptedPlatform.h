// A platform that plays an input script on top of another platform: each
// pump hands over the inner platform's events first (a player at the window
// can still play), then every scripted event whose time has come, through
// the same input system. Positions given as fractions of the screen become
// pixels of the screen at that moment, so one script serves landscape and
// portrait. The script's gamepad connects just before its first event.
// At most 256 events go over in one pump; a script that puts more at one
// instant has them handed over, in order, in the frames that follow.
// Depends on engine/platform/Platform.h and app/InputScript.h.
#pragma once

#include "app/InputScript.h"
#include "engine/platform/Platform.h"

#include <cstddef>
#include <functional>

namespace app {

class ScriptedPlatform final : public engine::Platform {
 public:
  // `now` is the game time the script's "t" is measured in.
  ScriptedPlatform(engine::Platform& inner, InputScript script, std::function<double()> now)
      : inner_(inner), script_(std::move(script)), now_(std::move(now)) {}

  void pumpEvents(engine::InputSystem& input) override;
  engine::Screen screen() const override { return inner_.screen(); }
  void present() override { inner_.present(); }
  bool presentWaitsForDisplay() const override { return inner_.presentWaitsForDisplay(); }
  bool quitRequested() const override { return inner_.quitRequested(); }
  bool playerAway() const override { return inner_.playerAway(); }

  // Every scripted event has been handed over.
  bool finished() const { return next_ >= script_.events.size(); }

 private:
  engine::Platform& inner_;
  InputScript script_;
  std::function<double()> now_;
  std::size_t next_ = 0;
  bool padConnected_ = false;
};

}  // namespace app
