// A glow sprite that always faces the camera: the quad's corners are laid
// out along the camera's right and up axes around the object's origin,
// as wide as the object's x scale and as tall as its y scale.
#include "fog.glsl"

uniform mat4 u_Model;
uniform mat4 u_View;
uniform mat4 u_ViewProjection;

in vec3 a_Position;
in vec2 a_UV;

out vec3 v_WorldPos;
out vec2 v_UV;
out float v_Fog;

void main() {
  vec3 centre = (u_Model * vec4(0.0, 0.0, 0.0, 1.0)).xyz;
  vec2 scale = vec2(length(u_Model[0].xyz), length(u_Model[1].xyz));
  vec3 right = vec3(u_View[0][0], u_View[1][0], u_View[2][0]);
  vec3 up = vec3(u_View[0][1], u_View[1][1], u_View[2][1]);
  vec3 world = centre + right * (a_Position.x * scale.x) + up * (a_Position.y * scale.y);
  v_WorldPos = world;
  v_UV = a_UV;
  v_Fog = fogAmount(centre);
  gl_Position = u_ViewProjection * vec4(world, 1.0);
}
