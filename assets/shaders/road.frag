// The road slab: dark asphalt with a glowing neon line along each edge, a
// dashed centre line and glowing side walls. u runs 0..1 across the top, v
// is the distance along the road / 10. Light thrown on the road (by the
// car, the data cubes, the gates) comes from pool decals laid over it. The
// vertex stage (road.vert) lights each face; here only the lines are drawn.
// The road_dissolve variant goes with the terrain's dissolve mask, behind
// a glowing edge; the renderer picks it only while the mask can cut the
// road (Material::maskedShader).
#include "common.glsl"

uniform vec4 _RoadTilling;    // x: half-width of the road, y: its length / 10
uniform vec4 _RoadEdgeColor;  // the neon edge lines and walls (the look's)
uniform vec4 _RoadLaneColor;  // the centre dashes
#ifdef DISSOLVE
uniform vec4 _TerrainDissolve;  // xyz centre, w radius: the level goes with the terrain
in vec2 v_Ground;
#endif

in vec3 v_Surface;  // with the face's glow added, but for the dissolving variant
#ifdef DISSOLVE
in vec3 v_Glow;
#endif
in float v_Lines;
in float v_Across;
in float v_Metres;
in float v_Fog;
out vec4 fragColor;

// smoothstep over a ramp already scaled to run from 0 to 1.
float smoothRamp(float t) {
  t = clamp(t, 0.0, 1.0);
  return t * t * (3.0 - 2.0 * t);
}

void main() {
  float fromEdge = max(_RoadTilling.x, 1.0) - abs(v_Across);
  // Both lines' edges are as soft as the antialiasing width: smoothsteps
  // that share one division.
  float perAa = 1.0 / (fwidth(v_Across) * 1.5 + 0.001);
  // A crisp line a little inside each edge, its glow spilling inwards.
  float line = 1.0 - smoothRamp((abs(fromEdge - 0.35) - 0.22) * perAa);
  float spill = max(1.0 - fromEdge * 0.3, 0.0);
  // Centre dashes: four metres of every ten.
  float dash = step(fract(v_Metres * 0.1), 0.4) * (1.0 - smoothRamp((abs(v_Across) - 0.12) * perAa));
  vec3 lines = _RoadEdgeColor.rgb * (line * 1.6 + spill * spill * 0.3) + _RoadLaneColor.rgb * dash;
#ifdef DISSOLVE
  vec3 glow = v_Glow + lines * v_Lines;
  vec4 edge = dissolveEdge(distance(v_Ground, _TerrainDissolve.xz), _TerrainDissolve.w, 0.6);
  fragColor = vec4(dissolvedInFog(v_Surface, glow, edge, v_Fog), 1.0);
#else
  fragColor = vec4(v_Surface + lines * v_Lines, 1.0);
#endif
}
