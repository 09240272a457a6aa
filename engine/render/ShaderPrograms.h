// Which two stages a shader name is built from, the same for the renderer
// and for the tools that check our shaders. A material's shader "name" is
// name.frag with name.vert, or standard.vert where it has none; a
// full-screen blit shader ("Custom/VHS") is name.frag with name.vert, or
// the built-in full-screen triangle. The fallback drawn in place of a
// material shader that does not build is built in too.
// Depends on ShaderSource.
#pragma once

#include "engine/render/ShaderSource.h"

#include <filesystem>
#include <optional>
#include <string>

namespace engine {

enum class ShaderUse { Material, Blit };

struct ProgramSources {
  ShaderSource vertex;
  ShaderSource fragment;
};

// Both stages of shader `name` from `folder`, includes expanded; fails with
// one line in *error when a file or an include cannot be read.
std::optional<ProgramSources> loadProgramSources(const std::filesystem::path& folder, const std::string& name,
                                                 ShaderUse use, GlslDialect dialect, std::string* error);

// The plain shader drawn in place of a material shader that does not build.
ProgramSources fallbackProgramSources(GlslDialect dialect);

}  // namespace engine
