// A glowing particle: a white-hot core inside its colour, soft to the
// edge of its quad, added over what is behind it. The colour's alpha fades
// it over its life.
#include "common.glsl"

in vec4 v_Color;
in vec2 v_UV;
in float v_Fog;
out vec4 fragColor;

void main() {
  float r2 = dot(v_UV, v_UV);
  float glow = max(1.0 - r2, 0.0);
  glow *= glow;
  vec3 color = v_Color.rgb * 1.5 + vec3(smoothstep(0.6, 1.0, glow)) * 0.4;
  fragColor = vec4(glowThroughFog(color, v_Fog), v_Color.a * glow);
}
