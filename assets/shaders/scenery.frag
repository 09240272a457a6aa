// Distant scenery (the mountains): flat colour under the moon, a coloured
// rim where it turns away from the camera, lost in the fog with distance;
// both from the vertex stage (scenery.vert). The scenery_dissolve variant
// also hides what lies outside _TerrainDissolve, behind a glowing edge.
#include "common.glsl"

#ifdef DISSOLVE
uniform vec4 _TerrainDissolve;  // xyz centre, w radius
in vec2 v_Ground;
#endif

in vec3 v_Lit;
in vec3 v_Glow;
in float v_Fog;
out vec4 fragColor;

void main() {
#ifdef DISSOLVE
  vec4 edge = dissolveEdge(distance(v_Ground, _TerrainDissolve.xz), _TerrainDissolve.w, 3.0);
  // The rim is the surface's own: the edge burns it away with the rest.
  fragColor = vec4(litAndGlowInFog((v_Lit + v_Glow) * (1.0 - edge.a), edge.rgb, v_Fog), 1.0);
#else
  fragColor = vec4(litAndGlowInFog(v_Lit + v_Glow, vec3(0.0), v_Fog), 1.0);
#endif
}
