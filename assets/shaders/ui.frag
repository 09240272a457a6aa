// Glyphs take their coverage from the font atlas; rectangles from a signed
// distance to their rounded outline, so corners and borders stay smooth at
// any size. Output is premultiplied alpha.
uniform sampler2D u_Atlas;
in vec2 v_UV;
flat in vec4 v_Color;
in vec2 v_Offset;
flat in vec2 v_Half;
flat in vec4 v_Shape;
flat in vec4 v_BorderColor;
out vec4 fragColor;

// Distance in pixels from p to a rounded box of half size h, radius r.
float roundedBoxDistance(vec2 p, vec2 h, float r) {
  vec2 q = abs(p) - h + vec2(r);
  return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}

void main() {
  vec4 color;
  if (v_Shape.z > 0.5) {
    color = v_Color;
    color.a *= texture(u_Atlas, v_UV).r;
  } else {
    float radius = min(v_Shape.x, min(v_Half.x, v_Half.y));
    float d = roundedBoxDistance(v_Offset, v_Half, radius);
    float inside = clamp(0.5 - d, 0.0, 1.0);
    float fill = clamp(0.5 - (d + v_Shape.y), 0.0, 1.0);
    color = v_Shape.y > 0.0 ? mix(v_BorderColor, v_Color, fill) : v_Color;
    color.a *= inside;
  }
  fragColor = vec4(color.rgb * color.a, color.a);
}
