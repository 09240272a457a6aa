// Distant scenery (the mountains): flat colour under the moon, a coloured
// rim where it turns away from the camera, lost in the fog with distance.
// The scenery_dissolve variant also hides what lies outside
// _TerrainDissolve, behind a glowing edge.
#include "common.glsl"

uniform vec4 u_Color;
uniform vec4 _RimColor;  // rgb, a: strength
uniform vec4 _TerrainDissolve;  // xyz centre, w radius

in vec3 v_WorldPos;
in vec3 v_Normal;
in float v_Fog;
out vec4 fragColor;

void main() {
#ifdef DISSOLVE
  vec4 edge = dissolveEdge(distance(v_WorldPos.xz, _TerrainDissolve.xz), _TerrainDissolve.w, 3.0);
#else
  vec4 edge = vec4(0.0);
#endif
  vec3 n = normalize(v_Normal);
  vec3 toEye = normalize(u_CameraPosition - v_WorldPos);
  float rim = 1.0 - max(dot(n, toEye), 0.0);
  vec3 color = u_Color.rgb * sunLight(n) + _RimColor.rgb * (_RimColor.a * rim * rim * rim);
  fragColor = vec4(litAndGlowInFog(color * (1.0 - edge.a), edge.rgb, v_Fog), 1.0);
}
