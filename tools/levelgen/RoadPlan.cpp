/*
 * Draws a flat road as a growing list of samples. Straights and bends both go through advance,
 * which continues from the last sample, so position and heading carry over from piece to piece.
 * `samples_` is the only state and holds at least the origin, with `along` strictly rising; the
 * lookup and the distance checks depend on both.
 */
#include "tools/levelgen/RoadPlan.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace levelgen {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kStep = 1.0;

double radians(double degrees) {
  return degrees * kPi / 180.0;
}

}  // namespace

RoadPlan::RoadPlan() {
  samples_.push_back({});
}

void RoadPlan::addStraight(double length) {
  advance(length, 0.0);
}

void RoadPlan::addBend(double radius, double degrees) {
  advance(radius * radians(std::fabs(degrees)), degrees);
}

void RoadPlan::advance(double length, double turnDegrees) {
  // Written as a negation so that NaN is turned away along with zero and negative lengths.
  if (!(length > 0.0)) return;
  const int steps = std::max(1, static_cast<int>(std::ceil(length / kStep)));
  const double ds = length / steps;
  const double dh = turnDegrees / steps;
  for (int i = 0; i < steps; ++i) {
    // A reference into `samples_`: push_back may move the storage, so everything needed from it is
    // read first.
    const PlanSample& last = samples_.back();
    // Each step is the chord of its piece of arc, so bends stay true circles.
    const double turn = radians(dh);
    // An arc of length ds has the chord ds * sin(turn/2) / (turn/2). On a straight that would be 0
    // / 0, so ds is used directly.
    const double chord = std::fabs(turn) > 1e-12 ? ds * std::sin(turn / 2.0) / (turn / 2.0) : ds;
    // A chord points along the mean of the headings at its ends: a 2 degree step from heading 0
    // moves at 1 degree.
    const double direction = radians(last.heading + dh / 2.0);
    PlanSample next;
    next.x = last.x + chord * std::sin(direction);
    next.z = last.z + chord * std::cos(direction);
    // Adds the arc length, not the shorter chord, so length() is the true length of the bends.
    next.along = last.along + ds;
    next.heading = last.heading + dh;
    samples_.push_back(next);
  }
}

void RoadPlan::truncate(std::size_t count) {
  // Keeps the origin even for a count of 0, and a count beyond the size does not add samples.
  samples_.resize(std::max<std::size_t>(1, std::min(count, samples_.size())));
}

PlanSample RoadPlan::at(double along) const {
  if (along <= 0.0) return samples_.front();
  if (along >= length()) return samples_.back();
  // Finds the first sample past `along`. The two returns above ensure that it exists and has one
  // before it, and rising `along` keeps the division below from being by zero.
  auto it = std::upper_bound(samples_.begin(), samples_.end(), along,
                             [](double d, const PlanSample& s) { return d < s.along; });
  const PlanSample& b = *it;
  const PlanSample& a = *(it - 1);
  const double f = (along - a.along) / (b.along - a.along);
  PlanSample p;
  p.x = a.x + (b.x - a.x) * f;
  p.z = a.z + (b.z - a.z) * f;
  p.along = along;
  p.heading = a.heading + (b.heading - a.heading) * f;
  return p;
}

double RoadPlan::closestApproachFrom(std::size_t from, double span) const {
  // Stays infinite when no pair is far enough apart along the road, so a short plan passes a
  // minimum-distance test.
  double closest = std::numeric_limits<double>::infinity();
  for (std::size_t i = from; i < samples_.size(); ++i) {
    const PlanSample& s = samples_[i];
    for (std::size_t j = 0; j < i && samples_[j].along < s.along - span; ++j)
      closest = std::min(closest, std::hypot(s.x - samples_[j].x, s.z - samples_[j].z));
  }
  return closest;
}

double RoadPlan::reachFrom(std::size_t from) const {
  double reach = 0.0;
  for (std::size_t i = from; i < samples_.size(); ++i)
    reach = std::max({reach, std::fabs(samples_[i].x), std::fabs(samples_[i].z)});
  return reach;
}

}  // namespace levelgen
