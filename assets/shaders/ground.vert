// The terrain's vertex stage: the ground is flat and faces up, so its
// light is the same everywhere and is worked out here, not per pixel. The
// ground_dissolve variant also hands on each point's x and z for the mask.
#include "fog.glsl"
#include "light.glsl"

uniform mat4 u_Model;
uniform mat4 u_ViewProjection;
uniform vec4 u_Color;
uniform float _GridSpacing;  // world units between lines
uniform vec4 _GridColor;     // rgb, a: strength

in vec3 a_Position;

out vec3 v_Surface;   // the ground's colour under the scene's light, behind the fog
out vec3 v_GridGlow;  // the grid lines' glow that gets through the fog
out vec2 v_Cell;      // the point in grid cells
out float v_Fog;
#ifdef DISSOLVE
out vec2 v_Ground;  // the point's x and z, for the mask
#endif

void main() {
  vec4 world = u_Model * vec4(a_Position, 1.0);
  // Far below the road, out of reach of the road's point lights.
  v_Fog = fogAmount(world.xyz);
  v_Surface = litInFog(u_Color.rgb * sunLight(vec3(0.0, 1.0, 0.0)), v_Fog);
  v_GridGlow = _GridColor.rgb * (_GridColor.a * glowInFog(v_Fog));
  v_Cell = world.xz / max(_GridSpacing, 0.01);
#ifdef DISSOLVE
  v_Ground = world.xz;
#endif
  gl_Position = u_ViewProjection * world;
}
