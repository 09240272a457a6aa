// The sky sphere, pinned to the far plane so that it only fills what
// nothing else covers; the fragment stage colours it by view direction.
uniform mat4 u_Model;
uniform mat4 u_ViewProjection;
uniform vec3 u_CameraPosition;

in vec3 a_Position;

out vec3 v_Direction;

void main() {
  vec4 world = u_Model * vec4(a_Position, 1.0);
  v_Direction = world.xyz - u_CameraPosition;
  vec4 clip = u_ViewProjection * world;
  gl_Position = clip.xyww;
}
