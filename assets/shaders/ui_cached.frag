// The cache holds the UI drawn once, premultiplied, at the window's size
// and orientation, so each pixel reads its own texel: no varyings, no
// filtering, one fetch.
uniform sampler2D u_Ui;
out vec4 fragColor;
void main() {
  fragColor = texelFetch(u_Ui, ivec2(gl_FragCoord.xy), 0);
}
