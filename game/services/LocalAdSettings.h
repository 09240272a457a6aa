// How the local ad layer behaves, so that tests and players can see every
// path: how long a load takes, how often it fills, whether showing or the
// consent steps fail. Read from "ads.json" in the data folder (or the file
// --ad-settings names), e.g.
//   {"loadDelay": 2, "fillRate": 0.5, "openFailRate": 0, "consentError": false,
//    "formError": false, "countdown": 5, "banner": true, "seed": 7}
// A missing file leaves the defaults; a malformed one, an unknown key or a
// value out of range is one error line, and the defaults stay for it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace game {

struct LocalAdSettings {
  double loadDelay = 1.0;     // seconds of game time a load takes (0..60)
  double fillRate = 1.0;      // share of loads that bring an ad (0..1)
  double openFailRate = 0.0;  // share of shows that fail to open (0..1)
  bool consentError = false;  // the consent information update fails
  bool formError = false;     // the consent form fails
  float countdown = 5.0f;     // seconds the test ad runs before it counts as watched (0..60)
  bool banner = true;         // a banner on screens tall enough for one
  std::uint32_t seed = 1;     // fills and failures are drawn from it
  // Not read from the file: the main thread waits each frame for the
  // callbacks that are due, so that they land in the same frame in every
  // run (headless runs and tests). Off, the layer's thread runs them as
  // they fall due and the frame never waits for it (a window, as a phone's
  // SDK does).
  bool lockstep = true;
};

// Reads `file` into `settings`; a missing file changes nothing. Returns an
// empty string, or the one line that says what was wrong.
std::string readLocalAdSettings(const std::filesystem::path& file, LocalAdSettings& settings);

}  // namespace game
