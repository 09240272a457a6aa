#include "game/scenes/MainScene.h"

#include "engine/audio/AudioSource.h"
#include "engine/audio/MusicSource.h"
#include "engine/core/Log.h"
#include "engine/effects/Light.h"
#include "engine/effects/ParticleEffect.h"
#include "engine/effects/RadialMask.h"
#include "engine/effects/Terrain.h"
#include "engine/effects/TrailEffect.h"
#include "engine/effects/VirtualCamera.h"
#include "engine/path/RoadMesh.h"
#include "engine/path/scene/RoadComponents.h"
#include "engine/physics/scene/Collider.h"
#include "engine/physics/scene/RigidBody.h"
#include "engine/scene/Scene.h"
#include "game/audio/GameSounds.h"
#include "game/audio/MusicManager.h"
#include "game/level/DataCube.h"
#include "game/level/DisolverCurve.h"
#include "game/level/Level.h"
#include "game/level/MapManager.h"
#include "game/level/Portal.h"
#include "game/level/SpaceCamera.h"
#include "game/render/SceneVisuals.h"
#include "game/render/VHSFeature.h"
#include "game/services/Ads.h"
#include "game/services/Analytics.h"
#include "game/services/GAEvents.h"
#include "game/services/Rating.h"
#include "game/vehicle/Autopilot.h"
#include "game/vehicle/CameraFollow.h"
#include "game/vehicle/Car.h"
#include "game/vehicle/CarControls.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <memory>
#include <utility>

namespace game {
namespace {

using engine::GameObject;
using engine::Scene;

// Tunables of the car, as the game was balanced.
constexpr float kCarRotationSpeed = 90.0f;  // degrees per second at full steering
constexpr float kCarAcceleration = 4.0f;
constexpr float kWheelsMaxAngle = 25.0f;
constexpr float kWheelTorque = 0.6f;
constexpr float kCarMass = 1200.0f;
constexpr float kEnginePitch = 0.8f;
const glm::vec3 kCarHalfExtents{0.9f, 0.35f, 1.9f};
const glm::vec3 kCameraOffset{0.0f, 4.5f, -9.0f};
// The camera keeps up closely enough that the car stays large on a phone.
constexpr float kCameraFollowSpeed = 4.0f;
// As quick to turn as it may be: gliding over a respawned car it keeps the
// car in the picture.
constexpr float kCameraLookSpeed = 10.0f;
// Gliding back to a respawned car, the camera goes round it this far from the
// middle of its body, not over its roof; the offset is further than this, so
// in the run of play it never holds.
constexpr float kCameraClearance = 9.0f;
// A phone held upright would otherwise see a thin slice of the road: below
// this aspect the views keep their width and grow taller instead.
constexpr float kNarrowestAspect = 0.75f;

glm::quat yawRotation(float degrees) {
  return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0));
}

// The loader's path when it was built from these very points (a level file
// as loaded); otherwise the road is built here.
std::shared_ptr<const engine::BezierPath> roadPathFor(const LevelData& data) {
  if (data.roadPath && data.roadPath->anchors() == data.roadPoints) return data.roadPath;
  std::string error;
  auto path = engine::BezierPath::build(data.roadPoints, engine::PathSettings{}, &error);
  if (!path) {
    // The loader checked the points; a path that still fails is reported and
    // the level is left without a road rather than crashing the game.
    engine::Log::error("Level '" + data.name + "': " + error);
    return nullptr;
  }
  return std::make_shared<const engine::BezierPath>(std::move(*path));
}

void addRoad(Scene& scene, GameObject& levelObject, const LevelData& data, LevelParts& parts) {
  auto shared = roadPathFor(data);
  if (!shared) return;
  engine::RoadMeshSettings meshSettings;
  meshSettings.roadWidth = data.roadWidth;
  meshSettings.textureTiling = 10.0f;
  auto mesh = std::make_shared<const engine::MeshData>(engine::makeRoadMesh(*shared, meshSettings));
  auto surface = engine::makeRoadSurface(*shared, meshSettings);

  GameObject& road = scene.createObject("Road", &levelObject);
  // Made switched off and then switched on: a road built while the scene
  // runs (a level's first showing) would otherwise wake its collider before
  // the collider has a shape.
  road.setActive(false);
  parts.roadPath = &road.addComponent<engine::PathComponent>(shared);
  parts.road = &road.addComponent<engine::RoadMeshComponent>(data.roadWidth, mesh);
  auto& ground = road.addComponent<engine::Collider>();
  ground.shape = engine::TriangleMeshShape{std::move(surface.positions), std::move(surface.indices)};
  ground.friction = 0.0f;
  road.setActive(true);
}

