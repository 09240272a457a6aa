// Distant scenery (the mountains): flat colour under the moon, a coloured
// rim where it turns away from the camera, lost in the fog with distance;
// both from the vertex stage (scenery.vert). The scenery_dissolve variant
// also hides what lies outside _TerrainDissolve, behind a glowing edge.
#include "common.glsl"

#ifdef DISSOLVE
uniform vec4 _TerrainDissolve;  // xyz centre, w radius
in vec2 v_Ground;
#endif

in vec3 v_Surface;
in float v_Fog;
out vec4 fragColor;

void main() {
#ifdef DISSOLVE
  vec4 edge = dissolveEdge(distance(v_Ground, _TerrainDissolve.xz), _TerrainDissolve.w, 3.0);
  // The rim is the surface's own: the edge burns it away with the rest.
  fragColor = vec4(dissolvedInFog(v_Surface, vec3(0.0), edge, v_Fog), 1.0);
#else
  fragColor = vec4(v_Surface, 1.0);
#endif
}
