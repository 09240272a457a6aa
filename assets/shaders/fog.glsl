// Distance fog, worked out per vertex: the fragment stages blend with the
// interpolated amount, which saves an exponential on every pixel.
uniform vec3 u_CameraPosition;
uniform float u_FogDensity;

// Exponential-squared: the share of fog between the camera and worldPos.
float fogAmount(vec3 worldPos) {
  float d = distance(worldPos, u_CameraPosition) * u_FogDensity;
  return 1.0 - exp(-d * d);
}
