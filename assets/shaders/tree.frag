// The trees: dark bodies under the scene's light, a neon rim that
// shimmers up and down the tree in each clump's own rhythm
// ("_Parallax_Factor"). Near the car and near the camera they thin out to
// a fine dither, so no tree ever hides the car or the road around it, nor
// fills the view as a dark wall. The light, the rim and the thinning come
// from the vertex stage (tree.vert). The tree_dissolve variant is gone
// behind a glowing edge where the terrain has dissolved; the renderer
// picks it only while the mask can cut the tree (Material::maskedShader).
#include "common.glsl"

uniform float u_Time;
uniform float _Parallax_Factor;  // 0 to 0.01
#ifdef DISSOLVE
uniform vec4 _TerrainDissolve;  // xyz centre, w radius
in vec2 v_Ground;
#endif

in vec3 v_Surface;
in vec3 v_RimGlow;
in float v_Rim;
in float v_Shown;
in float v_Height;
in float v_Fog;
out vec4 fragColor;

void main() {
  // A fine dither: interleaved gradient noise spreads the thresholds evenly
  // over every pixel's neighbours, so the fade reads as a smooth see-through
  // rather than a grid of holes.
  float threshold = fract(52.9829189 * fract(dot(gl_FragCoord.xy, vec2(0.06711056, 0.00583715))));
  if (v_Shown < clamp(threshold, 0.02, 0.98)) discard;

  float f = _Parallax_Factor * 100.0;
  float shimmer = 0.5 + 0.5 * sin(v_Height * 0.45 - u_Time * (1.2 + 1.6 * f) + f * 6.2832);
  // The upper part, the only part seen above the road, carries the light.
  float crown = smoothstep(10.0, 20.0, v_Height);
  vec3 glow = v_RimGlow * (v_Rim * v_Rim * (0.5 + 0.8 * shimmer) + 0.18 * crown * shimmer);
#ifdef DISSOLVE
  vec4 edge = dissolveEdge(distance(v_Ground, _TerrainDissolve.xz), _TerrainDissolve.w, 1.0);
  fragColor = vec4(dissolvedInFog(v_Surface, glow, edge, v_Fog), 1.0);
#else
  fragColor = vec4(v_Surface + glow, 1.0);
#endif
}
