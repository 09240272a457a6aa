// "Custom/VHS", the first half of the tape look: the picture as a tape
// holds it. Each of its lines is two of the screen's rows and each texel
// along a line two of its columns (the renderer draws the world at the
// tape's size, one pixel a texel), and the lines sway
// sideways together by a pixel or so (the tracking wobble); the colour
// signal is blurrier and later than the brightness, so colours smear to the
// right off the edges while the brightness stays sharp; a faint grain, a
// thin band of tape noise rolling up the picture that tears its lines
// sideways by a few pixels, the bottom lines torn a little too, and a soft
// vignette. Shapes stay where they are, so everything stays readable.
// "Custom/Distort" then plays it back onto the screen's rows.
// Cheap on purpose (a software GL draws it on the CPU every frame): three
// texture reads (the line, the colour's, a small noise tile) at places
// the vertex stage gave, a few multiply-adds, no branch, no trigonometry;
// the target clamps the colour.
precision mediump float;
uniform mediump sampler2D _MainTex;
uniform mediump sampler2D _NoiseTex;  // 64x64 tiling white noise, the renderer's
in highp vec2 v_UV;
in highp vec2 v_Before;
in highp float v_Wave;
in mediump float v_Band;
in mediump float v_Bottom;
in mediump vec2 v_FromCentre;
in highp vec2 v_NoiseUV;
out vec4 fragColor;

void main() {
  float noise = texture(_NoiseTex, v_NoiseUV).r - 0.5;
  // A smooth wave of period 1 between -1 and 1, close to a sine; inside
  // the noise band and along the bottom edge the line also tears.
  float t = fract(v_Wave) * 2.0 - 1.0;
  float band = max(1.0 - abs(v_Band), 0.0);
  highp vec2 tear = vec2(0.0032 * t * (1.0 - abs(t)) + (band + max(v_Bottom, 0.0)) * noise * 0.008, 0.0);
  vec3 centre = texture(_MainTex, v_UV + tear).rgb;
  vec3 before = texture(_MainTex, v_Before + tear).rgb;
  // Brightness from this line, colour (what is left after the brightness)
  // mostly from a little to its left.
  vec3 towardsBefore = before - centre;
  vec3 color = centre + 0.65 * (towardsBefore - dot(towardsBefore, vec3(0.299, 0.587, 0.114)));
  // Vignette: the corners a fifth darker, the middle third untouched.
  float vignette = 1.0 - 0.55 * max(dot(v_FromCentre, v_FromCentre) - 0.09, 0.0);
  // Grain everywhere, faint; much more of it in the band.
  fragColor = vec4(color * vignette + noise * (0.035 + 0.3 * band), 1.0);
}
