// How a mesh looks: which shader (a pair of files in assets/shaders), its
// colours, how it blends and the extra named values its shader reads.
// Plain data: the game fills it, the renderer reads it. Depends on glm.
#pragma once

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

enum class BlendMode {
  Opaque,    // writes depth, drawn first
  Alpha,     // colour.a * opacity over what is behind
  Additive,  // adds its light to what is behind: neon glow, trails, halos
};

struct Material {
  // assets/shaders/<shader>.vert and .frag.
  std::string shader = "lit";
  glm::vec4 color{1.0f};
  glm::vec3 emission{0.0f};  // light of its own, added after lighting
  float opacity = 1.0f;
  BlendMode blend = BlendMode::Opaque;
  // Drawn after the opaque objects without writing depth, so that it only
  // shades the pixels nothing else covered (the sky).
  bool background = false;
  bool doubleSided = false;
  // Among the opaque materials, lower orders draw first. Large surfaces that
  // hide little (ground, distant scenery) go last, so that the depth test
  // spares shading what nearer things already cover.
  int order = 0;
  // A variant of `shader` cut by a radial mask: the global 4-vector named
  // `maskGlobal` (xyz centre, w radius, measured across x and z). The
  // renderer draws it only while the mask's circle, shrunk by `maskMargin`
  // (how far inside the radius the variant still shows the mask's edge),
  // does not hold the whole mesh, so that the plain shader spares every
  // pixel the mask's work the rest of the time. Empty: `shader` always.
  std::string maskedShader;
  std::string maskGlobal;
  float maskMargin = 0.0f;
  // Whether the mesh's shaders show nothing beyond the mask's circle and
  // its edge, which reaches at most the radius again past it (all of it
  // with the circle closed): while that misses the whole mesh (grown by
  // `maskMargin`), its draw is left out of the frame rather than every
  // pixel shaded and thrown away (a level dissolved between levels).
  // Needs `maskGlobal`; `maskedShader` may be empty.
  bool hiddenPastMask = false;

  // How far the vertex stage may move a vertex from where the mesh has it
  // (a sway), in world units: the renderer leaves out a mesh whose bounds,
  // grown by this, lie outside the view.
  float boundsMargin = 0.0f;

  // Shaders the game may switch this material to while it runs (a dissolve
  // variant): a frame drawn unseen (Renderer::renderUnseen) draws with them
  // too, so that the switch brings up no new program.
  std::vector<std::string> alternateShaders;

  std::vector<std::pair<std::string, float>> floats;
  std::vector<std::pair<std::string, glm::vec4>> vectors;

  bool transparent() const { return blend != BlendMode::Opaque; }

  void setFloat(std::string_view name, float value) { set(floats, name, value); }
  void setVector(std::string_view name, const glm::vec4& value) { set(vectors, name, value); }

 private:
  template <class T>
  static void set(std::vector<std::pair<std::string, T>>& list, std::string_view name, T value) {
    for (auto& entry : list) {
      if (entry.first == name) {
        entry.second = value;
        return;
      }
    }
    list.emplace_back(std::string(name), value);
  }
};

}  // namespace engine