// Returns the visible cube.
GameObject& addDataCube(Scene& scene, GameObject& levelObject, const glm::vec3& position, int number) {
  GameObject& holder = scene.createObject("DataCube " + std::to_string(number), &levelObject);
  holder.transform().localPosition = position;
  auto& sound = holder.addComponent<engine::AudioSource>();
  sound.clip = "collect";
  auto& dataCube = holder.addComponent<DataCube>();
  GameObject& matrix = scene.createObject("Matrix", &holder);
  dataCube.matrix = &matrix.addComponent<engine::ParticleEffect>();
  dataCube.matrix->playOnAwake = true;
  GameObject& cube = scene.createObject("Cube", &holder);
  cube.transform().localScale = glm::vec3(0.8f);
  dataCube.cube = &cube.transform();
  GameObject& trigger = scene.createObject("Trigger", &holder);
  auto& collider = trigger.addComponent<engine::Collider>();
  collider.shape = engine::BoxShape{glm::vec3(1.0f)};
  collider.isTrigger = true;
  collider.tag = "DataCube";
  return cube;
}

GameObject& addPortal(Scene& scene, GameObject& levelObject, const glm::vec3& position, LevelParts& parts) {
  GameObject& portal = scene.createObject("Portal", &levelObject);
  portal.transform().localPosition = position;
  portal.addComponent<Portal>();
  auto& shatter = portal.addComponent<engine::AudioSource>();
  shatter.clip = "shatter";
  // The view has left for the stargate by the time it rings out.
  shatter.spatial = false;
  // The gate is ten units wide before the portal scales it to the road.
  GameObject& gate = scene.createObject("Gate", &portal);
  auto& trigger = gate.addComponent<engine::Collider>();
  trigger.shape = engine::BoxShape{glm::vec3(5.0f, 3.0f, 0.5f)};
  trigger.isTrigger = true;
  trigger.tag = "Portal";
  parts.gate = &gate;
  GameObject& burst = scene.createObject("Shatter", &portal);
  parts.portalBurst = &burst.addComponent<engine::ParticleEffect>();
  return portal;
}

// Builds the road of a level that is not on show when the scene opens at
// its first showing (its first wake, before the level's own): the paths,
// meshes and colliders of forty roads would otherwise all be made before
// the first frame.
class BuildRoadWhenShown : public engine::Component {
 public:
  explicit BuildRoadWhenShown(LevelData data) : data_(std::move(data)) {}
  void awake() override {
    LevelParts built;
    addRoad(scene(), gameObject(), data_, built);
    data_ = {};
  }

 private:
  LevelData data_;
};

LevelParts addLevel(Scene& scene, GameObject& holder, const LevelData& data, bool shown) {
  LevelParts parts;
  GameObject& levelObject = scene.createObject(data.name, &holder);
  levelObject.setActive(shown);
  GameObject& spawn = scene.createObject("Spawn", &levelObject);
  spawn.transform().localPosition = data.spawnPosition;
  spawn.transform().localRotation = yawRotation(data.spawnYaw);
  GameObject& respawn = scene.createObject("Respawn", &spawn);
  parts.respawn = &respawn.addComponent<engine::ParticleEffect>();
  if (shown) {
    addRoad(scene, levelObject, data, parts);
  } else {
    levelObject.addComponent<BuildRoadWhenShown>(data);
  }
  for (std::size_t i = 0; i < data.dataCubes.size(); ++i)
    parts.cubes.push_back(&addDataCube(scene, levelObject, data.dataCubes[i], static_cast<int>(i) + 1));
  GameObject& portal = addPortal(scene, levelObject, data.portal, parts);

  auto& level = levelObject.addComponent<Level>();
  level.minSpeed = data.minSpeed;
  level.maxSpeed = data.maxSpeed;
  level.maxSpeedHard = data.maxSpeedHard;
  level.portal = &portal.transform();
  level.spawnPoint = &spawn.transform();
  level.portalGate = parts.gate;
  level.respawnEffect = parts.respawn;
  parts.level = &level;
  return parts;
}

