// The soft light around something bright, added over what is behind it.
#include "common.glsl"

uniform vec3 u_Emission;
uniform float u_Opacity;

in vec2 v_UV;
in float v_Fog;
out vec4 fragColor;

void main() {
  vec2 p = v_UV * 2.0 - 1.0;
  float glow = max(1.0 - dot(p, p), 0.0);
  fragColor = vec4(glowThroughFog(u_Emission, v_Fog), glow * glow * glow * u_Opacity);
}
