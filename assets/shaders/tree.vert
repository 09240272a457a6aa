// The trees: each clump sways in its own time and by its own amount,
// both from its "_Parallax_Factor" (0 to 0.01, set per clump by
// RandomTree). A vertex moves by its height above the clump's base, so the
// trunks stay put and the tops swing. What changes slowly across a tree is
// worked out here per vertex: its light, its neon rim and how far it has
// thinned out near the car and the camera. The tree_dissolve variant also
// hands on each point's x and z for the terrain's dissolve mask.
#include "fog.glsl"
#include "light.glsl"

uniform mat4 u_Model;
uniform mat4 u_ViewProjection;
uniform mat3 u_NormalMatrix;
uniform float u_Time;
uniform vec4 u_Color;
uniform vec4 _RimColor;  // rgb, a: strength
uniform float _Parallax_Factor;
uniform vec4 _CharacterPosition;  // the car

in vec3 a_Position;
in vec3 a_Normal;
in vec2 a_UV;

out vec3 v_Surface;  // the body under the scene's light, behind the fog
out vec3 v_RimGlow;  // the rim's full glow that gets through the fog
out float v_Rim;    // 0 facing the camera, 1 edge-on
out float v_Shown;  // 1 away from the car and the camera, 0 where the tree has thinned out
out float v_Height;
out float v_Fog;
#ifdef DISSOLVE
out vec2 v_Ground;  // the point's x and z, for the mask
#endif

void main() {
  float f = _Parallax_Factor * 100.0;  // 0 to 1
  float phase = f * 6.2832 + a_Position.x * 0.15;
  float sway = sin(u_Time * (0.7 + 0.9 * f) + phase) * (0.02 + 0.03 * f);
  vec3 p = a_Position;
  p.x += sway * p.y * p.y * 0.08;
  p.z += 0.6 * sway * p.y * p.y * 0.05;
  vec4 world = u_Model * vec4(p, 1.0);
  vec3 n = normalize(u_NormalMatrix * a_Normal);
  v_Fog = fogAmount(world.xyz);
  v_Surface = litInFog(u_Color.rgb * sunLight(n), v_Fog);
  v_RimGlow = _RimColor.rgb * (_RimColor.a * glowInFog(v_Fog));
  v_Rim = 1.0 - max(dot(n, normalize(u_CameraPosition - world.xyz)), 0.0);
  // Thinned out between 14 m and 8 m from the car and 50 m and 20 m from
  // the camera, so no tree hides the car or fills the view.
  float nearCar = clamp((distance(world.xz, _CharacterPosition.xz) - 8.0) / 6.0, 0.0, 1.0);
  float nearEye = clamp((distance(world.xyz, u_CameraPosition) - 20.0) / 30.0, 0.0, 1.0);
  v_Shown = min(nearCar, nearEye);
  v_Height = a_Position.y;
#ifdef DISSOLVE
  v_Ground = world.xz;
#endif
  gl_Position = u_ViewProjection * world;
}
