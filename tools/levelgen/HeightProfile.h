// The road's height along its length: level stretches joined by smooth
// cosine ramps up into hills and down into dips. Each ramp is long enough
// for its slope and for the curve over its crest to stay within the given
// limits. Depends on nothing.
#pragma once

#include <vector>

namespace levelgen {

class HeightProfile {
 public:
  void addLevel(double length);
  // Eases from the current height to `height` so that the slope stays at or
  // under `maxSlope` and the bend over the top under `maxCurvature` (1/units).
  void addRamp(double height, double maxSlope, double maxCurvature, double stretch = 1.0);

  double end() const { return end_; }
  double last() const { return height_; }
  // The height `along` units from the start; flat beyond the last ramp.
  double heightAt(double along) const;

 private:
  struct Ramp {
    double from, length, startHeight, rise;
  };
  std::vector<Ramp> ramps_;
  double end_ = 0.0;
  double height_ = 0.0;
};

}  // namespace levelgen
