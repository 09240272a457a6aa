// Simple meshes built in code, in MeshData form with the winding MeshData.h
// documents: boxes for bodies, cylinders for wheels, planes and quads, a
// torus (or an arch of one) for gates, spheres for domes and the sky.
// Every mesh is centred on the origin. Depends on MeshData and glm.
#pragma once

#include "engine/path/MeshData.h"

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace engine {

// Flat faces, four vertices each; uvs run 0..1 across every face.
MeshData makeBox(const glm::vec3& size);

// Round along the x axis (a wheel's axle), `width` long; smooth sides, flat
// caps. The side's u runs around, v across; the caps map a unit disc.
MeshData makeCylinder(float radius, float width, int segments);

// Lying in the xz plane facing +y, `cells` squares a side; uv 0..1.
MeshData makePlane(float sizeX, float sizeZ, int cells = 1);

// Standing in the xy plane facing -z, towards a camera that looks along +z.
MeshData makeQuad(float width, float height);

// A ring in the xy plane around the z axis (the way through it). With
// arcDegrees below 360 only the part from +x counter-clockwise (over +y) is
// made, open at its ends: an arch. u runs along the ring, v around the tube.
MeshData makeTorus(float ringRadius, float tubeRadius, int ringSegments, int tubeSegments,
                   float arcDegrees = 360.0f);

// With `inward` the faces look into the sphere, for something seen from
// inside (a sky). u runs around the y axis, v from the bottom to the top.
MeshData makeSphere(float radius, int segments, int rings, bool inward = false);

// Base on the xz plane at y = 0, apex `height` up; flat-shaded sides (a
// low-poly peak with few segments) and a base facing down.
MeshData makeCone(float radius, float height, int segments);

// Appends `part` moved by `transform` (normals follow; a mirroring transform
// keeps the winding right). Static pieces that share a material merge into
// one mesh this way and cost one draw.
void appendMesh(MeshData& into, const MeshData& part, const glm::mat4& transform = glm::mat4(1.0f));

}  // namespace engine