engine::TrailEffect& addTrail(Scene& scene, GameObject& car, const char* name, glm::vec3 at) {
  GameObject& trail = scene.createObject(name, &car);
  trail.transform().localPosition = at;
  return trail.addComponent<engine::TrailEffect>();
}

engine::AudioSource& addSound(Scene& scene, GameObject& car, const char* name, const char* clip, bool loop) {
  GameObject& object = scene.createObject(name, &car);
  auto& source = object.addComponent<engine::AudioSource>();
  source.clip = clip;
  source.loop = loop;
  source.playOnAwake = loop;
  // The player's own car: heard as loud wherever the camera is, so the
  // respawn is not lost while the camera catches up with the spawn point.
  source.spatial = false;
  return source;
}

CarParts addCar(Scene& scene, const LevelData& startLevel, engine::VirtualCamera& camera) {
  CarParts parts;
  GameObject& object = scene.createObject("Car");
  object.transform().localPosition = startLevel.spawnPosition;
  object.transform().localRotation = yawRotation(startLevel.spawnYaw);
  auto& body = object.addComponent<engine::RigidBody>();
  body.mass = kCarMass;
  body.setConstraints(engine::FreezeRotation);
  auto& collider = object.addComponent<engine::Collider>();
  collider.shape = engine::BoxShape{kCarHalfExtents};
  collider.center = {0.0f, kCarHalfExtents.y, 0.0f};
  collider.friction = 0.0f;

  auto& car = object.addComponent<Car>();
  car.rotationSpeed = kCarRotationSpeed;
  car.carAcceleration = kCarAcceleration;
  car.wheelsMaxAngle = kWheelsMaxAngle;
  car.torque = kWheelTorque;
  car.cam = &camera;
  parts.car = &car;
  parts.leftTrail = car.leftTrail = &addTrail(scene, object, "Left Trail", {-0.7f, 0.4f, -1.9f});
  parts.rightTrail = car.RightTrail = &addTrail(scene, object, "Right Trail", {0.7f, 0.4f, -1.9f});
  parts.tireTracks = {&addTrail(scene, object, "Track Rear Left", {-0.8f, 0.05f, -1.3f}),
                      &addTrail(scene, object, "Track Rear Right", {0.8f, 0.05f, -1.3f})};
  car.TireTracks = {parts.tireTracks[0], parts.tireTracks[1]};
  const glm::vec3 wheelSpots[4] = {
      {-0.85f, 0.35f, 1.25f}, {0.85f, 0.35f, 1.25f}, {-0.85f, 0.35f, -1.25f}, {0.85f, 0.35f, -1.25f}};
  for (int i = 0; i < 4; ++i) {
    GameObject* parent = &object;
    if (i < 2) {
      GameObject& pivot = scene.createObject(i == 0 ? "Pivot Front Left" : "Pivot Front Right", &object);
      pivot.transform().localPosition = wheelSpots[i];
      parent = &pivot;
    }
    GameObject& wheel = scene.createObject("Wheel " + std::to_string(i), parent);
    if (i >= 2) wheel.transform().localPosition = wheelSpots[i];
    car.wheels.push_back(&wheel.transform());
    parts.wheels[static_cast<std::size_t>(i)] = &wheel.transform();
  }
  car.engineAudio = &addSound(scene, object, "Engine", "engine", true);
  car.engineAudio->pitch = kEnginePitch;
  car.tireAudio = &addSound(scene, object, "Tires", "tires", true);
  car.despawnAudio = &addSound(scene, object, "Despawn", "despawn", false);
  object.addComponent<CarControls>();
  return parts;
}

