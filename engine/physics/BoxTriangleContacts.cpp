#include "engine/physics/BoxTriangleContacts.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <glm/geometric.hpp>

namespace engine {
namespace {

// How much deeper than its distance from a sharp edge or corner a contact may lie before it
// counts as coming over that edge from the other side.
constexpr float kGrazeSlack = 0.01f;  // metres

// Triangle clipped by four slabs: at most 3 + 4 corners.
constexpr int kMaxPolygon = 8;

struct Polygon {
  glm::vec3 corners[kMaxPolygon];
  int count = 0;
};

// Keeps the part of `in` where dot(p - origin, axis) <= limit (Sutherland-Hodgman). Returns the
// polygon to carry on with: `in` itself when the plane cuts nothing off, which is the common case
// for a road triangle shorter than the car.
const Polygon& clipBelow(const Polygon& in, glm::vec3 origin, glm::vec3 axis, float limit, Polygon& spare) {
  float over[kMaxPolygon];
  bool cuts = false;
  for (int i = 0; i < in.count; ++i) {
    over[i] = glm::dot(in.corners[i] - origin, axis) - limit;
    cuts = cuts || over[i] > 0;
  }
  if (!cuts) return in;
  spare.count = 0;
  for (int i = 0; i < in.count; ++i) {
    int next = (i + 1) % in.count;
    float da = over[i], db = over[next];
    if (da <= 0) spare.corners[spare.count++] = in.corners[i];
    if ((da < 0 && db > 0) || (da > 0 && db < 0)) {
      spare.corners[spare.count++] = in.corners[i] + (in.corners[next] - in.corners[i]) * (da / (da - db));
    }
  }
  return spare;
}

float distanceToSharp(glm::vec3 point, const glm::vec3 (&triangle)[3], unsigned sharp) {
  float nearest = 1e30f;
  for (int e = 0; e < 3; ++e) {
    if ((sharp & (1u << e)) != 0) {
      glm::vec3 a = triangle[e], ab = triangle[(e + 1) % 3] - a;
      float t = glm::clamp(glm::dot(point - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
      nearest = std::min(nearest, glm::distance(point, a + ab * t));
    }
    if ((sharp & (1u << (3 + e))) != 0) nearest = std::min(nearest, glm::distance(point, triangle[e]));
  }
  return nearest;
}

}  // namespace

void collideBoxTriangle(const OrientedBox& box, const glm::vec3 (&triangle)[3], unsigned sharp, float reach,
                        std::vector<ContactPoint>& out) {
  glm::vec3 normal = glm::cross(triangle[1] - triangle[0], triangle[2] - triangle[0]);
  float length = glm::length(normal);
  if (!(length > 1e-12f)) return;
  normal /= length;
  // Whichever way the triangle is wound, push the box back to the side its centre is on.
  float centreHeight = glm::dot(box.center - triangle[0], normal);
  if (centreHeight < 0) {
    normal = -normal;
    centreHeight = -centreHeight;
  }
  float along[3];
  for (int i = 0; i < 3; ++i) along[i] = glm::dot(box.axes[i], normal);
  float lowest = centreHeight - box.halfExtents.x * std::fabs(along[0]) -
                 box.halfExtents.y * std::fabs(along[1]) - box.halfExtents.z * std::fabs(along[2]);
  if (lowest > reach) return;

  // The box face turned most toward the triangle, and the two axes spanning it.
  int faceAxis = 0;
  for (int i = 1; i < 3; ++i) {
    if (std::fabs(along[i]) > std::fabs(along[faceAxis])) faceAxis = i;
  }
  glm::vec3 faceNormal = box.axes[faceAxis] * (along[faceAxis] > 0 ? -1.0f : 1.0f);
  glm::vec3 faceCentre = box.center + faceNormal * box.halfExtents[faceAxis];
  int side1 = (faceAxis + 1) % 3, side2 = (faceAxis + 2) % 3;

  Polygon first, second;
  first.count = 3;
  for (int i = 0; i < 3; ++i) first.corners[i] = triangle[i];
  // Each clip writes into whichever buffer its input is not.
  const Polygon* polygon = &first;
  const glm::vec3 slabs[4] = {box.axes[side1], -box.axes[side1], box.axes[side2], -box.axes[side2]};
  const float limits[4] = {box.halfExtents[side1], box.halfExtents[side1], box.halfExtents[side2],
                           box.halfExtents[side2]};
  for (int k = 0; k < 4 && polygon->count > 0; ++k) {
    Polygon& spare = polygon == &first ? second : first;
    polygon = &clipBelow(*polygon, box.center, slabs[k], limits[k], spare);
  }

  // Distance from each clipped corner, along the triangle normal, to the box face's plane.
  float facing = glm::dot(normal, faceNormal);  // at most -1/sqrt(3)
  for (int i = 0; i < polygon->count; ++i) {
    glm::vec3 corner = polygon->corners[i];
    float depth = glm::dot(faceCentre - corner, faceNormal) / facing;
    if (depth >= reach) continue;
    // Sunk deeper than it is far from a sharp edge or corner: the box is coming over it (a car
    // hanging over the road's border dips below the top of the side wall). The face beyond the
    // edge holds it; this face must not shove it sideways.
    if (sharp != 0 && depth < -kGrazeSlack &&
        distanceToSharp(corner, triangle, sharp) + kGrazeSlack < -depth) {
      continue;
    }
    out.push_back({corner, normal, depth});
  }
}

size_t keepWidestFour(std::vector<ContactPoint>& points) {
  const size_t n = points.size();
  if (n <= 1) return n;
  // Squared lengths throughout: only the ordering matters.
  auto pick = [&points, n](size_t slot, auto&& score) {
    size_t best = slot;
    float bestScore = score(points[slot].point);
    for (size_t i = slot + 1; i < n; ++i) {
      float s = score(points[i].point);
      if (s > bestScore) {
        best = i;
        bestScore = s;
      }
    }
    std::swap(points[slot], points[best]);
    return bestScore;
  };

  size_t deepest = 0;
  for (size_t i = 1; i < n; ++i) {
    if (points[i].depth < points[deepest].depth) deepest = i;
  }
  std::swap(points[0], points[deepest]);
  const glm::vec3 p0 = points[0].point;
  pick(1, [p0](glm::vec3 q) { return glm::dot(q - p0, q - p0); });
  if (n == 2) return 2;
  const glm::vec3 p1 = points[1].point;
  pick(2, [p0, p1](glm::vec3 q) {
    glm::vec3 c = glm::cross(p1 - p0, q - p0);
    return glm::dot(c, c);
  });
  if (n == 3) return 3;

  // The fourth point lies furthest outside the triangle of the first three, across any edge.
  const glm::vec3 p2 = points[2].point;
  const glm::vec3 up = glm::cross(p1 - p0, p2 - p0);
  // Outward normals of the three edges (scaled by edge length and |up|, as in an area).
  const glm::vec3 e01 = glm::cross(p1 - p0, up), e12 = glm::cross(p2 - p1, up);
  const glm::vec3 e20 = glm::cross(p0 - p2, up);
  float outside = pick(3, [&](glm::vec3 q) {
    return std::max(std::max(glm::dot(q - p0, e01), glm::dot(q - p1, e12)), glm::dot(q - p2, e20));
  });
  return outside > 0 ? 4 : 3;  // else everything else lies inside the first three
}

}  // namespace engine
