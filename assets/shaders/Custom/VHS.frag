// "Custom/VHS", the first half of the tape look: the colour signal of a tape
// is blurrier than its brightness, so red and blue bleed sideways off the
// edges, with soft scan lines and a faint grain over it. The picture's
// shapes stay where they are, so every label stays readable.
uniform sampler2D _MainTex;
uniform vec4 _MainTex_TexelSize;  // 1/width, 1/height, width, height
uniform float u_Time;
in vec2 v_UV;
out vec4 fragColor;

float hash(vec2 p) {
  return fract(sin(dot(p, vec2(12.9898, 78.233))) * 43758.5453);
}

void main() {
  // A fixed fraction of the width (2 pixels at 1280), the same look on
  // every screen.
  float bleed = 0.0016;
  vec3 centre = texture(_MainTex, v_UV).rgb;
  float red = texture(_MainTex, vec2(v_UV.x + bleed, v_UV.y)).r;
  float blue = texture(_MainTex, vec2(v_UV.x - bleed, v_UV.y)).b;
  vec3 color = vec3(mix(centre.r, red, 0.7), centre.g, mix(centre.b, blue, 0.7));

  // Scan lines: about 360 across the picture whatever its resolution,
  // dark only by a little.
  float lines = _MainTex_TexelSize.w < 540.0 ? _MainTex_TexelSize.w * 0.5 : 360.0;
  float scan = 0.5 + 0.5 * cos(v_UV.y * lines * 6.2831853);
  color *= 1.0 - 0.09 * scan;

  float grain = hash(floor(v_UV * _MainTex_TexelSize.zw) + vec2(fract(u_Time * 7.0) * 91.0, 0.0));
  color += (grain - 0.5) * 0.035;
  fragColor = vec4(clamp(color, 0.0, 1.0), 1.0);
}