// The world around the levels: sun, terrain, the dissolve masks, the menu
// and space cameras, the stargate, the post-processing volume and one
// reflection probe per level look.
void addWorld(Scene& scene, MapManager& map, const MainSceneSettings& settings, MainSceneParts& parts) {
  GameObject& sun = scene.createObject("Sun");
  sun.transform().localRotation = glm::angleAxis(glm::radians(35.0f), glm::vec3(0, 1, 0)) *
                                  glm::angleAxis(glm::radians(50.0f), glm::vec3(1, 0, 0));
  auto& light = sun.addComponent<engine::Light>();
  light.color = {0.55f, 0.6f, 1.0f, 1.0f};
  map.sun = &light;
  parts.sun = &light;

  GameObject& terrain = scene.createObject("Terrain");
  map.terrain = &terrain.addComponent<engine::Terrain>();
  parts.terrain = map.terrain;
  GameObject& terrainMask = scene.createObject("Terrain Dissolver");
  map.terrainDisolver = &terrainMask.addComponent<engine::RadialMask>("_TerrainDissolve");
  map.terrainDisolver->setRadius(map.terrainRadius);

  GameObject& menuCam = scene.createObject("Menu Camera");
  menuCam.transform().localPosition = {60.0f, 45.0f, -80.0f};
  menuCam.transform().lookAt({0.0f, 0.0f, 40.0f});
  menuCam.addComponent<engine::VirtualCamera>().narrowestAspect = kNarrowestAspect;
  menuCam.setActive(false);
  map.menuCam = &menuCam;
  parts.menuCamera = &menuCam;

  GameObject& stargate = scene.createObject("Stargate");
  stargate.transform().localPosition = {0.0f, 40.0f, 400.0f};
  stargate.setActive(false);
  map.stargate = &stargate.transform();
  parts.stargate = &stargate;
  GameObject& spaceCam = scene.createObject("Space Camera");
  spaceCam.transform().localPosition = {0.0f, 40.0f, 330.0f};
  spaceCam.transform().lookAt(stargate.transform().localPosition);
  spaceCam.addComponent<engine::VirtualCamera>().narrowestAspect = kNarrowestAspect;
  // It frames the car and places the gate; the game camera and the car are
  // handed to it once they exist.
  spaceCam.addComponent<SpaceCamera>().stargate = &stargate.transform();
  spaceCam.setActive(false);
  map.spaceCam = &spaceCam;
  parts.spaceCamera = &spaceCam;
  // The VHS pass belongs to the render pipeline (VHSFeature); the volume is
  // the level manager's authored reference, which it holds and leaves alone.
  map.postProcessing = &scene.createObject("Post Processing");

  for (std::size_t i = 0; i < settings.looks.size(); ++i) {
    const LevelLook& look = settings.looks[i];
    GameObject& probe = scene.createObject("Reflection Probe " + std::to_string(i + 1));
    probe.setActive(i == 0);
    map.colors.push_back({look.groundMaterial, look.skyMaterial, look.ambient, &probe});
  }
  // The scene opens dressed for the level on show: the first group in the
  // menu, the current level's group in direct play.
  if (!settings.looks.empty()) {
    const std::size_t shownGroup =
        settings.startMenu ? 0 : static_cast<std::size_t>(settings.levelIndex / 10);
    const LevelLook& look = settings.looks[std::min(shownGroup, settings.looks.size() - 1)];
    map.terrain->materialTemplate = look.groundMaterial;
    scene.services().environment.skyboxMaterial = look.skyMaterial;
    scene.services().environment.ambientColor = look.ambient;
  }
}

void addCarDissolver(Scene& scene, MapManager& map, engine::Transform& car) {
  GameObject& mask = scene.createObject("Car Dissolver");
  mask.addComponent<engine::RadialMask>("_CarDissolve");
  auto& curve = mask.addComponent<DisolverCurve>();
  curve.target = &car;
  map.carDisolver = &curve;
}

}  // namespace

namespace {

// The builder's slices, in order; each small enough for a frame of its own.
enum class BuildStage { Managers, Levels, World, Car, Screens, Visuals, Done };
constexpr std::size_t kLevelsPerSlice = 4;

struct MainSceneBuild {
  Scene& scene;
  const MainSceneSettings& settings;
  MainSceneParts& parts;
  BuildStage stage = BuildStage::Managers;
  std::size_t nextLevel = 0;
  MusicManager* music = nullptr;
  GameObject* mapObject = nullptr;
  GameObject* holder = nullptr;
  MapManager* map = nullptr;
  std::function<bool()> screens;  // while BuildStage::Screens

