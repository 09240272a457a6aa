// Desktop GLSL turns the int into a float; GLSL ES 3.00 does not.
out vec4 fragColor;

void main() {
  float level = 1;
  fragColor = vec4(level);
}
