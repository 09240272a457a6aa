#include "game/render/LookPresets.h"

#include "game/render/Palette.h"

#include <array>

namespace game {
namespace {

// In the order of kGroundLookNames and kSkyLookNames. Each group of levels
// pairs one ground with one sky (levels.json), and the two carry the same
// few colours: a cool night, a pink dusk, an amber ember glow, a green
// aurora.
const std::array<GroundLook, kGroundLookNames.size()> kGroundLooks{{
    {palette::kViolet, palette::kCyan, palette::kMagenta * 0.8f, palette::kMagenta, palette::kCyan},
    {{0.1f, 0.7f, 1.0f}, palette::kCyan, palette::kMagenta * 0.8f, {0.6f, 0.25f, 1.0f}, palette::kCyan},
    {{1.0f, 0.15f, 0.7f}, {1.0f, 0.3f, 0.8f}, {0.3f, 0.9f, 1.0f}, {1.0f, 0.45f, 0.3f}, {1.0f, 0.35f, 0.85f}},
    {{1.0f, 0.55f, 0.1f}, {1.0f, 0.42f, 0.06f}, {1.0f, 0.2f, 0.25f}, {1.0f, 0.2f, 0.1f}, {1.0f, 0.6f, 0.2f}},
    {{0.2f, 1.0f, 0.5f}, {0.25f, 1.0f, 0.6f}, {0.2f, 0.75f, 1.0f}, {0.1f, 0.9f, 0.8f}, {0.4f, 1.0f, 0.6f}},
}};

const std::array<SkyLook, kSkyLookNames.size()> kSkyLooks{{
    {palette::kZenith, palette::kHorizon, palette::kHorizonGlow, palette::kFog},
    {{0.005f, 0.015f, 0.09f}, {0.16f, 0.06f, 0.32f}, {0.3f, 0.08f, 0.35f}, {0.11f, 0.05f, 0.2f}},
    {{0.04f, 0.01f, 0.1f}, {0.4f, 0.08f, 0.3f}, {0.6f, 0.15f, 0.3f}, {0.22f, 0.05f, 0.18f}},
    {{0.05f, 0.01f, 0.03f}, {0.45f, 0.14f, 0.06f}, {0.7f, 0.25f, 0.05f}, {0.24f, 0.08f, 0.05f}},
    {{0.0f, 0.03f, 0.07f}, {0.04f, 0.3f, 0.25f}, {0.1f, 0.5f, 0.35f}, {0.03f, 0.14f, 0.13f}},
}};

const GroundLook& findGround(const std::string& name) {
  const std::size_t i = lookIndex(kGroundLookNames, name);
  return kGroundLooks[i < kGroundLooks.size() ? i : kFallbackLook];
}

const SkyLook& findSky(const std::string& name) {
  const std::size_t i = lookIndex(kSkyLookNames, name);
  return kSkyLooks[i < kSkyLooks.size() ? i : kFallbackLook];
}

}  // namespace

GroundLook groundLook(const std::string& name) {
  return findGround(name);
}

engine::Material groundMaterial(const std::string& name) {
  engine::Material ground;
  ground.shader = "ground";
  ground.color = palette::opaque(palette::kGround);
  ground.setVector("_GridColor", {findGround(name).grid, 0.5f});
  ground.setFloat("_GridSpacing", 12.0f);
  // Its dissolve variant (LookFollower) shows nothing past the terrain's
  // mask: left out while the mask is closed over it.
  ground.maskGlobal = "_TerrainDissolve";
  ground.hiddenPastMask = true;
  // Drawn after everything nearer, so the depth test spares most of it.
  ground.order = 20;
  return ground;
}

SkyLook skyLook(const std::string& name) {
  return findSky(name);
}

engine::Material skyMaterial(const std::string& name) {
  const SkyLook& look = findSky(name);
  engine::Material sky;
  sky.shader = "sky";
  sky.background = true;
  // Seen from inside whichever way its mesh is wound.
  sky.doubleSided = true;
  sky.setVector("_ZenithColor", palette::opaque(look.zenith));
  sky.setVector("_HorizonColor", palette::opaque(look.horizon));
  sky.setVector("_GlowColor", palette::opaque(look.horizonGlow));
  sky.setVector("_MoonColor", palette::opaque({0.9f, 0.92f, 1.0f}));
  sky.setFloat("_StarDensity", 0.035f);
  return sky;
}

}  // namespace game
