// Distant scenery (the mountains): far away and broad, so its light and
// its rim are worked out here per vertex. The scenery_dissolve variant
// also hands on each point's x and z for the terrain's dissolve mask.
#include "fog.glsl"
#include "light.glsl"

uniform mat4 u_Model;
uniform mat4 u_ViewProjection;
uniform mat3 u_NormalMatrix;
uniform vec4 u_Color;
uniform vec4 _RimColor;  // rgb, a: strength

in vec3 a_Position;
in vec3 a_Normal;

// The body under the moon with a coloured rim where it turns away from
// the camera, behind the fog.
out vec3 v_Surface;
out float v_Fog;
#ifdef DISSOLVE
out vec2 v_Ground;  // the point's x and z, for the mask
#endif

void main() {
  vec4 world = u_Model * vec4(a_Position, 1.0);
  vec3 n = normalize(u_NormalMatrix * a_Normal);
  float rim = 1.0 - max(dot(n, normalize(u_CameraPosition - world.xyz)), 0.0);
  v_Fog = fogAmount(world.xyz);
  v_Surface = litInFog(u_Color.rgb * sunLight(n) + _RimColor.rgb * (_RimColor.a * rim * rim * rim), v_Fog);
#ifdef DISSOLVE
  v_Ground = world.xz;
#endif
  gl_Position = u_ViewProjection * world;
}
