// The trees: each clump sways in its own time and by its own amount,
// both from its "_Parallax_Factor" (0 to 0.01, set per clump by
// RandomTree). A vertex moves by its height above the clump's base, so the
// trunks stay put and the tops swing.
#include "fog.glsl"

uniform mat4 u_Model;
uniform mat4 u_ViewProjection;
uniform mat3 u_NormalMatrix;
uniform float u_Time;
uniform float _Parallax_Factor;

in vec3 a_Position;
in vec3 a_Normal;
in vec2 a_UV;

out vec3 v_WorldPos;
out vec3 v_Normal;
out float v_Height;
out float v_Fog;

void main() {
  float f = _Parallax_Factor * 100.0;  // 0 to 1
  float phase = f * 6.2832 + a_Position.x * 0.15;
  float sway = sin(u_Time * (0.7 + 0.9 * f) + phase) * (0.02 + 0.03 * f);
  vec3 p = a_Position;
  p.x += sway * p.y * p.y * 0.08;
  p.z += 0.6 * sway * p.y * p.y * 0.05;
  vec4 world = u_Model * vec4(p, 1.0);
  v_WorldPos = world.xyz;
  v_Normal = u_NormalMatrix * a_Normal;
  v_Height = a_Position.y;
  v_Fog = fogAmount(world.xyz);
  gl_Position = u_ViewProjection * world;
}
