// The night sky: deep blue overhead, purple towards the horizon with a
// glowing band along it, the moon opposite the way its light travels, and
// stars. "_SkyboxFade" takes it away between levels: at 0 only space is
// left, black with more and brighter stars. The colours come from the
// vertex stage (sky.vert); here the stars and the moon's disc.
uniform vec3 u_SunDirection;
uniform float _SkyboxFade;   // 1: the sky, 0: space
uniform vec4 _MoonColor;
uniform float _StarDensity;  // share of sky cells holding a star

in vec3 v_Direction;
in vec3 v_Sky;
out vec4 fragColor;

float hash(vec2 p) {
  vec3 q = fract(vec3(p.xyx) * 0.1031);
  q += dot(q, q.yzx + 33.33);
  return fract((q.x + q.y) * q.z);
}

void main() {
  vec3 d = normalize(v_Direction);
  float height = d.y;
  float shown = clamp(_SkyboxFade, 0.0, 1.0);
  vec3 color = v_Sky;
  float starDensity = mix(max(_StarDensity, 0.04) * 2.0, _StarDensity, shown);

  if (height > 0.03) {
    // Stars on a grid over the sky dome seen from below: cells grow towards
    // the horizon, where the sky is seen edge-on.
    vec2 sky = d.xz / (height + 0.35) * 160.0;
    vec2 cell = floor(sky);
    float h = hash(cell);
    if (h > 1.0 - starDensity) {
      vec2 offset = sky - cell - 0.5;
      float star = max(1.0 - dot(offset, offset) * 9.0, 0.0);
      color += vec3(0.85, 0.9, 1.0) * (star * star * min(height * 6.0, 1.0) * fract(h * 37.0));
    }
  }

  float m = dot(d, -u_SunDirection);
  // The disc's edge is a fraction of a pixel wide: a linear ramp is as good.
  color += _MoonColor.rgb * (clamp((m - 0.99965) * 6666.7, 0.0, 1.0) * shown);
  fragColor = vec4(color, 1.0);
}
