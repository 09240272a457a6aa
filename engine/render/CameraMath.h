// The camera's matrices in the left-handed world (x right, y up, z forward):
// the view looks along the camera's forward axis, and the projection maps
// into OpenGL's clip space (depth -1 near .. 1 far), so a triangle that is
// counter-clockwise seen from its front stays counter-clockwise on screen.
// Depends on glm.
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine {

glm::mat4 viewMatrix(const glm::vec3& position, const glm::quat& rotation);
glm::mat4 projectionMatrix(float verticalFovDegrees, float aspect, float nearClip, float farClip);

// The vertical field of view that keeps a screen narrower than
// `narrowestAspect` (width / height) as wide a view as that aspect has: the
// view grows taller instead of its sides closing in. 0, or a wider screen,
// keeps `verticalFovDegrees`.
float fittedVerticalFov(float verticalFovDegrees, float aspect, float narrowestAspect);

// Where a world point lands on a width x height image whose row 0 is the
// top; returns false for a point behind the camera.
bool worldToPixel(const glm::mat4& viewProjection, const glm::vec3& world, int width, int height,
                  glm::vec2* pixel);

}  // namespace engine
