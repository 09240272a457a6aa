// The audio mixer's per-frame cost: 100 sources in a scene, followed by
// update() into a loopback device (no sound card), as the windowed run does
// every frame. Prints microseconds per update.
#include "engine/audio/AudioSource.h"
#include "engine/audio/openal/AudioDevice.h"
#include "engine/audio/openal/AudioMixer.h"
#include "engine/effects/VirtualCamera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/audio/GameSounds.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Setup {
  const char* name;
  bool allMoving;  // worst case: every source moves and changes pitch each frame
};

double measure(const Setup& setup, engine::AudioDevice& device, const engine::ClipLibrary& clips) {
  engine::Services services;
  engine::Scene scene("Bench", services);
  scene.createObject("Camera").addComponent<engine::VirtualCamera>();
  std::vector<engine::AudioSource*> sources;
  const char* names[] = {"engine", "tires", "collect", "shatter"};
  for (int i = 0; i < 100; ++i) {
    auto& source = scene.createObject("Sound " + std::to_string(i)).addComponent<engine::AudioSource>();
    source.clip = names[i % 4];
    source.loop = i % 4 < 2;
    source.transform().localPosition = {static_cast<float>(i % 10), 0.0f, static_cast<float>(i)};
    sources.push_back(&source);
  }
  scene.begin();
  for (auto* source : sources) source->play();
  engine::AudioMixer mixer(device, clips);
  mixer.update(scene);

  const int frames = 5000;
  float block[2 * 735];
  double total = 0.0;
  for (int frame = 0; frame < frames; ++frame) {
    const std::size_t changing = setup.allMoving ? sources.size() : 3;
    for (std::size_t i = 0; i < changing; ++i) {
      sources[i]->pitch = 0.8f + 0.0002f * static_cast<float>(frame);
      sources[i]->transform().localPosition.z += 0.1f;
    }
    if (frame % 60 == 0) sources[2]->play();
    const auto start = std::chrono::steady_clock::now();
    mixer.update(scene);
    total += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    device.renderSamples(block, 735);  // keeps the loopback's voices moving, as a real device would
  }
  return total / frames;
}

}  // namespace

int main() {
  std::string error;
  auto device = engine::AudioDevice::openLoopback(44100, &error);
  if (!device) {
    std::printf("no loopback device: %s\n", error.c_str());
    return 1;
  }
  engine::ClipLibrary clips;
  game::addGameSounds(clips);
  for (const Setup& setup : {Setup{"100 sources, car-like changes", false},
                             Setup{"100 sources, all moving and bending pitch", true}})
    std::printf("AudioMixer::update, %s: %.2f us per frame\n", setup.name, measure(setup, *device, clips));
  return 0;
}
