// Glowing objects (data cubes, the portal's arch, lights): their emission,
// brightest at their edges. With _EdgeWidth set, each face shows bright
// borders around a darker, faintly glowing centre, like a wireframe.
#include "common.glsl"

uniform vec4 u_Color;
uniform vec3 u_Emission;
uniform float u_Opacity;
uniform float _EdgeWidth;  // share of a face, 0 for none
uniform float u_Time;
uniform float _Dissolves;  // 1: fades outside _CarDissolve (the car's parts)
uniform vec4 _CarDissolve; // xyz centre, w radius
uniform float _LevelDissolves;  // 1: goes with the level, outside _TerrainDissolve
uniform vec4 _TerrainDissolve;  // xyz centre, w radius

in vec3 v_WorldPos;
in vec3 v_Normal;
in vec2 v_UV;
in float v_Fog;
out vec4 fragColor;

void main() {
  // The car's parts burn away at the mask's edge (all or none of them).
  vec4 edge = vec4(0.0);
  if (_Dissolves > 0.5) edge = dissolveEdge(distance(v_WorldPos, _CarDissolve.xyz), _CarDissolve.w, 0.08);
  // The level's pieces (cubes, the portal) burn away with the road.
  if (_LevelDissolves > 0.5)
    edge = dissolveEdge(distance(v_WorldPos.xz, _TerrainDissolve.xz), _TerrainDissolve.w, 0.6);
  vec3 n = normalize(v_Normal);
  vec3 toEye = normalize(u_CameraPosition - v_WorldPos);
  float facing = max(dot(n, toEye), 0.0);
  float fresnel = (1.0 - facing) * (1.0 - facing);
  float glow = 0.65 + 0.9 * fresnel;
  if (_EdgeWidth > 0.0) {
    vec2 e = min(v_UV, 1.0 - v_UV);
    float edge = min(e.x, e.y);
    float line = 1.0 - smoothstep(_EdgeWidth * 0.6, _EdgeWidth, edge);
    float pulse = 0.8 + 0.2 * sin(u_Time * 3.0);
    glow = mix(0.22 * pulse, 1.6, line) + 0.4 * fresnel;
  }
  vec3 color = u_Color.rgb * sceneLight(n, v_WorldPos) + u_Emission * glow;
  color = color * (1.0 - edge.a) + edge.rgb;
  fragColor = vec4(mix(color, u_FogColor, v_Fog * 0.25) * (1.0 - 0.6 * v_Fog), u_Color.a * u_Opacity);
}
