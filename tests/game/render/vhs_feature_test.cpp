// The VHS feature without a GPU: which cameras get its pass, which shaders
// it asks for, what it draws, in which order and into which targets, and
// when it asks for its temporary target again. A fake context records the
// calls.
#include "game/render/VHSFeature.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace game {
namespace {

using engine::CameraInfo;
using engine::CameraKind;
using engine::ColorTargetDesc;
using engine::TargetHandle;

// One recorded blit, kept as plain ids so tests can compare source, destination and shader
// directly.
struct Blit {
  std::uint32_t source, destination, shader;
  int pass;
};

// Stands in for the renderer's context: it hands out fixed ids and keeps the calls in order, so
// the tests can check what the pass did without any graphics device.
class RecordingContext : public engine::PassContext {
 public:
  std::vector<std::string> known{"Custom/VHS", "Custom/Distort"};
  std::vector<std::string> lookups;
  std::vector<Blit> blits;
  int allocations = 0;

  engine::ShaderHandle findShader(const std::string& name) override {
    lookups.push_back(name);
    // The id is 10 plus the position in known: Custom/VHS gets 10 and Custom/Distort 11. Erasing
    // the first name moves Custom/Distort to 10, so tests that erase a shader must not rely on
    // these ids.
    for (std::size_t i = 0; i < known.size(); ++i)
      if (known[i] == name) return {static_cast<std::uint32_t>(10 + i)};
    // An unknown name gives a default handle, which is how the tests stage a missing shader.
    return {};
  }
  // Counts only requests that change something: a valid target with an equal description returns
  // at once. Asking for 640 by 360 twice counts 1, and asking for 360 by 640 after that counts 2.
  void reallocate(engine::TemporaryTarget& target, const ColorTargetDesc& desc) override {
    if (target.handle.valid() && target.desc == desc) return;
    // The id 7 is given once and survives later size changes, so only the description and the
    // counter show a reallocation.
    if (!target.handle.valid()) target.handle = {7};
    target.desc = desc;
    ++allocations;
  }
  void blit(TargetHandle source, TargetHandle destination, const engine::BlitMaterial& material,
            int shaderPass) override {
    blits.push_back({source.id, destination.id, material.shader.id, shaderPass});
  }
  void beginLabel(const char*) override {}
  void endLabel() override {}
};

CameraInfo camera(CameraKind kind, int width = 1280, int height = 720) {
  CameraInfo info;
  info.kind = kind;
  // The camera has 24 depth bits, so a temporary target with 0 must have dropped them rather than
  // copied them.
  info.targetDesc = ColorTargetDesc{width, height, engine::ColorFormat::Rgba8, 24};
  // Id 1 differs from the temporary target's 7, so the direction of each blit can be read from its
  // ids.
  info.colorTarget = TargetHandle{1};
  return info;
}

// Runs one camera's frame the way the renderer does.
void frame(VHSFeature& feature, const CameraInfo& info, RecordingContext& context,
           engine::PassQueue& passes) {
  // The queue is reused between frames. Without clearing it, the pass from the frame before would
  // run again.
  passes.clear();
  feature.addPasses(info, passes);
  // With no pass queued, setup is skipped too, so a camera without the effect causes no shader
  // lookups.
  if (passes.empty()) return;
  feature.setupPasses(info, context);
  // Every pass is configured before the first one executes, so the temporary target is ready when
  // the blits are recorded.
  for (engine::RenderPass* pass : passes) pass->configure(info, context);
  for (engine::RenderPass* pass : passes) pass->execute(info, context);
}

class VHSFeatureTest : public ::testing::Test {
 protected:
  // The switch is static and outlives the fixture. The first test ends with it off, which would
  // leave later tests without a pass.
  void TearDown() override { VHSFeature::isEnabled = true; }
  VHSFeature feature;
  RecordingContext context;
  engine::PassQueue passes;
};

TEST_F(VHSFeatureTest, OnlyGameCamerasGetThePassAndOnlyWhileEnabled) {
  struct Case {
    CameraKind kind;
    bool enabled;
    bool added;
  };
  const Case cases[] = {
      {CameraKind::Game, true, true},        {CameraKind::Game, false, false},
      {CameraKind::SceneView, true, false},  {CameraKind::Preview, true, false},
      {CameraKind::Reflection, true, false}, {CameraKind::VR, true, false},
      {CameraKind::Preview, false, false},
  };
  for (const Case& c : cases) {
    VHSFeature::isEnabled = c.enabled;
    passes.clear();
    feature.addPasses(camera(c.kind), passes);
    // Stops on a wrong count, since passes[0] is read below.
    ASSERT_EQ(passes.size(), c.added ? 1u : 0u)
        << "kind " << static_cast<int>(c.kind) << " enabled " << c.enabled;
    if (c.added) {
      EXPECT_EQ(passes[0], &feature.pass());
      EXPECT_EQ(passes[0]->event(), engine::PassEvent::AfterTransparents);
      EXPECT_STREQ(passes[0]->label(), "VHS");
    }
  }
}

TEST_F(VHSFeatureTest, TwoBlitsThroughVHSThenDistortBackIntoTheCameraColour) {
  // Two frames on one feature: the blits must double to four while the shader lookups stay at two.
  frame(feature, camera(CameraKind::Game), context, passes);
  frame(feature, camera(CameraKind::Game), context, passes);
  EXPECT_EQ(context.lookups, (std::vector<std::string>{"Custom/VHS", "Custom/Distort"}))
      << "materials made once";
  ASSERT_EQ(context.blits.size(), 4u);
  // Read from the pass instead of written as 7, so the checks below hold whatever id the context
  // gives out.
  const std::uint32_t temp = feature.pass().temporaryTarget().handle.id;
  EXPECT_NE(temp, 1u);
  EXPECT_EQ(feature.pass().temporaryTarget().name, "_TemporaryColorTexture");
  // Steps by two because each frame records a pair: entries 0 and 1 are the first frame, 2 and 3
  // the second. Within a pair the picture goes from target 1 to the temporary one and back, so
  // neither blit reads the target it writes.
  for (std::size_t i = 0; i < 4; i += 2) {
    const Blit first = context.blits[i], second = context.blits[i + 1];
    EXPECT_EQ(first.source, 1u);
    EXPECT_EQ(first.destination, temp);
    EXPECT_EQ(first.shader, 10u) << "Custom/VHS first";
    EXPECT_EQ(second.source, temp);
    EXPECT_EQ(second.destination, 1u);
    EXPECT_EQ(second.shader, 11u) << "then Custom/Distort";
    EXPECT_EQ(first.pass, 0);
    EXPECT_EQ(second.pass, 0);
  }
}

TEST_F(VHSFeatureTest, TheTemporaryTargetFollowsTheCameraWithoutDepthAndOnlyWhenItChanges) {
  frame(feature, camera(CameraKind::Game, 1280, 720), context, passes);
  EXPECT_EQ(context.allocations, 1);
  const ColorTargetDesc first = feature.pass().temporaryTarget().desc;
  EXPECT_EQ(first.width, 640) << "a tape texel for every two columns";
  EXPECT_EQ(first.height, 360) << "the tape's lines: one for every two rows";
  EXPECT_EQ(first.format, engine::ColorFormat::Rgba8);
  EXPECT_EQ(first.depthBits, 0) << "no depth buffer";
  // Five more frames of the same size must leave the count at 1. Turning the picture to 720 by
  // 1280 below raises it to 2.
  for (int i = 0; i < 5; ++i) frame(feature, camera(CameraKind::Game, 1280, 720), context, passes);
  EXPECT_EQ(context.allocations, 1) << "steady frames keep the target";
  frame(feature, camera(CameraKind::Game, 720, 1280), context, passes);
  EXPECT_EQ(context.allocations, 2);
  EXPECT_EQ(feature.pass().temporaryTarget().desc.width, 360);
  EXPECT_EQ(feature.pass().temporaryTarget().desc.height, 640);
  // Halving rounds up: 721 columns give 361 and 1281 rows give 641. Rounding down would give 360
  // and 640, the size already held, and the count would stay at 2.
  frame(feature, camera(CameraKind::Game, 721, 1281), context, passes);
  EXPECT_EQ(feature.pass().temporaryTarget().desc.width, 361) << "an odd column gets a texel of its own";
  EXPECT_EQ(feature.pass().temporaryTarget().desc.height, 641) << "an odd row gets a line of its own";
  EXPECT_EQ(context.allocations, 3);
}

// Its lines are two rows each and its texels two columns each, so the pass
// asks for the camera's picture at half the rows and half the columns, and
// given it, the tape is that picture's size, read texel for texel; given a
// picture with every column, each tape texel is one filtered fetch between
// two of them. Without both shaders it draws nothing and must not cost the
// picture its rows or columns.
TEST_F(VHSFeatureTest, ThePassReadsRowsAndColumnsInPairsAndATapeAtThePicturesSizeIsItsSize) {
  // This picture is already halved, as the two fields below say, so its 641 by 361 must be kept
  // and not halved again.
  CameraInfo halved = camera(CameraKind::Game, 641, 361);
  halved.rowsPerTargetRow = 2;
  halved.columnsPerTargetColumn = 2;
  frame(feature, halved, context, passes);
  ASSERT_EQ(passes.size(), 1u);
  EXPECT_EQ(passes[0]->rowsReadAsOne(), 2);
  EXPECT_EQ(passes[0]->columnsReadAsOne(), 2);
  EXPECT_EQ(feature.pass().temporaryTarget().desc.width, 641) << "a texel per column of the picture";
  EXPECT_EQ(feature.pass().temporaryTarget().desc.height, 361) << "a line per row of the picture";
  EXPECT_FALSE(feature.pass().material().filtered) << "read texel for texel";
  // Only the rows come halved here. The 1282 columns still shrink to 641 while the 361 rows stay,
  // so the tape keeps its size and only the filtering of the first material changes.
  CameraInfo everyColumn = camera(CameraKind::Game, 1282, 361);
  everyColumn.rowsPerTargetRow = 2;
  frame(feature, everyColumn, context, passes);
  EXPECT_EQ(feature.pass().temporaryTarget().desc.width, 641);
  EXPECT_TRUE(feature.pass().material().filtered) << "two columns in one fetch";
  EXPECT_FALSE(feature.pass().material2().filtered) << "played back texel for texel";
  for (const char* missing : {"Custom/VHS", "Custom/Distort"}) {
    // A new feature and context for each missing shader: the fixture's feature has already made
    // both materials and would hide the gap.
    VHSFeature own;
    RecordingContext ctx;
    ctx.known.erase(std::find(ctx.known.begin(), ctx.known.end(), missing));
    frame(own, camera(CameraKind::Game), ctx, passes);
    EXPECT_EQ(own.pass().rowsReadAsOne(), 1) << missing;
    EXPECT_EQ(own.pass().columnsReadAsOne(), 1) << missing;
  }
}

TEST_F(VHSFeatureTest, AMissingShaderLeavesItsMaterialMissingAndNothingIsDrawn) {
  for (const char* missing : {"Custom/VHS", "Custom/Distort"}) {
    VHSFeature own;
    RecordingContext ctx;
    ctx.known.erase(std::find(ctx.known.begin(), ctx.known.end(), missing));
    frame(own, camera(CameraKind::Game), ctx, passes);
    EXPECT_TRUE(ctx.blits.empty()) << missing;
    // Comparing two booleans for inequality ties each material to its own shader. With Custom/VHS
    // missing the right side is true, so the first material must be invalid. With Custom/Distort
    // missing it is false, so the first must be valid. The next line does the same for the second.
    EXPECT_NE(own.pass().material().valid(), std::string(missing) == "Custom/VHS");
    EXPECT_NE(own.pass().material2().valid(), std::string(missing) == "Custom/Distort");
  }
}

TEST_F(VHSFeatureTest, ExecutingForAnotherCameraDrawsNothing) {
  // A full game camera frame first, so the materials and the target are in place and only the
  // camera's kind can explain why nothing is drawn.
  frame(feature, camera(CameraKind::Game), context, passes);
  context.blits.clear();
  // Calls execute() directly, past addPasses(), so the pass itself has to turn the reflection
  // camera away.
  feature.pass().execute(camera(CameraKind::Reflection), context);
  EXPECT_TRUE(context.blits.empty());
}

}  // namespace
}  // namespace game
