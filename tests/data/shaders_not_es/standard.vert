// A vertex stage the ES compiler takes.
uniform mat4 u_ViewProjection;
in vec3 a_Position;
void main() {
  gl_Position = u_ViewProjection * vec4(a_Position, 1.0);
}
