// The trees: dark bodies under the scene's light, a neon rim that
// shimmers up and down the tree in each clump's own rhythm
// ("_Parallax_Factor"), gone behind a glowing edge where the terrain has
// dissolved. Near the car and near the camera they thin out to a fine
// dither, so no tree ever hides the car or the road around it, nor fills
// the view as a dark wall.
#include "common.glsl"

uniform vec4 u_Color;
uniform float u_Time;
uniform vec4 _RimColor;           // rgb, a: strength
uniform float _Parallax_Factor;   // 0 to 0.01
uniform vec4 _TerrainDissolve;    // xyz centre, w radius
uniform vec4 _CharacterPosition;  // the car

in vec3 v_WorldPos;
in vec3 v_Normal;
in float v_Height;
in float v_Fog;
out vec4 fragColor;

void main() {
  vec4 edge = dissolveEdge(distance(v_WorldPos.xz, _TerrainDissolve.xz), _TerrainDissolve.w, 1.0);
  // A fine dither between 14 m and 8 m from the car: interleaved gradient
  // noise spreads the thresholds evenly over every pixel's neighbours, so
  // the fade reads as a smooth see-through rather than a grid of holes.
  float threshold = fract(52.9829189 * fract(dot(gl_FragCoord.xy, vec2(0.06711056, 0.00583715))));
  threshold = clamp(threshold, 0.02, 0.98);
  float nearCar = clamp((distance(v_WorldPos.xz, _CharacterPosition.xz) - 8.0) / 6.0, 0.0, 1.0);
  float nearEye = clamp((distance(v_WorldPos, u_CameraPosition) - 20.0) / 30.0, 0.0, 1.0);
  if (min(nearCar, nearEye) < threshold) discard;

  vec3 n = normalize(v_Normal);
  vec3 toEye = normalize(u_CameraPosition - v_WorldPos);
  float rim = 1.0 - max(dot(n, toEye), 0.0);
  float f = _Parallax_Factor * 100.0;
  float shimmer = 0.5 + 0.5 * sin(v_Height * 0.45 - u_Time * (1.2 + 1.6 * f) + f * 6.2832);
  // The upper part, the only part seen above the road, carries the light.
  float crown = smoothstep(10.0, 20.0, v_Height);
  vec3 glow = _RimColor.rgb * (_RimColor.a * (rim * rim * (0.5 + 0.8 * shimmer) + 0.18 * crown * shimmer));
  vec3 color = u_Color.rgb * sunLight(n);
  fragColor = vec4(litAndGlowInFog(color * (1.0 - edge.a), glow * (1.0 - edge.a) + edge.rgb, v_Fog), 1.0);
}
