// The window and renderer the GL benchmarks draw with: no vsync, so frames
// run back to back, and the source tree's shaders. On a failure one line
// naming the benchmark, and no renderer.
#pragma once

#include "engine/platform/sdl/SdlWindow.h"
#include "engine/render/gl/GlRenderer.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

struct GlBenchWindow {
  std::unique_ptr<engine::SdlWindow> window;
  std::unique_ptr<engine::GlRenderer> renderer;
  explicit operator bool() const { return window && renderer; }
};

inline GlBenchWindow openGlBenchWindow(const char* bench, int width, int height) {
  GlBenchWindow out;
  std::string error;
  engine::WindowSettings windowSettings;
  windowSettings.vsync = false;
  windowSettings.width = width;
  windowSettings.height = height;
  out.window = engine::SdlWindow::create(windowSettings, &error);
  if (out.window) {
    engine::GlRendererSettings rendererSettings;
    rendererSettings.glFunction = engine::SdlWindow::glFunction;
    out.renderer = engine::GlRenderer::create(std::filesystem::path(NEON_SOURCE_DIR) / "assets" / "shaders",
                                              &error, rendererSettings);
  }
  if (!out) std::fprintf(stderr, "%s: %s\n", bench, error.c_str());
  return out;
}
