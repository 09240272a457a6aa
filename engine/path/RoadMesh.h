// Generates the floating road slab from a BezierPath: a flat top the car drives on (also the
// physics collider), an underside, two side walls and, for an open road, end caps.
// Triangles follow the winding documented in MeshData.h. Depends on BezierPath and MeshData.
#pragma once

#include <string>

#include "engine/path/BezierPath.h"
#include "engine/path/MeshData.h"

namespace engine {

struct RoadMeshSettings {
  // Half-width: the top spans roadWidth to each side of the centre line, so a car further than
  // roadWidth from the centre line is off the road.
  float roadWidth = 5.0f;
  float thickness = 0.5f;  // depth of the slab below the top; 0 leaves only the top surface
  // World units of road per texture repeat along it: v = distance along the path / textureTiling.
  // Across the top, u runs from 0 at the left edge to 1 at the right edge.
  float textureTiling = 1.0f;
};

// Top surface first: its vertices and indices start the arrays (see makeRoadSurface), followed
// by the underside, the walls and the end caps. Every face has its own vertices, so the
// normals stay flat across each face. An out-of-range setting falls back to its default and
// writes one line to *error if given. A closed road repeats its first cross-section at the
// end so the texture does not run backwards across the seam.
MeshData makeRoadMesh(const BezierPath& path, const RoadMeshSettings& settings = {},
                      std::string* error = nullptr);

// Only the top surface, exactly as it begins makeRoadMesh: the triangle mesh the car drives on.
MeshData makeRoadSurface(const BezierPath& path, const RoadMeshSettings& settings = {},
                         std::string* error = nullptr);

}  // namespace engine
