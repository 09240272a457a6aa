// The portal's surface: swirling light inside the arch, fading at its rim.
// The quad's uv maps to x -1..1 across the arch, y 0..1 up it; only the
// half disc inside the arch shows.
#include "common.glsl"

uniform vec3 u_Emission;
uniform float u_Opacity;
uniform float u_Time;
uniform vec4 _SecondColor;
uniform float _LevelDissolves;  // 1: goes with the level, outside _TerrainDissolve
uniform vec4 _TerrainDissolve;  // xyz centre, w radius

in vec3 v_WorldPos;
in vec2 v_UV;
in float v_Fog;
out vec4 fragColor;

void main() {
  vec2 p = vec2(v_UV.x * 2.0 - 1.0, v_UV.y);
  float r = length(p);
  float inside = 1.0 - smoothstep(0.92, 1.0, r);
  float angle = atan(p.y, p.x);
  float swirl = 0.5 + 0.5 * sin(angle * 6.0 + r * 14.0 - u_Time * 4.0);
  float rings = 0.5 + 0.5 * sin(r * 30.0 - u_Time * 6.0);
  vec3 color = mix(u_Emission, _SecondColor.rgb, swirl) * (0.35 + 0.65 * rings * r);
  color += u_Emission * smoothstep(0.75, 1.0, r) * 1.5;
  float alpha = inside * u_Opacity * (0.35 + 0.65 * r);
  if (_LevelDissolves > 0.5) {
    // A portal's face burns away with the road, its edge as bright as the arch.
    vec4 edge = dissolveEdge(distance(v_WorldPos.xz, _TerrainDissolve.xz), _TerrainDissolve.w, 0.6);
    color = color * (1.0 - edge.a) + edge.rgb;
    alpha = mix(alpha, inside, edge.a);
  }
  fragColor = vec4(glowThroughFog(color, v_Fog), alpha);
}
