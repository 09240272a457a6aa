// "Custom/Distort", the second half of the tape look: a slow tracking wobble
// that bends the picture sideways by a pixel or two, a thin band of tape
// noise rolling up the screen now and then, and a soft vignette. Small on
// purpose: the road, the cubes and the text must read at full speed.
uniform sampler2D _MainTex;
uniform vec4 _MainTex_TexelSize;  // 1/width, 1/height, width, height
uniform float u_Time;
in vec2 v_UV;
out vec4 fragColor;

float hash(vec2 p) {
  return fract(sin(dot(p, vec2(12.9898, 78.233))) * 43758.5453);
}

void main() {
  vec2 uv = v_UV;
  // Tracking: the lines sway together, a little more near the bottom edge
  // where a tape's head switching shows.
  float sway = sin(uv.y * 9.0 + u_Time * 1.7) * 0.0007 + sin(uv.y * 31.0 - u_Time * 3.1) * 0.0004;
  float bottom = smoothstep(0.05, 0.0, uv.y);
  uv.x += sway + bottom * 0.006 * sin(u_Time * 20.0 + uv.y * 200.0);

  // A band of noise rolls up the picture, about one pass every 7 seconds.
  float bandCentre = fract(u_Time / 7.0) * 1.3 - 0.15;
  float band = smoothstep(0.025, 0.0, abs(uv.y - bandCentre));
  float bandLine = floor(uv.y * _MainTex_TexelSize.w);
  uv.x += band * (hash(vec2(bandLine, floor(u_Time * 30.0))) - 0.5) * 0.008;

  vec3 color = texture(_MainTex, clamp(uv, vec2(0.0), vec2(1.0))).rgb;
  float speck = hash(floor(v_UV * _MainTex_TexelSize.zw * 0.5) + vec2(floor(u_Time * 24.0), 3.0));
  color += band * (speck - 0.5) * 0.18;

  // Vignette: the corners darken by a fifth, the middle not at all.
  vec2 fromCentre = v_UV - 0.5;
  float vignette = 1.0 - 0.2 * smoothstep(0.3, 0.75, length(fromCentre * vec2(1.0, 0.9)));
  fragColor = vec4(clamp(color * vignette, 0.0, 1.0), 1.0);
}
