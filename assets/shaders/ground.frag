// The terrain far below the road: near-black with a faint neon grid that
// fades out with distance before it can shimmer, lost in the fog. The
// ground_dissolve variant also hides what lies outside _TerrainDissolve,
// behind a glowing edge.
#include "common.glsl"

uniform vec4 u_Color;
uniform vec4 _GridColor;     // rgb, a: strength
uniform float _GridSpacing;  // world units between lines
uniform vec4 _TerrainDissolve;  // xyz centre, w radius

in vec3 v_WorldPos;
in vec2 v_UV;
in float v_Fog;
out vec4 fragColor;

void main() {
#ifdef DISSOLVE
  vec4 edge = dissolveEdge(distance(v_WorldPos.xz, _TerrainDissolve.xz), _TerrainDissolve.w, 2.0);
#else
  vec4 edge = vec4(0.0);
#endif
  vec2 cell = v_WorldPos.xz / max(_GridSpacing, 0.01);
  vec2 width = fwidth(cell);
  vec2 distanceToLine = abs(fract(cell - 0.5) - 0.5) / max(width, vec2(0.0001));
  float line = 1.0 - min(min(distanceToLine.x, distanceToLine.y), 1.0);
  // Where cells shrink below a few pixels the lines would alias: fade them.
  line *= 1.0 - smoothstep(0.08, 0.35, max(width.x, width.y));
  // Far below the road, out of reach of the road's point lights.
  vec3 lit = u_Color.rgb * sunLight(vec3(0.0, 1.0, 0.0));
  vec3 grid = _GridColor.rgb * (_GridColor.a * line);
  lit *= 1.0 - edge.a;
  grid = grid * (1.0 - edge.a) + edge.rgb;
  fragColor = vec4(litAndGlowInFog(lit, grid, v_Fog), 1.0);
}
