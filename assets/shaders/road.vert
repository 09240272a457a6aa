// The road slab's vertex stage. Its faces are flat, so what stays the same
// across a face is worked out here once per vertex: the sunlight on it and
// the glow of the side walls; the fragment stage draws only the lines. The
// road_dissolve variant also hands on where each point lies for the
// terrain's dissolve mask.
#include "fog.glsl"
#include "light.glsl"

uniform mat4 u_Model;
uniform mat4 u_ViewProjection;
uniform mat3 u_NormalMatrix;
uniform vec4 u_Color;        // asphalt
uniform vec3 u_Emission;
uniform vec4 _RoadTilling;   // x: half-width of the road, y: its length / 10
uniform vec4 _RoadEdgeColor;  // the neon edge lines and walls (the look's)

in vec3 a_Position;
in vec3 a_Normal;
in vec2 a_UV;

#ifdef DISSOLVE
out vec3 v_Surface;  // the asphalt under the scene's light, behind the fog
out vec3 v_Glow;     // the face's own glow through the fog: the walls glow along their whole length
#else
out vec3 v_Surface;  // both of those added: one input less for every pixel
#endif
out float v_Lines;   // how much of the lines' glow gets through the fog; 0 off the top face
out float v_Across;  // metres from the centre line
out float v_Metres;  // metres along the road
out float v_Fog;
#ifdef DISSOLVE
out vec2 v_Ground;  // the point's x and z, for the mask
#endif

void main() {
  vec4 world = u_Model * vec4(a_Position, 1.0);
  vec3 n = u_NormalMatrix * a_Normal;
  v_Fog = fogAmount(world.xyz);
  float through = glowInFog(v_Fog);
  vec3 surface = litInFog(u_Color.rgb * sunLight(n), v_Fog);
  vec3 glow = (u_Emission + (abs(n.y) < 0.5 ? _RoadEdgeColor.rgb * 0.9 : vec3(0.0))) * through;
#ifdef DISSOLVE
  v_Surface = surface;
  v_Glow = glow;
#else
  v_Surface = surface + glow;
#endif
  v_Lines = n.y > 0.5 ? through : 0.0;
  v_Across = (a_UV.x - 0.5) * 2.0 * max(_RoadTilling.x, 1.0);
  v_Metres = a_UV.y * 10.0;
#ifdef DISSOLVE
  v_Ground = world.xz;
#endif
  gl_Position = u_ViewProjection * world;
}
