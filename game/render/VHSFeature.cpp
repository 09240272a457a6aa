#include "game/render/VHSFeature.h"

namespace game {

using engine::CameraKind;

VHSPass::VHSPass() {
  rtTemp.name = "_TemporaryColorTexture";
}

void VHSPass::SetTarget(engine::TargetHandle source, engine::PassContext& context) {
  m_CameraColorTarget = source;
  if (materialsMade_) return;
  // Looked up once: a shader that is missing stays missing, told once.
  materialsMade_ = true;
  m_Material.shader = context.findShader(kVHSShaders[0]);
  m_Material_2.shader = context.findShader(kVHSShaders[1]);
}

void VHSPass::configure(const engine::CameraInfo& camera, engine::PassContext& context) {
  engine::ColorTargetDesc desc = camera.targetDesc;
  desc.depthBits = 0;
  // The tape holds half as many lines as the picture has rows, and half as
  // many texels along a line as it has columns (a tape carries far less
  // detail along a line than a screen shows, and its colour is a smear
  // along it anyway): "Custom/VHS" draws each tape texel from two rows and
  // two columns, "Custom/Distort" spreads it over two of each again. The
  // renderer draws the camera's picture at the tape's size already when it
  // can (rowsReadAsOne, columnsReadAsOne); the screens are drawn over the
  // result at the window's own resolution, so their text stays sharp.
  if (camera.rowsPerTargetRow < 2) desc.height = (desc.height + 1) / 2;
  // A picture with every column: each tape texel is one filtered fetch
  // between two of them, their average.
  m_Material.filtered = camera.columnsPerTargetColumn < 2;
  if (m_Material.filtered) desc.width = (desc.width + 1) / 2;
  context.reallocate(rtTemp, desc);
}

int VHSPass::rowsReadAsOne() const {
  // Without both shaders the pass draws nothing and the camera's picture
  // must stay whole.
  return m_Material.valid() && m_Material_2.valid() ? 2 : 1;
}

int VHSPass::columnsReadAsOne() const {
  return rowsReadAsOne();
}

void VHSPass::execute(const engine::CameraInfo& camera, engine::PassContext& context) {
  if (camera.kind != CameraKind::Game || !m_Material.valid() || !m_Material_2.valid()) return;
  // The second blit reads what the first wrote: both or neither.
  if (!context.shaderReady(m_Material.shader) || !context.shaderReady(m_Material_2.shader)) return;
  context.blit(m_CameraColorTarget, rtTemp.handle, m_Material, 0);
  context.blit(rtTemp.handle, m_CameraColorTarget, m_Material_2, 0);
}

void VHSFeature::addPasses(const engine::CameraInfo& camera, engine::PassQueue& passes) {
  if (camera.kind == CameraKind::Game && isEnabled) passes.push_back(&m_RenderPass);
}

void VHSFeature::setupPasses(const engine::CameraInfo& camera, engine::PassContext& context) {
  if (camera.kind == CameraKind::Game) m_RenderPass.SetTarget(camera.colorTarget, context);
}

}  // namespace game
