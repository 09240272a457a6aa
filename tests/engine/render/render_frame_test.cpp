// Gathering a frame from a scene: which camera and sun it uses, what it
// leaves out, the order things are drawn in, and the trails it records.
#include "engine/effects/Light.h"
#include "engine/effects/TrailEffect.h"
#include "engine/effects/VirtualCamera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderEnvironment.h"
#include "engine/render/RenderFrame.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include <memory>
#include <string>

namespace engine {
namespace {

// Members are built in declaration order, so the services come before the scene that is
// constructed from them. The one box mesh is shared by each renderer that mesh() builds, and the
// frame is reused when a test gathers more than once.
struct FrameFixture : ::testing::Test {
  Services services;
  Scene scene{"Frame", services};
  RenderFrame frame;
  std::shared_ptr<const MeshData> box = std::make_shared<const MeshData>(makeBox({1, 1, 1}));

  // Returns the object rather than the component, so that a test can switch either of them off.
  // The order of the calls matters, because the camera lookup depends on it.
  GameObject& camera(const std::string& name, const glm::vec3& at) {
    GameObject& object = scene.createObject(name);
    object.transform().localPosition = at;
    object.addComponent<VirtualCamera>();
    return object;
  }
  // Builds a fresh material per call and returns the renderer, through which tests change
  // visibility, draw order, background flag or mesh before gathering. The position is local to the
  // parent when one is given.
  MeshRenderer& mesh(const std::string& name, const glm::vec3& at, BlendMode blend = BlendMode::Opaque,
                     GameObject* parent = nullptr) {
    GameObject& object = scene.createObject(name, parent);
    object.transform().localPosition = at;
    Material material;
    material.blend = blend;
    return object.addComponent<MeshRenderer>(box, material);
  }
};

// The first two cameras drop out for different reasons, one because its object is inactive and one
// because the component is disabled. "Player" and "Later" both qualify, so the earlier one must
// win. Each camera has its own position, which is how the test tells which one was taken.
TEST_F(FrameFixture, UsesTheFirstActiveEnabledCamera) {
  camera("Off", {0, 0, -100}).setActive(false);
  camera("Disabled", {0, 0, -50}).getComponent<VirtualCamera>()->setEnabled(false);
  camera("Player", {0, 2, -5});
  camera("Later", {0, 9, 9});
  gatherRenderFrame(scene, 1.5f, frame);
  ASSERT_TRUE(frame.hasCamera);
  EXPECT_EQ(frame.cameraPosition, glm::vec3(0, 2, -5));
}

TEST_F(FrameFixture, WithoutACameraNothingIsListed) {
  mesh("Box", {0, 0, 5});
  gatherRenderFrame(scene, 1.0f, frame);
  EXPECT_FALSE(frame.hasCamera);
  EXPECT_TRUE(frame.opaque.empty());
}

// Four of the five meshes drop out, each by its own route: the renderer's visible flag, an
// inactive object, a disabled component and an inactive parent. The last one is active itself, so
// looking only at the object's own flag would let it through.
TEST_F(FrameFixture, LeavesOutHiddenAndSwitchedOffMeshesAndPlacesChildrenInTheWorld) {
  camera("Camera", {0, 0, 0});
  GameObject& level = scene.createObject("Level");
  level.transform().localPosition = {10, 0, 0};
  mesh("Shown", {0, 0, 5}, BlendMode::Opaque, &level);
  mesh("Hidden", {0, 0, 6}).visible = false;
  mesh("Switched off", {0, 0, 7}).gameObject().setActive(false);
  mesh("Disabled", {0, 0, 8}).setEnabled(false);
  GameObject& inactiveParent = scene.createObject("Inactive level");
  inactiveParent.setActive(false);
  mesh("Under an inactive parent", {0, 0, 9}, BlendMode::Opaque, &inactiveParent);
  gatherRenderFrame(scene, 1.0f, frame);
  ASSERT_EQ(frame.opaque.size(), 1u);
  EXPECT_EQ(frame.opaque[0].renderer->gameObject().name(), "Shown");
  // glm matrices are stored by column, and column 3 holds the translation: the parent's (10, 0, 0)
  // plus the local (0, 0, 5) gives (10, 0, 5).
  EXPECT_EQ(glm::vec3(frame.opaque[0].model[3]), glm::vec3(10, 0, 5));
}

// Additive and alpha meshes share one transparent queue, since blending needs what lies behind to
// be drawn first. They are created at distances 5, 40 and 20 and must come out as 40, 20, 5, so
// creation order cannot pass for sorting. "Solid" is as far away as "Middle glow" but goes to the
// opaque queue.
TEST_F(FrameFixture, SplitsQueuesAndSortsTransparentFarToNear) {
  camera("Camera", {0, 0, 0});
  mesh("Near glow", {0, 0, 5}, BlendMode::Additive);
  mesh("Solid", {0, 0, 20});
  mesh("Far glass", {0, 0, 40}, BlendMode::Alpha);
  mesh("Middle glow", {0, 0, 20}, BlendMode::Additive);
  // The sky keeps the opaque blend mode. The background flag alone moves it out of the opaque
  // queue, which is why that queue holds one mesh and not two.
  mesh("Sky", {0, 0, 0}).material.background = true;
  gatherRenderFrame(scene, 1.0f, frame);
  ASSERT_EQ(frame.opaque.size(), 1u);
  ASSERT_EQ(frame.background.size(), 1u);
  EXPECT_EQ(frame.background[0].renderer->gameObject().name(), "Sky");
  ASSERT_EQ(frame.transparent.size(), 3u);
  EXPECT_EQ(frame.transparent[0].renderer->gameObject().name(), "Far glass");
  EXPECT_EQ(frame.transparent[1].renderer->gameObject().name(), "Middle glow");
  EXPECT_EQ(frame.transparent[2].renderer->gameObject().name(), "Near glow");
}

// The distances are about 40 for the ground, 50 for the road and 900 for the mountains, so sorting
// by distance alone would draw the ground first. The material's order outranks distance, and the
// road's default order sorts before 10.
TEST_F(FrameFixture, OpaqueOrderPutsLowerOrdersFirst) {
  camera("Camera", {0, 0, 0});
  mesh("Ground", {0, -40, 0}).material.order = 20;
  mesh("Road", {0, 0, 50});
  mesh("Mountains", {0, 0, 900}).material.order = 10;
  gatherRenderFrame(scene, 1.0f, frame);
  ASSERT_EQ(frame.opaque.size(), 3u);
  EXPECT_EQ(frame.opaque[0].renderer->gameObject().name(), "Road");
  EXPECT_EQ(frame.opaque[1].renderer->gameObject().name(), "Mountains");
  EXPECT_EQ(frame.opaque[2].renderer->gameObject().name(), "Ground");
}

// Within one shader, near meshes are drawn before far ones, whichever mesh
// each is, so that the depth test spares what they hide.
TEST_F(FrameFixture, AmongOneShaderNearerMeshesComeFirst) {
  camera("Camera", {0, 0, 0});
  // Each clump gets its own copy of the box, so the three renderers differ in mesh but not in
  // material. Creating them at 80, 5 and 40 keeps creation order from giving the expected result.
  for (const float z : {80.0f, 5.0f, 40.0f})
    mesh("Clump " + std::to_string(static_cast<int>(z)), {0, 0, z}).mesh =
        std::make_shared<const MeshData>(*box);
  gatherRenderFrame(scene, 1.0f, frame);
  ASSERT_EQ(frame.opaque.size(), 3u);
  EXPECT_EQ(frame.opaque[0].renderer->gameObject().name(), "Clump 5");
  EXPECT_EQ(frame.opaque[1].renderer->gameObject().name(), "Clump 40");
  EXPECT_EQ(frame.opaque[2].renderer->gameObject().name(), "Clump 80");
}

// A light whose kind is left at its default serves as the sun, and the first one found wins: the
// second sun's intensity of 9 must not show in the colour.
TEST_F(FrameFixture, TheSunShinesAlongItsForwardAxisAndNearPointLightsComeFirst) {
  camera("Camera", {0, 0, 0});
  GameObject& sun = scene.createObject("Sun");
  sun.transform().localRotation = lookRotation(glm::normalize(glm::vec3(0, -1, 1)));
  auto& light = sun.addComponent<Light>();
  light.color = {1.0f, 0.5f, 0.25f, 1.0f};
  light.intensity = 2.0f;
  scene.createObject("Second sun").addComponent<Light>().intensity = 9.0f;
  for (float z : {80.0f, 5.0f, 40.0f}) {
    GameObject& lamp = scene.createObject("Lamp");
    lamp.transform().localPosition = {0, 0, z};
    auto& point = lamp.addComponent<Light>();
    point.kind = LightKind::Point;
    point.range = 4.0f;
  }
  gatherRenderFrame(scene, 1.0f, frame);
  // Compared by distance with a tolerance, because the direction has been through a rotation and
  // back and picks up rounding on the way.
  EXPECT_NEAR(glm::distance(frame.sunDirection, glm::normalize(glm::vec3(0, -1, 1))), 0.0f, 1e-5f);
  // The colour's first three parts times the intensity: (1, 0.5, 0.25) times 2 gives (2, 1, 0.5).
  // These values are exact in floating point, so plain equality holds.
  EXPECT_EQ(frame.sunColor, glm::vec3(2.0f, 1.0f, 0.5f));
  // All three lamps are listed although the camera stands outside the range of 4 that each one
  // has; the nearest, at 5, is already too far to light it.
  ASSERT_EQ(frame.pointLightCount, 3);
  EXPECT_EQ(frame.pointLights[0].position.z, 5.0f);
  EXPECT_EQ(frame.pointLights[1].position.z, 40.0f);
  EXPECT_EQ(frame.pointLights[2].position.z, 80.0f);
}

// The first gather finds no environment and must fall back to the values of a default-built one.
// The second reuses the same frame, so it also shows that gathering overwrites the settings left
// from before.
TEST_F(FrameFixture, TakesTheEnvironmentOrItsDefaults) {
  camera("Camera", {0, 0, 0});
  gatherRenderFrame(scene, 1.0f, frame);
  EXPECT_EQ(frame.fogDensity, RenderEnvironment().fogDensity);
  auto& environment = scene.createObject("Settings").addComponent<RenderEnvironment>();
  environment.fogDensity = 0.01f;
  environment.ambientColor = {0.1f, 0.2f, 0.3f};
  gatherRenderFrame(scene, 1.0f, frame);
  EXPECT_EQ(frame.fogDensity, 0.01f);
  EXPECT_EQ(frame.ambientColor, glm::vec3(0.1f, 0.2f, 0.3f));
}

// Gathering itself records the trail points, so no scene update is run here. The test sets the
// clock by hand, as a point's age is measured against it.
TEST_F(FrameFixture, EmittingTrailsRecordWhereTheirObjectIsEachFrame) {
  camera("Camera", {0, 0, 0});
  GameObject& car = scene.createObject("Car");
  GameObject& tail = scene.createObject("Tail", &car);
  tail.transform().localPosition = {0, 0.4f, -2};
  auto& trail = tail.addComponent<TrailEffect>();
  // With no minimum distance, no point is skipped for lying too close to the previous one.
  trail.minVertexDistance = 0.0f;
  for (int i = 0; i < 3; ++i) {
    car.transform().localPosition = {0, 0, 10.0f * static_cast<float>(i)};
    services.time.time = 0.1 * i;
    gatherRenderFrame(scene, 1.0f, frame);
  }
  ASSERT_EQ(trail.points().size(), 3u);
  // The point is in world space: at the third gather the car is at z = 20 and the tail sits 2
  // behind it, which gives 18.
  EXPECT_EQ(trail.points()[2].position, glm::vec3(0, 0.4f, 18));
  ASSERT_EQ(frame.trails.size(), 1u);

  // The clock stays at 0.2 while the car jumps to 99, so no point expires and a fourth could come
  // only from recording while not emitting.
  trail.emitting = false;
  car.transform().localPosition = {0, 0, 99};
  gatherRenderFrame(scene, 1.0f, frame);
  EXPECT_EQ(trail.points().size(), 3u) << "a trail that stopped emitting keeps fading, not growing";
  // The points are now at least 4.8 s old, past the trail's default lifetime. Gathering drops
  // them, and a trail with no points left is not listed.
  services.time.time = 5.0;
  gatherRenderFrame(scene, 1.0f, frame);
  EXPECT_TRUE(trail.points().empty());
  EXPECT_TRUE(frame.trails.empty());
}

}  // namespace
}  // namespace engine
