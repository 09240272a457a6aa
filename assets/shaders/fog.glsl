// Distance fog, worked out per vertex: the fragment stages blend with the
// interpolated amount, which saves an exponential on every pixel.
uniform vec3 u_CameraPosition;
uniform float u_FogDensity;
uniform vec3 u_FogColor;

// Exponential-squared: the share of fog between the camera and worldPos.
float fogAmount(vec3 worldPos) {
  float d = distance(worldPos, u_CameraPosition) * u_FogDensity;
  return 1.0 - exp(-d * d);
}

// For a vertex stage that hands its fragments their colour already behind
// the fog: a lit colour, and the share of a glow that gets through (light
// of its own carries further than lit surfaces do). Both follow the fog
// amount linearly, so they interpolate as well as the amount itself.
vec3 litInFog(vec3 lit, float fog) {
  return mix(lit, u_FogColor, fog);
}
float glowInFog(float fog) {
  return 1.0 - 0.75 * fog;
}
