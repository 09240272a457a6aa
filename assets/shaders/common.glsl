// Shared by the lit fragment shaders: the scene's light and the fog colour.
// The renderer sets these uniforms once per frame on every program; the fog
// amount comes from the vertex stage (fog.glsl).
uniform vec3 u_CameraPosition;
uniform vec3 u_FogColor;
#include "light.glsl"
// Light of its own carries further through the fog than lit surfaces do.
vec3 glowThroughFog(vec3 glow, float fog) {
  return glow * (1.0 - 0.75 * fog);
}

// The look's accent colour, drawn where a dissolve mask cuts a surface.
uniform vec4 _DissolveEdgeColor;  // rgb, a: strength

// Where a dissolve mask cuts a surface there is no hard line: past the
// radius a thin band still burns in the accent colour, white-hot, with a
// soft glow inside it; beyond the band the surface is gone. `dist` is the
// distance from the mask's centre, `radius` its radius, `minWidth` the
// band's width in world units. The band is never thinner than two pixels
// and never wider than the radius, so a closed mask (radius 0) hides it
// all. Discards what lies past the band; rgb is light to add, a the share
// of the surface the band covers.
vec4 dissolveEdge(float dist, float radius, float minWidth) {
  float pixel = fwidth(dist);
  float band = min(max(minWidth, 2.0 * pixel), radius);
  float past = dist - radius;
  if (past >= band) discard;
  float cover = smoothstep(-pixel, pixel, past);
  float inside = max(1.0 + past / (8.0 * band + 0.0001), 0.0);
  vec3 accent = _DissolveEdgeColor.rgb * _DissolveEdgeColor.a;
  vec3 rim = accent * 2.2 + vec3(0.3);
  return vec4(rim * cover + accent * (0.9 * inside * inside * (1.0 - cover)), cover);
}

// How much of a glow still shows at `dist` from a dissolve mask's centre:
// light has no edge to burn, so it fades out just inside the radius.
float dissolveFade(float dist, float radius) {
  return 1.0 - smoothstep(radius - 0.6, radius, dist);
}

// Where a dissolve mask cuts a surface whose vertex stage put it behind
// the fog already (fog.glsl: `surface` from litInFog, `glow` its glow that
// gets through): as litAndGlowInFog of the surface's own light and glow
// under the edge's cover, with the edge's light added.
vec3 dissolvedInFog(vec3 surface, vec3 glow, vec4 edge, float fog) {
  return mix(surface, u_FogColor * fog, edge.a) + glow * (1.0 - edge.a) + edge.rgb * (1.0 - 0.75 * fog);
}

// A lit colour and a glow behind the same fog.
vec3 litAndGlowInFog(vec3 lit, vec3 glow, float fog) {
  return mix(lit, u_FogColor, fog) + glow * (1.0 - 0.75 * fog);
}
