/*
 * Moves alphas linearly over time and works through queued items in order. The builder calls
 * mostly record work; tick carries it out, standalone fades before sequences. Both go through
 * advance, whose leftover time lets a sequence begin its next item within the same frame. Groups
 * are held by raw pointer, so each must outlive its fade.
 */
#include "engine/tween/Tweens.h"

#include <algorithm>

namespace engine {

TweenSystem::Fade& TweenSystem::Fade::onComplete(Callback callback) {
  completed = std::move(callback);
  return *this;
}

TweenSystem::Sequence& TweenSystem::Sequence::fade(Fadeable& group, float to, float duration) {
  Item item;
  item.isFade = true;
  // begun stays false, so advance reads the starting alpha when the item's turn comes.
  item.fade.group = &group;
  item.fade.to = to;
  item.fade.duration = duration;
  items.push_back(std::move(item));
  return *this;
}

TweenSystem::Sequence& TweenSystem::Sequence::interval(float seconds) {
  Item item;
  item.wait = std::max(0.0f, seconds);
  items.push_back(std::move(item));
  return *this;
}

TweenSystem::Sequence& TweenSystem::Sequence::callback(Callback call) {
  Item item;
  item.call = std::move(call);
  items.push_back(std::move(item));
  return *this;
}

TweenSystem::Fade& TweenSystem::fade(Fadeable& group, float to, float duration) {
  auto fade = std::make_unique<Fade>();
  fade->group = &group;
  fade->to = to;
  fade->duration = duration;
  fade->from = group.alpha;
  fade->begun = true;
  Fade& ref = *fade;
  (ticking_ ? newFades_ : fades_).push_back(std::move(fade));
  return ref;
}

TweenSystem::Sequence& TweenSystem::sequence() {
  auto sequence = std::make_unique<Sequence>();
  Sequence& ref = *sequence;
  (ticking_ ? newSequences_ : sequences_).push_back(std::move(sequence));
  return ref;
}

float TweenSystem::advance(Fade& fade, float available) {
  if (!fade.begun) {
    fade.from = fade.group->alpha;
    fade.begun = true;
  }
  const float needed = fade.duration - fade.elapsed;
  // A duration of zero or less ends at once, uses no time and never reaches the division below.
  if (fade.duration <= 0.0f || available >= needed) {
    fade.group->alpha = fade.to;
    return available - std::max(needed, 0.0f);
  }
  fade.elapsed += available;
  fade.group->alpha = fade.from + (fade.to - fade.from) * (fade.elapsed / fade.duration);
  return -1.0f;
}

void TweenSystem::tick(float deltaTime) {
  ticking_ = true;
  // Fades: write, then call back the finished ones in the order they began.
  for (auto& fade : fades_) {
    if (advance(*fade, deltaTime) >= 0.0f) {
      // The fade is freed before its callback runs, so the reference from fade() is already dead
      // inside it.
      Callback done = std::move(fade->completed);
      fade.reset();
      if (done) done();
    }
  }
  fades_.erase(std::remove(fades_.begin(), fades_.end(), nullptr), fades_.end());

  for (auto& sequence : sequences_) {
    float available = deltaTime;
    while (sequence->next < sequence->items.size()) {
      auto& item = sequence->items[sequence->next];
      if (item.isFade) {
        const float left = advance(item.fade, available);
        if (left < 0.0f) break;
        available = left;
      } else if (item.call) {
        item.call();
      } else {
        // An empty callback also lands here, as a zero wait. With wait 2.0, elapsed 1.9 and 0.3
        // available, 0.1 is used and 0.2 passes on.
        const float needed = item.wait - sequence->elapsed;
        if (available < needed) {
          sequence->elapsed += available;
          break;
        }
        available -= needed;
        sequence->elapsed = 0.0f;
      }
      ++sequence->next;
    }
    // A sequence still without items is dropped here on its first tick.
    if (sequence->next >= sequence->items.size()) sequence.reset();
  }
  sequences_.erase(std::remove(sequences_.begin(), sequences_.end(), nullptr), sequences_.end());

  ticking_ = false;
  // Additions made by callbacks join only now, since growing a list inside its own loop would
  // invalidate the iterators.
  for (auto& fade : newFades_) fades_.push_back(std::move(fade));
  for (auto& sequence : newSequences_) sequences_.push_back(std::move(sequence));
  newFades_.clear();
  newSequences_.clear();
}

}  // namespace engine
