/*
 * Builds a height curve by appending pieces and evaluates it at a given distance. `end_` and
 * `height_` track where the next piece begins, and each ramp records both before moving them on,
 * so pieces go in from the road's start. Level stretches leave no record: heightAt finds them as
 * the gaps between ramps.
 */
#include "tools/levelgen/HeightProfile.h"

#include <algorithm>
#include <cmath>

namespace levelgen {
namespace {

constexpr double kPi = 3.14159265358979323846;

}  // namespace

void HeightProfile::addLevel(double length) {
  end_ += std::max(0.0, length);
}

void HeightProfile::addRamp(double height, double maxSlope, double maxCurvature, double stretch) {
  const double rise = height - height_;
  if (rise == 0.0) return;
  // y = start + rise (1 - cos(pi u)) / 2: its slope peaks at rise pi / 2L and
  // its curvature at rise pi^2 / 2L^2.
  const double forSlope = kPi * std::fabs(rise) / (2.0 * maxSlope);
  const double forCrest = kPi * std::sqrt(std::fabs(rise) / (2.0 * maxCurvature));
  // The longer length meets both limits, and a stretch under 1 counts as 1. A rise of 5 at slope
  // 0.1 needs at least pi * 5 / 0.2 = 78.5 units.
  const double length = std::max(forSlope, forCrest) * std::max(1.0, stretch);
  ramps_.push_back({end_, length, height_, rise});
  end_ += length;
  height_ = height;
}

double HeightProfile::heightAt(double along) const {
  double height = 0.0;
  for (const Ramp& ramp : ramps_) {
    if (along < ramp.from) return ramp.startHeight;
    if (along < ramp.from + ramp.length) {
      const double u = (along - ramp.from) / ramp.length;
      return ramp.startHeight + ramp.rise * (1.0 - std::cos(kPi * u)) / 2.0;
    }
    height = ramp.startHeight + ramp.rise;
  }
  return height;
}

}  // namespace levelgen
