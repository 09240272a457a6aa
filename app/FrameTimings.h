// What --frame-timings prints: every period (wall-clock seconds) one line
// with the median frame (the frame's work, up to and with the present, not
// the pacer's wait) and the median of each labelled part of the render
// ("World", each full-screen pass by its label such as "VHS", "Copy",
// "UI") over the frames of that period. A frame that did not draw a part
// (the world under an opaque screen, the VHS pass switched off) adds
// nothing to that part's median.
#pragma once

#include "engine/render/Renderer.h"

#include <string>
#include <vector>

namespace app {

class FrameTimings {
 public:
  explicit FrameTimings(double periodSeconds) : period_(periodSeconds) {}

  // One frame: its busy time and the renderer's parts (none headless).
  // Returns the period's line once `now` (seconds, any steady clock) is a
  // period past the first frame of it, else "".
  std::string add(double now, double frameMs, const engine::RenderPartTime* parts, int partCount,
                  bool gpuTimed);

 private:
  struct Samples {
    std::string label;
    std::vector<double> ms;
  };
  std::string line();

  double period_;
  double started_ = -1.0;
  bool gpuTimed_ = false;
  std::vector<double> frames_;
  std::vector<Samples> parts_;  // in the order first drawn
};

}  // namespace app
