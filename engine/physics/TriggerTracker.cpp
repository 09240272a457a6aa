/*
 * Pairs gathered between beginStep and endStep are compared with those of the step before, and the
 * pairs that are new become the enters.
 */
#include "engine/physics/TriggerTracker.h"

#include <algorithm>
#include <iterator>

namespace engine {
namespace {

bool pairLess(const TriggerEnter& a, const TriggerEnter& b) {
  if (a.body.value != b.body.value) return a.body.value < b.body.value;
  return a.trigger.value < b.trigger.value;
}

}  // namespace

void TriggerTracker::reserve(std::size_t pairs) {
  previous_.reserve(pairs);
  current_.reserve(pairs);
  enters_.reserve(pairs);
}

void TriggerTracker::beginStep() {
  current_.clear();
  enters_.clear();
}

void TriggerTracker::addOverlap(BodyId body, BodyId trigger) {
  current_.push_back({body, trigger});
}

void TriggerTracker::endStep() {
  std::sort(current_.begin(), current_.end(), pairLess);
  current_.erase(std::unique(current_.begin(), current_.end()), current_.end());
  // Both ranges must be sorted by pairLess. previous_ is, being the last step's sorted current_,
  // and the remove_if in forget keeps that order. With previous (1,7) and current (1,7), (2,7),
  // just (2,7) is reported.
  std::set_difference(current_.begin(), current_.end(), previous_.begin(), previous_.end(),
                      std::back_inserter(enters_), pairLess);
  std::swap(previous_, current_);
}

void TriggerTracker::forget(BodyId id) {
  auto involves = [id](const TriggerEnter& pair) { return pair.body == id || pair.trigger == id; };
  previous_.erase(std::remove_if(previous_.begin(), previous_.end(), involves), previous_.end());
}

}  // namespace engine
