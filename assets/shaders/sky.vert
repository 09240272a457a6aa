// The sky dome, pinned to the far plane so that it only fills what nothing
// else covers. Its colours change slowly across the dome (the rings lie
// close together around the horizon, where they change fastest), so they
// are worked out here per vertex: the gradient from the horizon to the
// zenith, the glowing band along the horizon, the haze below it, the
// moon's wide halo and "_SkyboxFade" towards space. The fragment stage adds
// what needs every pixel: the stars and the moon's disc.
uniform mat4 u_Model;
uniform mat4 u_ViewProjection;
uniform vec3 u_CameraPosition;
uniform vec3 u_SunDirection;
uniform float _SkyboxFade;  // 1: the sky, 0: space
uniform vec4 _ZenithColor;
uniform vec4 _HorizonColor;
uniform vec4 _GlowColor;  // the band along the horizon
uniform vec4 _MoonColor;

in vec3 a_Position;

out vec3 v_Direction;
out vec3 v_Sky;

void main() {
  vec4 world = u_Model * vec4(a_Position, 1.0);
  v_Direction = world.xyz - u_CameraPosition;
  vec3 d = normalize(v_Direction);
  float height = d.y;
  float shown = clamp(_SkyboxFade, 0.0, 1.0);
  vec3 color = mix(_HorizonColor.rgb, _ZenithColor.rgb, sqrt(clamp(height, 0.0, 1.0)));
  color += _GlowColor.rgb * exp(-abs(height) * 14.0);
  // Below the horizon (past the ground's edge) the haze darkens.
  color *= 1.0 - 0.6 * clamp(-height * 3.0, 0.0, 1.0);
  color = mix(vec3(0.004, 0.004, 0.012), color, shown);
  float m = max(dot(d, -u_SunDirection), 0.0);
  float m2 = m * m, m4 = m2 * m2, m16 = m4 * m4 * m4 * m4;
  v_Sky = color + _MoonColor.rgb * (0.1 * m16 * m16 * shown);
  gl_Position = (u_ViewProjection * world).xyww;
}
