// The names of the looks a level group may choose (levels.json "looks").
// The level files are checked against them; what each look shows is the
// view's (game/render/LookPresets).
#pragma once

#include <array>
#include <string>

namespace game {

inline constexpr std::array<const char*, 5> kGroundLookNames{"ground", "ground-cyan", "ground-magenta",
                                                             "ground-amber", "ground-green"};
inline constexpr std::array<const char*, 5> kSkyLookNames{"sky", "sky-midnight", "sky-dusk", "sky-ember",
                                                          "sky-aurora"};

// The look shown for a name that is none of them: a typo shows a plain
// night rather than nothing.
inline constexpr std::size_t kFallbackLook = 1;

// The place of `name` among `names`, or names.size() when it is not there.
template <std::size_t N>
std::size_t lookIndex(const std::array<const char*, N>& names, const std::string& name) {
  for (std::size_t i = 0; i < N; ++i)
    if (name == names[i]) return i;
  return N;
}

inline bool isKnownGroundLook(const std::string& name) {
  return lookIndex(kGroundLookNames, name) < kGroundLookNames.size();
}
inline bool isKnownSkyLook(const std::string& name) {
  return lookIndex(kSkyLookNames, name) < kSkyLookNames.size();
}

}  // namespace game
