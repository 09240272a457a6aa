/*
 * Builds the view and projection matrices and projects world points to pixels with their product.
 * Out-of-range camera settings are clamped rather than reported, so a bad value still gives a
 * finite matrix.
 */
#include "engine/render/CameraMath.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace engine {

glm::mat4 viewMatrix(const glm::vec3& position, const glm::quat& rotation) {
  const glm::vec3 forward = rotation * glm::vec3(0, 0, 1);
  const glm::vec3 up = rotation * glm::vec3(0, 1, 0);
  return glm::lookAtLH(position, position + forward, up);
}

glm::mat4 projectionMatrix(float verticalFovDegrees, float aspect, float nearClip, float farClip) {
  const float fov = glm::radians(std::clamp(verticalFovDegrees, 1.0f, 179.0f));
  const float safeNear = std::max(nearClip, 1e-4f);
  // Keeps the depth range from being empty or reversed: near 0.1 with far 0.05 gives far 0.2.
  const float safeFar = std::max(farClip, safeNear * 2.0f);
  return glm::perspectiveLH_NO(fov, std::max(aspect, 1e-4f), safeNear, safeFar);
}

float fittedVerticalFov(float verticalFovDegrees, float aspect, float narrowestAspect) {
  if (!(narrowestAspect > 0.0f) || !(aspect > 0.0f) || aspect >= narrowestAspect) return verticalFovDegrees;
  // Widens the half-angle's tangent by the ratio of aspects: 60 degrees at aspect 0.5 with
  // narrowest 1 gives 0.577 * 2 = 1.155, about 98 degrees.
  const float halfTangent = std::tan(glm::radians(verticalFovDegrees) * 0.5f) * narrowestAspect / aspect;
  return std::min(glm::degrees(2.0f * std::atan(halfTangent)), 170.0f);
}

bool worldToPixel(const glm::mat4& viewProjection, const glm::vec3& world, int width, int height,
                  glm::vec2* pixel) {
  const glm::vec4 clip = viewProjection * glm::vec4(world, 1.0f);
  // With a perspective projection w is the depth along the view, so this also avoids dividing by
  // zero; `pixel` is left untouched. Points beside the frame still return true.
  if (clip.w <= 0.0f) return false;
  const glm::vec2 ndc = glm::vec2(clip) / clip.w;
  *pixel = {(ndc.x * 0.5f + 0.5f) * static_cast<float>(width),
            (0.5f - ndc.y * 0.5f) * static_cast<float>(height)};
  return true;
}

}  // namespace engine
