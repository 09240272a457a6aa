// Painted surfaces: the material colour under the scene's light, a
// specular glint and a coloured rim where the surface turns away from the
// camera (it catches the neon around it at night), its own emission, fog.
#include "common.glsl"

uniform vec4 u_Color;
uniform vec3 u_Emission;
uniform float u_Opacity;
uniform vec4 _RimColor;      // rgb, a: strength
uniform float _Shininess;    // 0: matte
uniform float _Dissolves;    // 1: fades outside _CarDissolve (the car's parts)
uniform vec4 _CarDissolve;   // xyz centre, w radius

in vec3 v_WorldPos;
in vec3 v_Normal;
in vec2 v_UV;
in float v_Fog;
out vec4 fragColor;

void main() {
  // The car's parts burn away at the mask's edge (all or none of them).
  vec4 edge = vec4(0.0);
  if (_Dissolves > 0.5) edge = dissolveEdge(distance(v_WorldPos, _CarDissolve.xyz), _CarDissolve.w, 0.08);
  vec3 n = normalize(v_Normal);
  vec3 toEye = normalize(u_CameraPosition - v_WorldPos);
  vec3 color = u_Color.rgb * sceneLight(n, v_WorldPos);
  if (_Shininess > 0.0) {
    vec3 halfway = normalize(toEye - lightTravel());
    color += u_SunColor * pow(max(dot(n, halfway), 0.0), _Shininess);
  }
  float rim = 1.0 - max(dot(n, toEye), 0.0);
  vec3 glow = u_Emission + _RimColor.rgb * (_RimColor.a * rim * rim * rim);
  glow = glow * (1.0 - edge.a) + edge.rgb;
  fragColor = vec4(litAndGlowInFog(color * (1.0 - edge.a), glow, v_Fog), u_Color.a * u_Opacity);
}
