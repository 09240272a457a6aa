// The scene's light, for either stage: the renderer sets these uniforms
// once per frame on every program that has them. Surfaces whose faces are
// flat, or whose light changes slowly across them, light their vertices
// and spare every pixel the work.
uniform vec3 u_SunDirection;  // the way the sunlight travels
// The rotation of the scene's chosen light (GetGlobalMatrix): its forward
// axis is the way the light travels. All zero until the light publishes;
// then the sun's own direction stands in.
uniform mat4 _LightMatrix;
uniform vec3 u_SunColor;
uniform vec3 u_AmbientColor;
// The nearest point lights; unused slots hold black lights. The count is 0
// for an object none of them reaches, which skips them all.
uniform int u_PointLightCount;
uniform vec4 u_PointLightPositions[4];  // xyz position, w range
uniform vec4 u_PointLightColors[4];

// The way the light travels, unit length.
vec3 lightTravel() {
  vec3 forward = _LightMatrix[2].xyz;
  return dot(forward, forward) > 0.5 ? normalize(forward) : u_SunDirection;
}

// Ambient and sunlight only, for surfaces no point light reaches.
vec3 sunLight(vec3 n) {
  return u_AmbientColor + u_SunColor * max(dot(n, -lightTravel()), 0.0);
}

vec3 sceneLight(vec3 normal, vec3 worldPos) {
  vec3 n = normalize(normal);
  vec3 light = sunLight(n);
  if (u_PointLightCount > 0) {
    // A fixed count, so that the compiler unrolls the loop.
    for (int i = 0; i < 4; ++i) {
      vec3 toLight = u_PointLightPositions[i].xyz - worldPos;
      float d2 = dot(toLight, toLight);
      float range = u_PointLightPositions[i].w;
      float reach = max(1.0 - d2 / (range * range), 0.0);
      // Half-wrapped so that a light just above a surface still pools on it.
      float facing = 0.35 + 0.65 * max(dot(n, toLight) * inversesqrt(max(d2, 0.0001)), 0.0);
      light += u_PointLightColors[i].rgb * (reach * reach * facing);
    }
  }
  return light;
}

