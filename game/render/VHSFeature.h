// The VHS screen effect: a render feature that adds its one full-screen pass
// (VHSPass) to the frame of every game camera while `isEnabled` is set. The
// music manager sets the switch from the player's setting "vhs"; the pass
// draws the camera's picture through "Custom/VHS" into a temporary target
// and back through "Custom/Distort", after the transparent objects and
// before the screens. Depends on the engine's render pipeline pieces only.
#pragma once

#include "engine/render/RenderPipeline.h"

namespace game {

// The shaders the pass draws with, found by name among the loaded shaders
// (tools/check_shaders checks them as full-screen shaders).
inline constexpr const char* kVHSShaders[] = {"Custom/VHS", "Custom/Distort"};

class VHSPass : public engine::RenderPass {
 public:
  VHSPass();

  engine::PassEvent event() const override { return renderPassEvent_; }
  const char* label() const override { return m_ProfilingSampler; }
  // The camera's colour becomes the source and final destination; the
  // materials are made the first time.
  void SetTarget(engine::TargetHandle source, engine::PassContext& context);
  // Each tape line is two of the picture's rows, and each texel along it
  // two of its columns.
  int rowsReadAsOne() const override;
  int columnsReadAsOne() const override;
  void configure(const engine::CameraInfo& camera, engine::PassContext& context) override;
  void execute(const engine::CameraInfo& camera, engine::PassContext& context) override;

  const engine::BlitMaterial& material() const { return m_Material; }
  const engine::BlitMaterial& material2() const { return m_Material_2; }
  const engine::TemporaryTarget& temporaryTarget() const { return rtTemp; }

 private:
  const char* m_ProfilingSampler = "VHS";
  engine::PassEvent renderPassEvent_ = engine::PassEvent::AfterTransparents;
  bool materialsMade_ = false;
  engine::BlitMaterial m_Material;
  engine::BlitMaterial m_Material_2;
  engine::TargetHandle m_CameraColorTarget;
  engine::TemporaryTarget rtTemp;
};

class VHSFeature : public engine::RenderFeature {
 public:
  static inline bool isEnabled = true;

  void addPasses(const engine::CameraInfo& camera, engine::PassQueue& passes) override;
  void setupPasses(const engine::CameraInfo& camera, engine::PassContext& context) override;

  VHSPass& pass() { return m_RenderPass; }

 private:
  VHSPass m_RenderPass;
};

}  // namespace game
