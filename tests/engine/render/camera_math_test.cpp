// The camera's matrices in the left-handed world: what is ahead is inside
// the clip volume, right is right and up is up on screen, behind is out.
#include "engine/render/CameraMath.h"

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>
#include <glm/trigonometric.hpp>

#include <cmath>

namespace engine {
namespace {

// Divides by w, as the GPU does after the vertex stage. Behind the camera w is negative and the
// divide turns the signs of x and y, so a caller that must know the side asks for w too. A point
// in the camera's own plane has w 0 and no usable result.
glm::vec3 ndcOf(const glm::mat4& viewProjection, const glm::vec3& p, float* w = nullptr) {
  const glm::vec4 clip = viewProjection * glm::vec4(p, 1.0f);
  if (w) *w = clip.w;
  return glm::vec3(clip) / clip.w;
}

struct CameraCase {
  const char* name;
  glm::vec3 position;
  float yawDegrees;  // about +y: positive turns +z towards +x
};

class CameraProjection : public ::testing::TestWithParam<CameraCase> {
 protected:
  // Turning the world's +z and +x gives the camera's own axes: a yaw of 90 makes forward (1,0,0)
  // and right (0,0,-1). The near and far distances, 0.5 and 200, are repeated in the depth test
  // and must change together with it.
  void SetUp() override {
    rotation = glm::angleAxis(glm::radians(GetParam().yawDegrees), glm::vec3(0, 1, 0));
    forward = rotation * glm::vec3(0, 0, 1);
    right = rotation * glm::vec3(1, 0, 0);
    viewProjection = projectionMatrix(60.0f, 2.0f, 0.5f, 200.0f) * viewMatrix(GetParam().position, rotation);
  }
  glm::quat rotation;
  glm::vec3 forward, right;
  glm::mat4 viewProjection;
};

TEST_P(CameraProjection, APointAheadLandsInTheMiddleOfTheClipVolume) {
  float w = 0.0f;
  const glm::vec3 ndc = ndcOf(viewProjection, GetParam().position + forward * 20.0f, &w);
  EXPECT_GT(w, 0.0f);
  EXPECT_NEAR(ndc.x, 0.0f, 1e-4f);
  EXPECT_NEAR(ndc.y, 0.0f, 1e-4f);
  EXPECT_GT(ndc.z, -1.0f);
  EXPECT_LT(ndc.z, 1.0f);
}

// At 20 units, a 60 degree view of aspect 2 reaches about 11.5 up and 23.1 sideways, so 3 units
// come out near 0.26 and 0.13, both past the 0.1 limit.
TEST_P(CameraProjection, RightIsRightAndUpIsUp) {
  const glm::vec3 ahead = GetParam().position + forward * 20.0f;
  EXPECT_GT(ndcOf(viewProjection, ahead + right * 3.0f).x, 0.1f);
  EXPECT_LT(ndcOf(viewProjection, ahead - right * 3.0f).x, -0.1f);
  EXPECT_GT(ndcOf(viewProjection, ahead + glm::vec3(0, 3, 0)).y, 0.1f);
}

TEST_P(CameraProjection, NearAndFarPlanesMapToTheEndsOfGlDepth) {
  EXPECT_NEAR(ndcOf(viewProjection, GetParam().position + forward * 0.5f).z, -1.0f, 1e-4f);
  EXPECT_NEAR(ndcOf(viewProjection, GetParam().position + forward * 200.0f).z, 1.0f, 1e-4f);
  // Nearer is smaller depth, which the depth test's LESS relies on.
  EXPECT_LT(ndcOf(viewProjection, GetParam().position + forward * 10.0f).z,
            ndcOf(viewProjection, GetParam().position + forward * 50.0f).z);
}

TEST_P(CameraProjection, APointBehindHasNoPixel) {
  glm::vec2 pixel;
  EXPECT_FALSE(worldToPixel(viewProjection, GetParam().position - forward * 5.0f, 320, 180, &pixel));
  // One unit up at distance 5 is about 0.35 of the half height, which puts the row near 59. This
  // is an assertion because the checks below read pixel, which only a successful call is sure to
  // have set.
  ASSERT_TRUE(worldToPixel(viewProjection, GetParam().position + forward * 5.0f + glm::vec3(0, 1, 0), 320,
                           180, &pixel));
  EXPECT_NEAR(pixel.x, 160.0f, 0.01f);
  EXPECT_LT(pixel.y, 90.0f) << "above the centre is nearer the top row";
}

INSTANTIATE_TEST_SUITE_P(Cameras, CameraProjection,
                         ::testing::Values(CameraCase{"AtOriginLookingForward", {0, 0, 0}, 0.0f},
                                           CameraCase{"RaisedTurnedRight", {4, 6, -12}, 90.0f},
                                           CameraCase{"TurnedLeftBehind", {-3, 2, 30}, -135.0f}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(CameraProjectionAspect, WiderImagesSeeMoreSideways) {
  const glm::mat4 view = viewMatrix({0, 0, 0}, glm::quat(1, 0, 0, 0));
  const glm::vec3 p{10, 0, 20};
  const float narrow = ndcOf(projectionMatrix(60.0f, 1.0f, 0.1f, 100.0f) * view, p).x;
  const float wide = ndcOf(projectionMatrix(60.0f, 2.0f, 0.1f, 100.0f) * view, p).x;
  // At depth 20 and aspect 1 half the view is about 11.5 wide, so x = 10 lands near 0.87; aspect 2
  // halves that to 0.43.
  EXPECT_NEAR(wide, narrow / 2.0f, 1e-4f);
}

}  // namespace
}  // namespace engine

namespace {

// Half the view's width at unit distance, for a vertical field of view.
float halfWidth(float verticalFovDegrees, float aspect) {
  return std::tan(glm::radians(verticalFovDegrees) * 0.5f) * aspect;
}

TEST(FittedVerticalFov, ANarrowScreenKeepsTheWidthOfTheNarrowestAspect) {
  struct Case {
    float aspect, narrowest;
    bool widened;
  };
  // For 9/16 against 0.75 the half width to keep is 0.577 * 0.75 = 0.433, which takes about 75
  // degrees. A narrowest aspect of 0 asks for no widening.
  const Case cases[] = {
      {16.0f / 9.0f, 0.75f, false}, {0.75f, 0.75f, false},       {9.0f / 16.0f, 0.0f, false},
      {9.0f / 16.0f, 0.75f, true},  {9.0f / 19.5f, 0.75f, true}, {0.5f, 1.0f, true},
  };
  for (const Case& c : cases) {
    const float fov = engine::fittedVerticalFov(60.0f, c.aspect, c.narrowest);
    if (!c.widened) {
      // Compared exactly: an angle that needs no widening must come back as given, without
      // rounding from a trip through tan and atan.
      EXPECT_EQ(fov, 60.0f) << c.aspect;
      continue;
    }
    EXPECT_GT(fov, 60.0f) << c.aspect;
    EXPECT_NEAR(halfWidth(fov, c.aspect), halfWidth(60.0f, c.narrowest), 1e-4f) << c.aspect;
  }
  // Keeping the full width here would take about 179.8 degrees, so the cap has to win over the
  // width.
  EXPECT_LE(engine::fittedVerticalFov(60.0f, 0.001f, 1.0f), 170.0f) << "a sliver of a window stays a lens";
}

}  // namespace
