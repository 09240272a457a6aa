// BezierPath: shape of the flattened road, distance queries, end modes and anchor validation.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/trigonometric.hpp>

#include "engine/path/BezierPath.h"

namespace engine {
namespace {

// Compares by straight-line distance, not per component, and a NaN coordinate fails because the
// comparison is then false. A failure is reported at the line in here, so the printed points help
// to tell which call it was.
void expectNear(glm::vec3 actual, glm::vec3 expected, float tolerance) {
  EXPECT_LE(glm::distance(actual, expected), tolerance)
      << "got (" << actual.x << ", " << actual.y << ", " << actual.z << "), want (" << expected.x << ", "
      << expected.y << ", " << expected.z << ")";
}

// Uses EXPECT because gtest's fatal assertions need a function returning void. After a failed
// build the caller gets a plain one-unit road, so it can run on without touching an empty
// optional. A successful build must also leave the error text empty.
BezierPath buildOrFail(const std::vector<glm::vec3>& anchors, const PathSettings& settings = {}) {
  std::string error;
  std::optional<BezierPath> path = BezierPath::build(anchors, settings, &error);
  EXPECT_TRUE(path.has_value()) << error;
  EXPECT_TRUE(error.empty()) << error;
  return path ? *path : *BezierPath::build({{0, 0, 0}, {0, 0, 1}});
}

// Points on a circle of radius r about the origin, ordered so the road keeps turning right.
std::vector<glm::vec3> rightTurningCircle(int count, float r) {
  std::vector<glm::vec3> anchors;
  for (int k = 0; k < count; ++k) {
    // The first anchor is (-r, 0, 0) with the road heading +z; a quarter turn later it is at (0,
    // 0, r) heading +x. Dividing by count stops one step short of the full turn, so the start is
    // not repeated, which a closed road would refuse.
    float a = glm::two_pi<float>() * float(k) / float(count);
    anchors.push_back({-r * std::cos(a), 0.0f, r * std::sin(a)});
  }
  return anchors;
}

// The anchors must lie on one line in order of travel, since the test works out its expected
// values from the first and last alone.
struct StraightCase {
  const char* name;
  std::vector<glm::vec3> anchors;
  float spacing;
};

class StraightRoad : public ::testing::TestWithParam<StraightCase> {};

// On a straight road the exact answers are known: the point at distance s is a + dir * s, and a
// query pushed off at right angles must project back onto it. Tolerances grow with the length
// because float error does.
TEST_P(StraightRoad, MeasuresAndProjectsExactly) {
  const StraightCase& c = GetParam();
  PathSettings settings;
  settings.vertexSpacing = c.spacing;
  BezierPath path = buildOrFail(c.anchors, settings);
  const glm::vec3 a = c.anchors.front(), b = c.anchors.back();
  const float length = glm::distance(a, b);
  const glm::vec3 dir = (b - a) / length;
  // A vector perpendicular to the road, to push query points sideways and vertically off it.
  glm::vec3 off =
      glm::normalize(glm::cross(dir, std::abs(dir.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0)));
  EXPECT_NEAR(path.length(), length, 1e-4f * length);
  for (std::size_t i = 0; i + 1 < path.vertexCount(); ++i) {
    float step = glm::distance(path.positions()[i], path.positions()[i + 1]);
    EXPECT_LE(step, c.spacing * 1.001f);
    // No sliver steps: they would become needle triangles in the road collider.
    if (length > c.spacing) {
      // With length 10.05 and spacing 1, ten whole steps would leave a sliver of 0.05; eleven
      // steps of about 0.914 satisfy both bounds. A road shorter than the spacing is exempt, as
      // its whole length may be a small step.
      EXPECT_GE(step, 0.5f * c.spacing) << "step " << i;
    }
  }

  // The shortest road in the table is 0.5 long, so 0.37 and length - 0.01 still lie on it.
  for (float s : {0.0f, 0.37f, 0.5f * length, length - 0.01f, length}) {
    glm::vec3 onRoad = a + dir * s;
    expectNear(path.closestPoint(onRoad + off * 3.0f), onRoad, 1e-4f * length);
    EXPECT_NEAR(path.closestDistance(onRoad - off * 2.0f), s, 1e-4f * length);
    expectNear(path.pointAtDistance(s), onRoad, 1e-4f * length);
    expectNear(path.directionAtDistance(s), dir, 1e-5f);
  }
  // These points project 5 units before the start and past the end, so the answer has to clamp to
  // the end points instead of extending the line.
  expectNear(path.closestPoint(a - dir * 5.0f + off), a, 1e-5f);
  expectNear(path.closestPoint(b + dir * 5.0f + off), b, 1e-4f * length);
  EXPECT_NEAR(path.closestDistance(b + dir * 5.0f), length, 1e-4f * length);
}

// The collinear row has gaps of 5 and 25, so uneven anchors must not disturb distance along the
// road. The last row is sqrt(0.09 + 0.16) = 0.5 long, below its spacing of 1.
INSTANTIATE_TEST_SUITE_P(
    Path, StraightRoad,
    ::testing::Values(StraightCase{"along_z", {{0, 0, 0}, {0, 0, 10}}, 1.0f},
                      StraightCase{"diagonal_3d", {{1, 2, 3}, {7, -2, 40}}, 0.7f},
                      StraightCase{"just_over_whole_steps", {{0, 0, 0}, {0, 0, 10.05f}}, 1.0f},
                      StraightCase{"collinear_anchors", {{0, 1, 0}, {5, 1, 0}, {30, 1, 0}}, 1.0f},
                      StraightCase{"shorter_than_spacing", {{0, 0, 0}, {0.3f, 0, 0.4f}}, 1.0f}),
    [](const auto& test) { return std::string(test.param.name); });

// The first road climbs 3 over 20, yet its normal must stay level. For travel along +x, right is
// -z.
TEST(Path, NormalIsHorizontalRightOfTravel) {
  // Turning right from +z heads towards +x in this world, so right of +z is +x.
  BezierPath forward = buildOrFail({{0, 0, 0}, {0, 3, 20}});
  glm::vec3 n = forward.normalAtDistance(5.0f);
  EXPECT_NEAR(n.x, 1.0f, 1e-5f);
  EXPECT_NEAR(n.y, 0.0f, 1e-6f);
  BezierPath east = buildOrFail({{0, 0, 0}, {20, 0, 0}});
  expectNear(east.normalAtDistance(5.0f), {0, 0, -1}, 1e-5f);
}

struct CircleCase {
  const char* name;
  // On an open arc this counts both end points.
  int anchors;
  float sweepDegrees;  // 360 for a closed loop
};

class CircularRoad : public ::testing::TestWithParam<CircleCase> {};

TEST_P(CircularRoad, FollowsTheCircleAndNormalPointsIntoTheRightTurn) {
  const CircleCase& c = GetParam();
  const float r = 20.0f;
  const bool closed = c.sweepDegrees >= 360.0f;
  std::vector<glm::vec3> anchors;
  // A closed loop has as many gaps as anchors, an open arc one fewer. Three anchors over 90
  // degrees sit at 0, 45 and 90; eight over 360 sit 45 apart and end at 315, leaving the road to
  // close the last gap.
  const int count = closed ? c.anchors : c.anchors - 1;
  for (int k = 0; k < c.anchors; ++k) {
    float a = glm::radians(c.sweepDegrees) * float(k) / float(count);
    anchors.push_back({-r * std::cos(a), 0.0f, r * std::sin(a)});
  }
  PathSettings settings;
  settings.closed = closed;
  BezierPath path = buildOrFail(anchors, settings);
  const float arc = glm::radians(c.sweepDegrees) * r;
  // Half a percent of slack, because Bezier pieces only approximate a circle and the flattened
  // road cuts its corners.
  EXPECT_NEAR(path.length(), arc, 0.005f * arc);
  for (float d = 0.0f; d <= path.length(); d += 0.7f) {
    glm::vec3 p = path.pointAtDistance(d);
    // p / r is the outward unit vector at p, so the direction must be at right angles to it and
    // the right-hand normal must point the opposite way. At the start p is (-20, 0, 0), travel is
    // +z and the normal is +x. A dot product above 0.99 allows about 8 degrees of error.
    EXPECT_NEAR(glm::length(p), r, 0.005f * r) << "d = " << d;
    EXPECT_NEAR(glm::dot(path.directionAtDistance(d), p / r), 0.0f, 0.02f);
    EXPECT_GT(glm::dot(path.normalAtDistance(d), -p / r), 0.99f);
  }
}

INSTANTIATE_TEST_SUITE_P(Path, CircularRoad,
                         ::testing::Values(CircleCase{"closed_loop", 8, 360.0f},
                                           CircleCase{"open_half_circle", 7, 180.0f},
                                           CircleCase{"open_quarter", 3, 90.0f}),
                         [](const auto& test) { return std::string(test.param.name); });

// Functions of the length, because it is known only once the road is built. query gives the
// distance to ask for, same the equivalent one within the first lap.
struct WrapCase {
  float (*query)(float length);
  float (*same)(float length);
};

// For example -3L - 7 needs four laps added and lands on L - 7. The road is about 94 long, so the
// small offsets in the table stay within one lap.
TEST(Path, LoopModeWrapsAnyDistance) {
  PathSettings settings;
  settings.closed = true;
  BezierPath path = buildOrFail(rightTurningCircle(6, 15.0f), settings);
  const float length = path.length();
  const WrapCase cases[] = {
      {[](float) { return -1.0f; }, [](float L) { return L - 1.0f; }},
      {[](float L) { return L + 3.0f; }, [](float) { return 3.0f; }},
      {[](float L) { return 5.0f * L; }, [](float) { return 0.0f; }},
      {[](float L) { return 5.0f * L + 2.5f; }, [](float) { return 2.5f; }},
      {[](float L) { return -3.0f * L - 7.0f; }, [](float L) { return L - 7.0f; }},
  };
  for (const WrapCase& c : cases) {
    float d = c.query(length), same = c.same(length);
    SCOPED_TRACE("d = " + std::to_string(d));
    // Many laps out, float rounding of d itself costs a little precision.
    const float tolerance = 1e-6f * std::abs(d) * 8.0f + 1e-4f;
    // At five laps, about 471 units, the tolerance comes to roughly 0.004. Rounding may put that
    // query on either side of the seam, which is harmless on a loop because both sides meet there.
    expectNear(path.pointAtDistance(d, EndMode::Loop), path.pointAtDistance(same), tolerance);
    expectNear(path.directionAtDistance(d, EndMode::Loop), path.directionAtDistance(same), 1e-3f);
    expectNear(path.normalAtDistance(d, EndMode::Loop), path.normalAtDistance(same), 1e-3f);
  }
}

// Calls that pass no mode are expected to clamp as well. Beyond an end the direction is that of
// the end vertex, however far out the query lies.
TEST(Path, StopModeClampsToTheEnds) {
  BezierPath path = buildOrFail({{0, 0, 0}, {10, 0, 20}, {0, 0, 40}});
  const glm::vec3 first = path.positions().front(), last = path.positions().back();
  expectNear(path.pointAtDistance(-1.0f, EndMode::Stop), first, 1e-6f);
  expectNear(path.pointAtDistance(path.length() + 3.0f, EndMode::Stop), last, 1e-4f);
  expectNear(path.directionAtDistance(-50.0f), path.tangents().front(), 1e-6f);
  expectNear(path.directionAtDistance(path.length() * 5.0f), path.tangents().back(), 1e-6f);
  // NaN has no place on the road and must give the start, not a NaN position.
  expectNear(path.pointAtDistance(std::nanf("")), first, 1e-6f);
  // Loop mode on an open road still wraps: the far end leads back to the start.
  expectNear(path.pointAtDistance(path.length() + 3.0f, EndMode::Loop), path.pointAtDistance(3.0f), 1e-3f);
}

TEST(Path, PassesThroughEveryAnchorSmoothlyEvenInTightBends) {
  // A hairpin: two long straights joined by a turn of radius about 3 units.
  const std::vector<glm::vec3> anchors = {{0, 0, 0},  {0, 0, 30}, {3, 0, 36},
                                          {6, 0, 30}, {6, 0, 0},  {20, 2, -15}};
  PathSettings settings;
  // A tighter limit on the angle between neighbouring segments, so that the hairpin has to be
  // split more finely than vertexSpacing alone would ask.
  settings.maxBendDegrees = 5.0f;
  BezierPath path = buildOrFail(anchors, settings);
  for (const glm::vec3& anchor : anchors) expectNear(path.closestPoint(anchor), anchor, 1e-4f);

  const auto& v = path.positions();
  // Starts at the full spacing, so the check after the loop passes only if some step really is
  // shorter than half of it.
  float shortest = settings.vertexSpacing;
  for (std::size_t i = 0; i + 1 < v.size(); ++i) {
    float step = glm::distance(v[i], v[i + 1]);
    EXPECT_LE(step, settings.vertexSpacing * 1.001f);
    shortest = std::min(shortest, step);
    if (i + 2 < v.size()) {
      glm::vec3 a = glm::normalize(v[i + 1] - v[i]), b = glm::normalize(v[i + 2] - v[i + 1]);
      // Rounding can lift the dot product of two unit vectors just above 1, where acos returns
      // NaN; the min prevents that.
      float bend = glm::degrees(std::acos(std::min(1.0f, glm::dot(a, b))));
      // The quarter on top allows bends up to 6.25 degrees for a limit of 5.
      EXPECT_LE(bend, settings.maxBendDegrees * 1.25f) << "at vertex " << i + 1;
    }
  }
  EXPECT_LT(shortest, 0.5f * settings.vertexSpacing) << "the hairpin should get denser vertices";
  // Tangents and normals run parallel to the positions, one per vertex. The normals must stay
  // level even on the last stretch, where the road climbs by 2.
  for (std::size_t i = 0; i < v.size(); ++i) {
    EXPECT_NEAR(glm::length(path.tangents()[i]), 1.0f, 1e-5f);
    EXPECT_NEAR(path.normals()[i].y, 0.0f, 1e-6f);
    EXPECT_NEAR(glm::dot(path.normals()[i], path.tangents()[i]), 0.0f, 1e-5f);
  }
}

struct InvalidCase {
  const char* name;
  std::vector<glm::vec3> anchors;
  PathSettings settings;
  // A fragment looked for inside the reported text, so wording around it may change without
  // breaking the row.
  const char* message;
};

class InvalidRoad : public ::testing::TestWithParam<InvalidCase> {};

// This and the two helpers below change a single setting and leave the others at their defaults,
// so a refusal can be traced to the one value a row is about.
PathSettings closedLoop() {
  PathSettings s;
  s.closed = true;
  return s;
}

PathSettings withSpacing(float spacing) {
  PathSettings s;
  s.vertexSpacing = spacing;
  return s;
}

PathSettings withSmoothness(float smoothness) {
  PathSettings s;
  s.smoothness = smoothness;
  return s;
}

// The second build passes no error string: a caller that does not want the reason must still get
// an empty result, not a crash.
TEST_P(InvalidRoad, IsRefusedWithAReason) {
  const InvalidCase& c = GetParam();
  std::string error;
  EXPECT_FALSE(BezierPath::build(c.anchors, c.settings, &error).has_value());
  EXPECT_NE(error.find(c.message), std::string::npos) << "message was: " << error;
  EXPECT_FALSE(BezierPath::build(c.anchors, c.settings, nullptr).has_value());
}

const float kNan = std::nanf("");
const float kInf = INFINITY;

// Control points are numbered from 0 in the messages, so "control point 1" is the second anchor.
// Two anchors are enough for an open road but not for a loop, and a repeated start is refused on a
// loop because its closing segment would have no length. The last row would need 1e7 / 0.5 = 20
// million steps.
INSTANTIATE_TEST_SUITE_P(
    Path, InvalidRoad,
    ::testing::Values(
        InvalidCase{"no_anchors", {}, {}, "road needs at least 2 control points, got 0"},
        InvalidCase{"one_anchor", {{1, 2, 3}}, {}, "road needs at least 2 control points, got 1"},
        InvalidCase{"closed_two",
                    {{0, 0, 0}, {0, 0, 5}},
                    closedLoop(),
                    "closed road needs at least 3 control points, got 2"},
        InvalidCase{
            "nan", {{0, 0, 0}, {0, kNan, 5}, {0, 0, 9}}, {}, "control point 1 is not a finite position"},
        InvalidCase{"infinite", {{0, 0, 0}, {kInf, 0, 5}}, {}, "control point 1 is not a finite position"},
        InvalidCase{"coincident",
                    {{0, 0, 0}, {4, 0, 5}, {4, 0, 5}, {0, 0, 9}},
                    {},
                    "control points 1 and 2 coincide"},
        InvalidCase{"loop_repeats_start",
                    {{0, 0, 0}, {4, 0, 5}, {8, 0, 0}, {0, 0, 0}},
                    closedLoop(),
                    "last control point repeats the first"},
        InvalidCase{"zero_spacing",
                    {{0, 0, 0}, {0, 0, 5}},
                    withSpacing(0.0f),
                    "vertexSpacing must be a positive number"},
        InvalidCase{"nan_spacing",
                    {{0, 0, 0}, {0, 0, 5}},
                    withSpacing(kNan),
                    "vertexSpacing must be a positive number"},
        InvalidCase{"negative_smoothness",
                    {{0, 0, 0}, {0, 0, 5}},
                    withSmoothness(-0.1f),
                    "smoothness must be between 0 and 1"},
        InvalidCase{
            "too_many_vertices", {{0, 0, 0}, {0, 0, 1e7f}}, withSpacing(0.5f), "raise vertexSpacing"}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace engine
