// Fades of a canvas group's (any Fadeable's) alpha, with completion callbacks, and sequences
// of fades, intervals and callbacks. Each scene has one TweenSystem, advanced
// once per frame after the routines (see Engine::frame).
//
//   tweens.fade(menu, 0.0f, 0.5f).onComplete([&] { menuObject.setActive(false); });
//   tweens.sequence().fade(intro, 1.0f, 0.3f).interval(2.0f).callback([] { ... });
//
// A fade starts from the alpha the group has when the fade begins (for a
// sequence item: when that item begins). Nothing cancels a running fade;
// several fades of one group run side by side, the later written last.
#pragma once

#include "engine/tween/Fadeable.h"

#include <functional>
#include <memory>
#include <vector>

namespace engine {

class TweenSystem {
 public:
  using Callback = std::function<void()>;

  class Fade {
   public:
    // Runs once, when the fade has reached its end.
    Fade& onComplete(Callback callback);

   private:
    friend class TweenSystem;
    Fadeable* group = nullptr;
    float to = 0.0f;
    float duration = 0.0f;
    float from = 0.0f;
    float elapsed = 0.0f;
    bool begun = false;
    Callback completed;
  };

  class Sequence {
   public:
    Sequence& fade(Fadeable& group, float to, float duration);
    Sequence& interval(float seconds);
    Sequence& callback(Callback callback);

   private:
    friend class TweenSystem;
    struct Item {
      Fade fade;          // used when isFade
      float wait = 0.0f;  // an interval
      Callback call;      // a callback item
      bool isFade = false;
    };
    std::vector<Item> items;
    std::size_t next = 0;
    float elapsed = 0.0f;
  };

  // Starts at once. The reference stays valid until the fade ends.
  Fade& fade(Fadeable& group, float to, float duration);
  // Starts by itself with the first tick; add its items right away.
  Sequence& sequence();

  // Advances every fade and sequence by `deltaTime`; completion callbacks
  // and callback items run from here. Fades or sequences they start wait
  // for the next tick.
  void tick(float deltaTime);
  std::size_t running() const { return fades_.size() + sequences_.size(); }

 private:
  // Advances a fade by up to `available` seconds; returns the time left over
  // once it has ended, or a negative number while it runs.
  static float advance(Fade& fade, float available);

  std::vector<std::unique_ptr<Fade>> fades_;
  std::vector<std::unique_ptr<Sequence>> sequences_;
  std::vector<std::unique_ptr<Fade>> newFades_;
  std::vector<std::unique_ptr<Sequence>> newSequences_;
  bool ticking_ = false;
};

}  // namespace engine
