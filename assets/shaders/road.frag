// The road slab: dark asphalt with a glowing neon line along each edge, a
// dashed centre line and glowing side walls. u runs 0..1 across the top, v
// is the distance along the road / 10. Light thrown on the road (by the
// car, the data cubes, the gates) comes from pool decals laid over it.
#include "common.glsl"

uniform vec4 u_Color;        // asphalt
uniform vec3 u_Emission;
uniform vec4 _RoadTilling;   // x: half-width of the road, y: its length / 10
uniform vec4 _EdgeColor;     // the neon edge lines and walls
uniform vec4 _LaneColor;     // the centre dashes
uniform vec4 _TerrainDissolve;  // xyz centre, w radius: the level shows inside it

in vec3 v_WorldPos;
in vec3 v_Normal;
in vec2 v_UV;
in float v_Fog;
out vec4 fragColor;

void main() {
  // The road dissolves with the rest of the level between levels.
  vec2 fromCentre = v_WorldPos.xz - _TerrainDissolve.xz;
  if (dot(fromCentre, fromCentre) > _TerrainDissolve.w * _TerrainDissolve.w) discard;
  // Faces are flat, so the interpolated normal needs no normalising.
  vec3 n = v_Normal;
  float halfWidth = max(_RoadTilling.x, 1.0);
  vec3 lit = u_Color.rgb * sunLight(n);
  vec3 glow = u_Emission;

  if (n.y > 0.5) {
    float across = (v_UV.x - 0.5) * 2.0 * halfWidth;  // metres from the centre line
    float fromEdge = halfWidth - abs(across);
    float aa = fwidth(across) * 1.5 + 0.001;
    // A crisp line a little inside each edge, its glow spilling inwards.
    float line = 1.0 - smoothstep(0.22, 0.22 + aa, abs(fromEdge - 0.35));
    float spill = max(1.0 - fromEdge * 0.3, 0.0);
    glow += _EdgeColor.rgb * (line * 1.6 + spill * spill * 0.3);

    // Centre dashes: four metres of every ten.
    float metres = v_UV.y * 10.0;
    float dash = step(mod(metres, 10.0), 4.0) * (1.0 - smoothstep(0.12, 0.12 + aa, abs(across)));
    glow += _LaneColor.rgb * dash;

  } else if (abs(n.y) < 0.5) {
    // The walls glow along their whole length.
    glow += _EdgeColor.rgb * 0.9;
  }
  fragColor = vec4(litAndGlowInFog(lit, glow, v_Fog), 1.0);
}
