// The road as the generator draws it on the ground plane: a turtle that lays
// straights and circular bends one after another from the origin, heading +z,
// keeping a sample about every unit so new road can be checked against the
// road already laid. Depends on nothing.
#pragma once

#include <cstddef>
#include <vector>

namespace levelgen {

struct PlanSample {
  double x = 0.0;
  double z = 0.0;
  double along = 0.0;    // distance from the start
  double heading = 0.0;  // degrees, 0 along +z, positive to the right (+x)
};

class RoadPlan {
 public:
  RoadPlan();

  void addStraight(double length);
  // Positive degrees bend right, negative left.
  void addBend(double radius, double degrees);
  // Takes back everything laid after the first `count` samples.
  void truncate(std::size_t count);

  const std::vector<PlanSample>& samples() const { return samples_; }
  std::size_t size() const { return samples_.size(); }
  double length() const { return samples_.back().along; }
  double heading() const { return samples_.back().heading; }

  // Where the plan passes `along` units from its start, between samples.
  PlanSample at(double along) const;

  // The smallest ground distance from any sample at index `from` or later to
  // any earlier sample more than `span` behind it along the road.
  double closestApproachFrom(std::size_t from, double span) const;
  // The largest |x| or |z| from index `from` on.
  double reachFrom(std::size_t from) const;

 private:
  void advance(double length, double turnDegrees);
  std::vector<PlanSample> samples_;
};

}  // namespace levelgen
