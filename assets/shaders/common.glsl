// Shared by the lit fragment shaders: the scene's light and the fog colour.
// The renderer sets these uniforms once per frame on every program; the fog
// amount comes from the vertex stage (fog.glsl).
uniform vec3 u_CameraPosition;
uniform vec3 u_SunDirection;  // the way the sunlight travels
// The rotation of the scene's chosen light (GetGlobalMatrix): its forward
// axis is the way the light travels. All zero until the light publishes;
// then the sun's own direction stands in.
uniform mat4 _LightMatrix;
uniform vec3 u_SunColor;
uniform vec3 u_AmbientColor;
uniform vec3 u_FogColor;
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

// A lit colour and a glow behind the same fog.
vec3 litAndGlowInFog(vec3 lit, vec3 glow, float fog) {
  return mix(lit, u_FogColor, fog) + glow * (1.0 - 0.75 * fog);
}
