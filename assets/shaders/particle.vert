// Particles: camera-facing quads built on the CPU in world space every
// frame, one buffer for all the effects on show.
#include "fog.glsl"

uniform mat4 u_ViewProjection;

in vec3 a_Position;
in vec4 a_Color;
in vec2 a_UV;

out vec4 v_Color;
out vec2 v_UV;
out float v_Fog;

void main() {
  v_Color = a_Color;
  v_UV = a_UV;
  v_Fog = fogAmount(a_Position);
  gl_Position = u_ViewProjection * vec4(a_Position, 1.0);
}
