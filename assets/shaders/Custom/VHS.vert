// The full-screen triangle of "Custom/VHS". Its target holds the tape's
// lines, half as many as the screen has rows, so each line is two of the
// screen's rows, and each texel along a line two of its columns. The
// picture it reads has a row per line (the renderer drew it so) or, with
// another pass that wants every row, two: then the line is the upper one;
// likewise a column per texel or two, read in one filtered fetch between
// them (their average). What varies smoothly over the screen is worked out
// per corner and interpolated (the triangle is flat, so exactly), and the
// fragment stage does little address arithmetic of its own.
uniform vec4 _MainTex_TexelSize;  // the source: 1/width, 1/height, width, height
uniform vec4 _TargetSize;         // the destination: width, height, 1/width, 1/height
uniform float u_Time;
out highp vec2 v_UV;         // the line's row in the picture
out highp vec2 v_Before;     // where the line's colour comes from
out highp float v_Wave;      // the tracking wobble's phase
out mediump float v_Band;    // distance from the rolling noise band
out mediump float v_Bottom;  // 1 at the bottom edge, 0 from 4% up
out mediump vec2 v_FromCentre;
out highp vec2 v_NoiseUV;

void main() {
  vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  // A line's middle is its row's middle, or lies between its two rows
  // (half a picture's row down to the upper one).
  v_UV = vec2(corner.x, corner.y - 0.5 * (_TargetSize.w - _MainTex_TexelSize.y));
  // The colour comes from a fixed fraction of the width to the left (3
  // pixels at 1280), the same look on every screen, at least a pixel.
  v_Before = v_UV - vec2(max(0.0025, _MainTex_TexelSize.x), 0.0);
  // Tracking: the lines sway together, slowly, about a pixel.
  v_Wave = corner.y * 1.43 + fract(u_Time * 0.27);
  // A band of noise rolls up the picture, one pass about every 7 seconds;
  // 1 at its middle, 0 a fortieth of the height away.
  float bandCentre = fract(u_Time / 7.0) * 1.3 - 0.15;
  v_Band = (corner.y - bandCentre) * 40.0;
  // The bottom edge, where a tape's head switching tears the lines.
  v_Bottom = 1.0 - corner.y * 25.0;
  // The vignette's distance, a little wider than tall.
  v_FromCentre = (corner - 0.5) * vec2(1.0, 0.9);
  // The 64-texel noise tile one to one over the target's texels, jumping
  // to a new place 24 times a second.
  vec2 jump = fract(floor(u_Time * 24.0) * vec2(0.6180339, 0.4142135));
  v_NoiseUV = corner * _TargetSize.xy / 64.0 + jump;
  gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
