// The soft light around something bright, added over what is behind it.
#include "common.glsl"

uniform vec3 u_Emission;
uniform float u_Opacity;
uniform float _LevelDissolves;  // 1: goes with the level, outside _TerrainDissolve
uniform vec4 _TerrainDissolve;  // xyz centre, w radius

in vec3 v_WorldPos;
in vec2 v_UV;
in float v_Fog;
out vec4 fragColor;

void main() {
  vec2 p = v_UV * 2.0 - 1.0;
  float glow = max(1.0 - dot(p, p), 0.0);
  if (_LevelDissolves > 0.5) glow *= dissolveFade(distance(v_WorldPos.xz, _TerrainDissolve.xz), _TerrainDissolve.w);
  fragColor = vec4(glowThroughFog(u_Emission, v_Fog), glow * glow * glow * u_Opacity);
}
