// The colours of the neon night, in one place so the pieces match.
#pragma once

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace game::palette {

// Channels are plain factors that users scale, even past 1: the respawn ribbons take this times
// 1.4, so blue reaches 1.4.
inline constexpr glm::vec3 kCyan{0.1f, 0.85f, 1.0f};
inline constexpr glm::vec3 kMagenta{1.0f, 0.15f, 0.75f};
inline constexpr glm::vec3 kViolet{0.55f, 0.2f, 1.0f};
inline constexpr glm::vec3 kDataGreen{0.25f, 1.0f, 0.55f};
inline constexpr glm::vec3 kTailRed{1.0f, 0.08f, 0.2f};
inline constexpr glm::vec3 kHeadlight{0.85f, 0.95f, 1.0f};

inline constexpr glm::vec3 kAsphalt{0.07f, 0.07f, 0.11f};
inline constexpr glm::vec3 kCarPaint{0.2f, 0.16f, 0.36f};
inline constexpr glm::vec3 kCarRim{0.85f, 0.45f, 1.0f};
inline constexpr glm::vec3 kTyre{0.03f, 0.03f, 0.04f};
// Every ground look shares this base colour; only the grid drawn over it changes with the look.
inline constexpr glm::vec3 kGround{0.03f, 0.02f, 0.06f};

// These four, zenith to fog, make up the first sky look, so a change here shows there too.
inline constexpr glm::vec3 kZenith{0.01f, 0.015f, 0.07f};
inline constexpr glm::vec3 kHorizon{0.2f, 0.06f, 0.3f};
inline constexpr glm::vec3 kHorizonGlow{0.35f, 0.08f, 0.32f};
inline constexpr glm::vec3 kFog{0.13f, 0.05f, 0.2f};
inline constexpr glm::vec3 kMoonlight{0.55f, 0.65f, 1.0f};

inline glm::vec4 opaque(const glm::vec3& c) {
  return {c, 1.0f};
}

}  // namespace game::palette
