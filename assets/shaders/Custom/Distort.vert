// The full-screen triangle of "Custom/Distort", with the scan-line counter
// per corner, interpolated exactly.
uniform vec4 _TargetSize;  // the destination: width, height, 1/width, 1/height
out highp vec2 v_UV;
out highp float v_Line;

void main() {
  vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  v_UV = corner;
  // About 360 scan lines over the picture whatever its resolution: one
  // every two to four of the screen's rows.
  float period = max(2.0, floor(_TargetSize.y / 360.0 + 0.5));
  v_Line = corner.y * _TargetSize.y / period;
  gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
