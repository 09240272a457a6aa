// A light trail: a white-hot core inside the trail's colour, soft across
// its width, fading with age (the vertex colour's alpha).
#include "common.glsl"

in vec4 v_Color;
in vec2 v_UV;
in float v_Fog;
out vec4 fragColor;

void main() {
  float core = 1.0 - abs(v_UV.y);
  float glow = core * core;
  vec3 color = v_Color.rgb * 1.6 + vec3(smoothstep(0.7, 1.0, core)) * 0.35;
  fragColor = vec4(glowThroughFog(color, v_Fog), v_Color.a * glow);
}
