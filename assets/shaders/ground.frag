// The terrain far below the road: near-black with a faint neon grid that
// fades out with distance before it can shimmer, lost in the fog. The
// ground_dissolve variant also hides what lies outside _TerrainDissolve,
// behind a glowing edge. The light comes from the vertex stage (ground.vert).
#include "common.glsl"

#ifdef DISSOLVE
uniform vec4 _TerrainDissolve;  // xyz centre, w radius
in vec2 v_Ground;
#endif

in vec3 v_Surface;
in vec3 v_GridGlow;
in vec2 v_Cell;
in float v_Fog;
out vec4 fragColor;

void main() {
  vec2 width = fwidth(v_Cell);
  vec2 distanceToLine = abs(fract(v_Cell - 0.5) - 0.5) / max(width, vec2(0.0001));
  float line = 1.0 - min(min(distanceToLine.x, distanceToLine.y), 1.0);
  // Where cells shrink below a few pixels the lines would alias: fade them.
  line *= 1.0 - smoothstep(0.08, 0.35, max(width.x, width.y));
  vec3 grid = v_GridGlow * line;
#ifdef DISSOLVE
  vec4 edge = dissolveEdge(distance(v_Ground, _TerrainDissolve.xz), _TerrainDissolve.w, 2.0);
  fragColor = vec4(dissolvedInFog(v_Surface, grid, edge, v_Fog), 1.0);
#else
  fragColor = vec4(v_Surface + grid, 1.0);
#endif
}