  int shownLevel() const { return settings.startMenu ? 0 : settings.levelIndex; }
  float slice();
  float fraction() const;
};

float MainSceneBuild::fraction() const {
  const float levels = static_cast<float>(settings.levels.size());
  const float total = levels + 5.0f;
  switch (stage) {
    case BuildStage::Managers:
      return 0.0f;
    case BuildStage::Levels:
      return (1.0f + static_cast<float>(nextLevel)) / total;
    case BuildStage::World:
      return (1.0f + levels) / total;
    case BuildStage::Car:
      return (2.0f + levels) / total;
    case BuildStage::Screens:
      return (3.0f + levels) / total;
    case BuildStage::Visuals:
      return (4.0f + levels) / total;
    case BuildStage::Done:
      return 1.0f;
  }
  return 1.0f;
}

float MainSceneBuild::slice() {
  switch (stage) {
    case BuildStage::Managers: {
      GameObject& managers = scene.createObject("Managers");
      managers.addComponent<GAEvents>();
      music = &managers.addComponent<MusicManager>();
      GameObject& track = scene.createObject("Music", &managers);
      auto& musicSource = track.addComponent<engine::MusicSource>();
      musicSource.clip = kMusicClip;
      musicSource.playOnAwake = true;
      music->music = &musicSource;
      music->showVHS = [](bool on) { VHSFeature::isEnabled = on; };
      managers.addComponent<Analytics>();
      // Off until Analytics has the remote values active: it starts with them.
      managers.addComponent<Rating>().setEnabled(false);
      managers.addComponent<Ads>();
      mapObject = &scene.createObject("MapManager");
      holder = &scene.createObject("Levels", mapObject);
      stage = BuildStage::Levels;
      break;
    }
    case BuildStage::Levels:
      for (std::size_t n = 0; n < kLevelsPerSlice && nextLevel < settings.levels.size(); ++n, ++nextLevel)
        parts.levels.push_back(addLevel(scene, *holder, settings.levels[nextLevel],
                                        static_cast<int>(nextLevel) == shownLevel()));
      if (nextLevel >= settings.levels.size()) stage = BuildStage::World;
      break;
    case BuildStage::World:
      map = &mapObject->addComponent<MapManager>();
      parts.map = map;
      map->startMenu = settings.startMenu;
      map->levelsHolder = &holder->transform();
      map->levelIndex = settings.levelIndex;
      addWorld(scene, *map, settings, parts);
      stage = BuildStage::Car;
      break;
    case BuildStage::Car: {
      GameObject& cameraObject = scene.createObject("Main Camera");
      auto& camera = cameraObject.addComponent<engine::VirtualCamera>();
      camera.narrowestAspect = kNarrowestAspect;
      parts.mainCamera = &camera;
      if (!settings.levels.empty()) {
        const LevelData& start = settings.levels[static_cast<std::size_t>(shownLevel())];
        cameraObject.transform().localPosition =
            start.spawnPosition + yawRotation(start.spawnYaw) * kCameraOffset;
        cameraObject.transform().lookAt(start.spawnPosition);
        auto& follow = cameraObject.addComponent<CameraFollow>();
        follow.followSpeed = kCameraFollowSpeed;
        follow.lookSpeed = kCameraLookSpeed;
        follow.clearance = kCameraClearance;
        parts.car = addCar(scene, start, camera);
        follow.carTransform = &parts.car.car->transform();
        addCarDissolver(scene, *map, *follow.carTransform);
        if (auto* space = parts.spaceCamera->getComponent<SpaceCamera>()) {
          space->gameCamera = &camera;
          space->car = follow.carTransform;
        }
        // Held by the level manager and used by nothing, as the post-processing
        // volume in addWorld.
        map->carReflectionProbe =
            &scene.createObject("Car Reflection Probe", &follow.carTransform->gameObject());
        if (settings.autopilot) follow.carTransform->gameObject().addComponent<Autopilot>();
      }
      stage = BuildStage::Screens;
      break;
    }
    case BuildStage::Screens:
      // One screen file a slice: all of them in one made the longest frame
      // behind the splash.
      if (!screens)
        screens = buildScreensInSlices(scene, settings.assetsDir, {settings.startMenu, settings.quitButton},
                                       *music, parts.screens);
      if (screens()) {
        screens = nullptr;
        stage = BuildStage::Visuals;
      }
      break;
    case BuildStage::Visuals:
      if (settings.visuals) addSceneVisuals(scene, parts);
      stage = BuildStage::Done;
      break;
    case BuildStage::Done:
      break;
  }
  return fraction();
}

}  // namespace

std::function<float()> buildMainSceneInSlices(Scene& scene, const MainSceneSettings& settings,
                                              MainSceneParts& parts) {
  parts = MainSceneParts{};
  auto build = std::make_shared<MainSceneBuild>(MainSceneBuild{scene, settings, parts});
  return [build] { return build->slice(); };
}

MainSceneParts buildMainScene(Scene& scene, const MainSceneSettings& settings) {
  MainSceneParts parts;
  const auto slice = buildMainSceneInSlices(scene, settings, parts);
  while (slice() < 1.0f) {
  }
  return parts;
}

}  // namespace game
