#include "LoopbackFixture.h"

#include "engine/effects/VirtualCamera.h"
#include "engine/scene/GameObject.h"

#include <cstdlib>
#include <new>

// Counts the allocations of this test binary while `counting` is set.
namespace {
bool counting = false;
long allocations = 0;
}  // namespace

// GCC sees free() of what our own operator new gave and warns; it is a pair.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

void* operator new(std::size_t size) {
  if (counting) ++allocations;
  if (void* p = std::malloc(size != 0 ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}

namespace audio_test {
namespace {

using MixerSteadyState = LoopbackFixture;

// The windowed run calls update every frame: once the sources are known and
// playing, following them must not touch the heap.
TEST_F(MixerSteadyState, UpdateAllocatesNothingOnceTheSourcesAreKnown) {
  scene->createObject("Camera").addComponent<engine::VirtualCamera>();
  std::vector<engine::AudioSource*> sources;
  for (int i = 0; i < 40; ++i)
    sources.push_back(&addSource("Sound " + std::to_string(i), i % 2 ? "tone" : "blip", i % 2));
  scene->begin();
  for (auto* source : sources) source->play();
  mixer->update(*scene);

  counting = true;
  for (int frame = 0; frame < 120; ++frame) {
    for (std::size_t i = 0; i < sources.size(); ++i) {
      sources[i]->pitch = 0.8f + 0.01f * static_cast<float>(frame % 50);
      sources[i]->volume = 0.5f + 0.004f * static_cast<float>(frame);
      sources[i]->transform().localPosition.z = static_cast<float>(frame);
      if (frame % 30 == static_cast<int>(i % 30)) sources[i]->play();
    }
    if (frame == 60) sources[3]->gameObject().setActive(false);
    mixer->update(*scene);
  }
  counting = false;
  EXPECT_EQ(allocations, 0);
  EXPECT_EQ(mixer->voiceCount(), 40);
}

}  // namespace
}  // namespace audio_test
