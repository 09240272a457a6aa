// Full-screen passes on a real GL context: a pass that writes the camera's
// colour and then reads it again gets what it wrote (the renderer draws
// such a blit straight into the window, and must take it back for the next
// read), and the last write is what the window shows. Test shaders invert
// or copy the picture.
// Skipped where no window can open (no display); run it under Xvfb.
#include "engine/effects/VirtualCamera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/scene/Scene.h"

#include "support/HiddenGlWindow.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace engine {
namespace {

// Blits through the named shaders in turn, camera -> temporary -> camera,
// `rounds` times: shaders[2i] into the temporary, shaders[2i+1] back.
class ChainPass : public RenderPass, public RenderFeature {
 public:
  explicit ChainPass(std::vector<std::string> shaders, bool waitForAll = false)
      : names_(std::move(shaders)), waitForAll_(waitForAll) {}
  PassEvent event() const override { return PassEvent::AfterTransparents; }
  const char* label() const override { return "Chain"; }
  void addPasses(const CameraInfo&, PassQueue& passes) override { passes.push_back(this); }
  void setupPasses(const CameraInfo& camera, PassContext& context) override {
    camera_ = camera.colorTarget;
    if (materials_.empty())
      for (const std::string& name : names_) materials_.push_back({context.findShader(name)});
  }
  void configure(const CameraInfo& camera, PassContext& context) override {
    ColorTargetDesc desc = camera.targetDesc;
    desc.depthBits = 0;
    context.reallocate(temporary_, desc);
  }
  void execute(const CameraInfo&, PassContext& context) override {
    if (waitForAll_)
      for (const BlitMaterial& material : materials_)
        if (!context.shaderReady(material.shader)) return;
    for (std::size_t i = 0; i + 1 < materials_.size(); i += 2) {
      context.blit(camera_, temporary_.handle, materials_[i], 0);
      context.blit(temporary_.handle, camera_, materials_[i + 1], 0);
    }
  }

 private:
  std::vector<std::string> names_;
  bool waitForAll_ = false;  // blit only once every shader is ready
  std::vector<BlitMaterial> materials_;
  TargetHandle camera_;
  TemporaryTarget temporary_;
};

class PassBlits : public testing_support::HiddenGlWindowSuite<PassBlits, 160, 90> {
 protected:
  static void SetUpTestSuite() {
    HiddenGlWindowSuite::SetUpTestSuite();
    // One folder per process: ctest runs this suite's tests side by side,
    // and one removing a shared folder would pull the shaders from under
    // the other.
    folder_ = std::filesystem::temp_directory_path() / ("neon_pass_blits_" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder_);
    std::filesystem::copy(std::filesystem::path(NEON_SOURCE_DIR) / "assets" / "shaders", folder_,
                          std::filesystem::copy_options::recursive);
    std::filesystem::create_directories(folder_ / "Test");
    const char* const head = "uniform sampler2D _MainTex;\nin vec2 v_UV;\nout vec4 fragColor;\n";
    std::ofstream(folder_ / "Test" / "Invert.frag")
        << head << "void main() { fragColor = vec4(1.0 - texture(_MainTex, v_UV).rgb, 1.0); }\n";
    std::ofstream(folder_ / "Test" / "Copy.frag")
        << head << "void main() { fragColor = texture(_MainTex, v_UV); }\n";
  }
  static void TearDownTestSuite() {
    HiddenGlWindowSuite::TearDownTestSuite();
    std::filesystem::remove_all(folder_);
  }

  void SetUp() override {
    if (!window_) GTEST_SKIP() << skipReason_;
    GameObject& eye = scene.createObject("Main Camera");
    eye.transform().localPosition = {0, 0, -6};
    eye.transform().lookAt({0, 0, 0});
    eye.addComponent<VirtualCamera>();
    Material m;
    m.color = {0, 0, 0, 1};
    m.emission = {0.9f, 0.3f, 0.1f};
    scene.createObject("Box").addComponent<MeshRenderer>(std::make_shared<const MeshData>(makeBox({2, 2, 2})),
                                                         m);
  }

  std::vector<std::uint8_t> draw(RenderFeature* feature) {
    std::string error;
    auto renderer = GlRenderer::create(folder_, &error);
    EXPECT_TRUE(renderer) << error;
    if (!renderer) return {};
    if (feature) renderer->addFeature(*feature);
    const DrawableSize size = window_->drawableSize();
    renderer->render(scene, size.width, size.height);
    return renderer->readPixels(nullptr, nullptr);
  }

  static std::vector<std::uint8_t> inverted(std::vector<std::uint8_t> pixels) {
    for (std::size_t i = 0; i < pixels.size(); ++i)
      if (i % 4 != 3) pixels[i] = static_cast<std::uint8_t>(255 - pixels[i]);
    return pixels;
  }

  static std::filesystem::path folder_;
  Services services;
  Scene scene{"Blits", services};
};

std::filesystem::path PassBlits::folder_;

TEST_F(PassBlits, TheLastWriteOfTheCameraColourIsWhatTheWindowShows) {
  const std::vector<std::uint8_t> plain = draw(nullptr);
  ChainPass once({"Test/Invert", "Test/Copy"});
  EXPECT_EQ(draw(&once), inverted(plain));
}

TEST_F(PassBlits, ReadingTheCameraColourAfterWritingItGetsWhatWasWritten) {
  const std::vector<std::uint8_t> plain = draw(nullptr);
  // Inverted into the camera's colour, then read back and inverted again:
  // the plain picture. Reading a stale colour would show it inverted.
  ChainPass twice({"Test/Invert", "Test/Copy", "Test/Copy", "Test/Invert"});
  EXPECT_EQ(draw(&twice), plain);
  ChainPass thrice({"Test/Invert", "Test/Copy", "Test/Invert", "Test/Copy", "Test/Copy", "Test/Invert"});
  EXPECT_EQ(draw(&thrice), inverted(plain));
}

// Where the driver compiles on threads of its own, the blit shaders build
// while frames go on: a chain that waits for all of its shaders shows the
// plain picture until they are ready, never half of the chain, then the
// chain's picture.
TEST_F(PassBlits, ShadersCompiledOverFramesShowThePlainPictureUntilTheChainIsReady) {
  const std::vector<std::uint8_t> plain = draw(nullptr);
  std::string error;
  GlRendererSettings settings;
  settings.earlyCompile = EarlyCompile::Always;
  auto renderer = GlRenderer::create(folder_, &error, settings);
  ASSERT_TRUE(renderer) << error;
  ChainPass chain({"Test/Invert", "Test/Copy", "Test/Copy", "Test/Copy"}, true);
  renderer->addFeature(chain);
  const DrawableSize size = window_->drawableSize();
  std::vector<std::uint8_t> shown;
  int frames = 0;
  for (; frames < 600; ++frames) {
    renderer->render(scene, size.width, size.height);
    shown = renderer->readPixels(nullptr, nullptr);
    if (shown != plain) break;
    usleep(2000);
  }
  EXPECT_EQ(shown, inverted(plain)) << "after " << frames << " frames";
  if (!renderer->compilesWorldEarly()) {
    EXPECT_EQ(frames, 0) << "built at once without compiler threads";
  }
}

}  // namespace
}  // namespace engine
