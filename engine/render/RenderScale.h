// The world's internal resolution, chosen frame by frame from how long the
// frames take: a run of late frames lowers the scale one step, a long run of
// frames with room to spare raises it one step, and the two thresholds sit
// far enough apart (with a wait after each change that grows when a raise
// had to be taken back) that the scale settles instead of swinging between
// two steps. Two frames that miss the period by a clear margin lower it at
// once, without waiting for the window to fill; and frames the caller
// knows to be heavy before they come (a level's transition) lower it one
// step ahead of them and hold it there until they are over. The renderer
// draws the world at the scale and stretches it over the window in its
// last pass; the UI is always drawn at full resolution.
// Standard library only: the clock is whatever the caller measures.
#pragma once

#include <vector>

namespace engine {

struct RenderScaleLimits {
  float floor = 0.6f;  // never drawn at fewer pixels than this times the window's side
  float ceiling = 1.0f;
  float step = 0.1f;
};

class RenderScaleController {
 public:
  // Frames are judged together, half a second's worth: 30 at 60 fps, and
  // fewer when they run late (at least kMinWindowFrames), so a slow
  // machine comes down as quickly.
  static constexpr int kWindowFrames = 30;
  static constexpr int kMinWindowFrames = 3;
  static constexpr double kWindowSeconds = 0.5;
  static constexpr int kRaiseWaitWindows = 2;
  static constexpr int kMaxRaiseWaitWindows = 16;

  explicit RenderScaleController(RenderScaleLimits limits = {});

  // One frame: `busySeconds`, the time its work took (not the pacer's wait),
  // against `periodSeconds`, the time one frame may take. A frame that
  // brought shader programs or meshes up (`bringingUp`) is not judged: its
  // cost is once, not the scene's. True when the scale changed with this
  // frame.
  bool observe(double busySeconds, double periodSeconds, bool bringingUp = false);
  // Whether the frames now coming are known to be heavier than those
  // before (set each frame): when it turns true the scale steps down one
  // step at once, and it is not raised while it holds. True when the scale
  // changed with this call.
  bool expectHeavyFrames(bool heavy);
  float scale() const { return scale_; }
  const RenderScaleLimits& limits() const { return limits_; }

 private:
  RenderScaleLimits limits_;
  float scale_;
  std::vector<double> window_;  // busy time over the period, this window's frames
  double windowSeconds_ = 0.0;  // the time they took, at least a period each
  int roomyWindows_ = 0;        // windows in a row with room to raise
  int raiseWait_ = kRaiseWaitWindows;
  int windowsSinceRaise_ = -1;  // -1: no raise to take back
  int missedFrames_ = 0;        // this window's frames well over the period
  bool braced_ = false;         // heavy frames expected: stepped down, no raise

  void startWindow();
  bool stepDown();

  void change(float to);
};

}  // namespace engine
