// "Custom/VHS", the first half of the tape look: the colour signal of a tape
// is blurrier and later than its brightness, so colours smear to the right
// off the edges while the brightness stays sharp, with soft scan lines and
// a faint grain over it. The picture's shapes stay where they are, so every
// label stays readable.
// Cheap on purpose (a software GL draws it on the CPU every frame): two
// texture reads, grain without a hash, scan lines from the pixel row.
uniform sampler2D _MainTex;
uniform vec4 _MainTex_TexelSize;  // 1/width, 1/height, width, height
uniform float u_Time;
in vec2 v_UV;
out vec4 fragColor;

// Fine grain in a few operations a pixel (interleaved gradient noise); a
// new offset each frame moves it.
float grainAt(vec2 pixel) {
  return fract(52.9829189 * fract(dot(pixel, vec2(0.06711056, 0.00583715))));
}

void main() {
  // A fixed fraction of the width (2 pixels at 1280), the same look on
  // every screen.
  float bleed = 0.0025;
  vec3 centre = texture(_MainTex, v_UV).rgb;
  vec3 before = texture(_MainTex, vec2(v_UV.x - bleed, v_UV.y)).rgb;
  // Brightness from this pixel, colour (what is left after the
  // brightness) mostly from the one to its left.
  const vec3 kLuma = vec3(0.299, 0.587, 0.114);
  float luma = dot(centre, kLuma);
  vec3 chroma = mix(centre, before, 0.65);
  vec3 color = chroma + (luma - dot(chroma, kLuma));

  // Scan lines: one dark pixel row in every two to four (about 360 lines
  // across the picture, whatever its resolution), dark only by a little.
  float period = max(2.0, floor(_MainTex_TexelSize.w / 360.0 + 0.5));
  float row = floor(gl_FragCoord.y);
  float scan = step(row - period * floor(row / period), 0.5);
  color *= 1.0 - 0.1 * scan;

  float grain = grainAt(gl_FragCoord.xy + floor(fract(u_Time * 7.0) * 91.0) * vec2(5.588238, 3.1));
  color += (grain - 0.5) * 0.035;
  fragColor = vec4(clamp(color, 0.0, 1.0), 1.0);
}
