// The UI overlay: quads given in screen pixels (top-left origin) become clip
// space; everything else passes through to the fragment stage, flat where
// it is the same over the whole quad, which a software driver then does not
// interpolate for every pixel.
uniform vec2 u_ScreenSize;
in vec2 a_Position;
in vec2 a_UV;
in vec4 a_Color;
in vec4 a_Box;          // xy: pixel offset from the rect's centre, zw: half size
in vec4 a_Shape;        // x: corner radius, y: border width, z: 1 for a glyph
in vec4 a_BorderColor;
out vec2 v_UV;
flat out vec4 v_Color;
out vec2 v_Offset;     // from the rect's centre, in pixels
flat out vec2 v_Half;  // the rect's half size
flat out vec4 v_Shape;
flat out vec4 v_BorderColor;
void main() {
  v_UV = a_UV;
  v_Color = a_Color;
  v_Offset = a_Box.xy;
  v_Half = a_Box.zw;
  v_Shape = a_Shape;
  v_BorderColor = a_BorderColor;
  vec2 ndc = a_Position / u_ScreenSize * 2.0 - 1.0;
  gl_Position = vec4(ndc.x, -ndc.y, 0.0, 1.0);
}
