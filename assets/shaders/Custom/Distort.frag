// "Custom/Distort", the second half of the tape look: a slow tracking wobble
// that bends the picture sideways by a pixel or two, a thin band of tape
// noise rolling up the screen now and then, and a soft vignette. Small on
// purpose: the road, the cubes and the text must read at full speed.
// Cheap on purpose (a software GL draws it on the CPU every frame): one
// texture read; waves without sin; the head-switching edge and the noise
// band only where they show.
uniform sampler2D _MainTex;
uniform vec4 _MainTex_TexelSize;  // 1/width, 1/height, width, height
uniform float u_Time;
in vec2 v_UV;
out vec4 fragColor;

float hash(vec2 p) {
  vec3 p3 = fract(vec3(p.xyx) * 0.1031);
  p3 += dot(p3, p3.yzx + 33.33);
  return fract((p3.x + p3.y) * p3.z);
}

// A smooth wave of period 1 between -1 and 1, close to a sine.
float wave(float x) {
  float t = fract(x) * 2.0 - 1.0;
  return 4.0 * t * (1.0 - abs(t));
}

void main() {
  vec2 uv = v_UV;
  // Tracking: the lines sway together, a little more near the bottom edge
  // where a tape's head switching shows.
  uv.x += wave(uv.y * 1.43 + u_Time * 0.27) * 0.0007 + wave(uv.y * 4.93 - u_Time * 0.49) * 0.0004;
  if (uv.y < 0.05) {
    float bottom = smoothstep(0.05, 0.0, uv.y);
    uv.x += bottom * 0.006 * wave(u_Time * 3.2 + uv.y * 31.8);
  }

  // A band of noise rolls up the picture, about one pass every 7 seconds.
  float bandCentre = fract(u_Time / 7.0) * 1.3 - 0.15;
  float band = 0.0;
  float speck = 0.5;
  if (abs(uv.y - bandCentre) < 0.025) {
    band = smoothstep(0.025, 0.0, abs(uv.y - bandCentre));
    float bandLine = floor(uv.y * _MainTex_TexelSize.w);
    uv.x += band * (hash(vec2(bandLine, floor(u_Time * 30.0))) - 0.5) * 0.008;
    speck = hash(floor(gl_FragCoord.xy * 0.5) + vec2(floor(u_Time * 24.0), 3.0));
  }

  vec3 color = texture(_MainTex, clamp(uv, vec2(0.0), vec2(1.0))).rgb;
  color += band * (speck - 0.5) * 0.18;

  // Vignette: the corners darken by a fifth, the middle not at all.
  vec2 fromCentre = (v_UV - 0.5) * vec2(1.0, 0.9);
  float vignette = 1.0 - 0.2 * smoothstep(0.09, 0.5625, dot(fromCentre, fromCentre));
  fragColor = vec4(clamp(color * vignette, 0.0, 1.0), 1.0);
}
