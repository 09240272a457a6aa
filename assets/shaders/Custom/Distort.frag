// "Custom/Distort", the second half of the tape look: the tape played back
// onto the screen, each of its lines over two rows and each texel over two
// columns (sharp: the renderer reads a whole-number stretch texel for
// texel, so the wobble and the tears "Custom/VHS" bent into the lines stay
// as they are), under soft scan lines; the screens are drawn over it at
// the window's own resolution. Small on purpose: the road, the cubes and the text must read
// at full speed.
// Cheap on purpose (a software GL draws it on the CPU for every pixel of
// the screen): one texture read where the vertex stage says, one
// multiply-add and a multiply, no branch.
precision mediump float;
uniform mediump sampler2D _MainTex;
in highp vec2 v_UV;
in highp float v_Line;
out vec4 fragColor;

void main() {
  vec3 color = texture(_MainTex, v_UV).rgb;
  // Scan lines: the last row of each line a tenth darker.
  fragColor = vec4(color * (1.05 - 0.2 * fract(v_Line)), 1.0);
}
