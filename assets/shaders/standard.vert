// The vertex stage of every material without a .vert file of its own.
#include "fog.glsl"

uniform mat4 u_Model;
uniform mat4 u_ViewProjection;
uniform mat3 u_NormalMatrix;

in vec3 a_Position;
in vec3 a_Normal;
in vec2 a_UV;

out vec3 v_WorldPos;
out vec3 v_Normal;
out vec2 v_UV;
out float v_Fog;

void main() {
  vec4 world = u_Model * vec4(a_Position, 1.0);
  v_WorldPos = world.xyz;
  v_Normal = u_NormalMatrix * a_Normal;
  v_UV = a_UV;
  v_Fog = fogAmount(world.xyz);
  gl_Position = u_ViewProjection * world;
}
