// A UI that stands still, laid from its cache: one rectangle given in
// screen pixels (left, top, right, bottom; top-left origin), made from the
// vertex index alone (a strip of four), so it needs no buffer.
uniform vec2 u_ScreenSize;
uniform vec4 u_Rect;
void main() {
  vec2 corner = vec2(float(gl_VertexID & 1), float(gl_VertexID >> 1));
  vec2 pixel = mix(u_Rect.xy, u_Rect.zw, corner);
  vec2 ndc = pixel / u_ScreenSize * 2.0 - 1.0;
  gl_Position = vec4(ndc.x, -ndc.y, 0.0, 1.0);
}
