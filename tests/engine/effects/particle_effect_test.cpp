// Particle effects: a burst lives as long as its settings say and then is
// gone, a stream runs while playing and its last particles live out after a
// stop, the motion follows speed, drag and gravity, and a play looks the
// same on every run (the quads drawn from them:
// tests/engine/render/particle_quads_test.cpp).
#include "engine/effects/ParticleEffect.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include <cmath>
#include <vector>

namespace engine {
namespace {

// Plays effects on a clock set by hand and checks which particles live at a given moment, where
// they are and what colour they have. play() and stop() take their time from the services, so a
// test calls at() before them. The queries are given their own time instead, and can look before
// or after the clock without moving it. live() gathers what forEachLive visits into a list.
struct ParticleFixture : ::testing::Test {
  // Members are built in this order: the scene needs the services, and the effect is a reference
  // to a component inside the scene.
  Services services;
  Scene scene{"Particles", services};
  ParticleEffect& effect = scene.createObject("Effect").addComponent<ParticleEffect>();

  void at(double time) { services.time.time = time; }
  std::vector<Particle> live(double now) const {
    std::vector<Particle> all;
    effect.forEachLive(now, [&](const Particle& p) { all.push_back(p); });
    return all;
  }
};

TEST_F(ParticleFixture, NothingLivesBeforeTheFirstPlay) {
  effect.settings.burst = 10;
  EXPECT_EQ(effect.liveCount(0.0), 0);
  EXPECT_FALSE(effect.hasLive(0.0));
}

TEST_F(ParticleFixture, ABurstLivesBetweenItsShortestAndLongestLifeThenIsGone) {
  effect.settings.burst = 40;
  effect.settings.lifetime = {0.5f, 1.0f};
  at(10.0);
  effect.play();
  EXPECT_EQ(effect.liveCount(10.0), 40) << "all born at the play";
  EXPECT_EQ(effect.liveCount(10.49), 40) << "none dies before the shortest life";
  // Halfway through the spread of 0.5 to 1.0 s some must be gone and some left, which would fail
  // if all the particles shared one lifetime.
  const int midway = effect.liveCount(10.75);
  EXPECT_GT(midway, 0);
  EXPECT_LT(midway, 40) << "lives spread between the two";
  EXPECT_EQ(effect.liveCount(11.0), 0) << "none outlives the longest life";
  EXPECT_FALSE(effect.hasLive(11.0));
  EXPECT_EQ(effect.liveCount(9.9), 0) << "nor is any alive before its birth";
  for (const Particle& p : live(10.6)) {
    EXPECT_GE(p.age, 0.0f);
    EXPECT_LT(p.age, 1.0f);
  }
}

TEST_F(ParticleFixture, AStreamRunsWhilePlayingAndItsLastParticlesLiveOutAfterAStop) {
  effect.settings.rate = 10.0f;
  effect.settings.lifetime = {0.5f, 0.5f};
  at(0.0);
  effect.play();
  EXPECT_TRUE(effect.hasLive(100.0)) << "a playing stream never runs dry";
  // Births come every 0.1 s and last 0.5 s, so at 2.05 those from 1.6, 1.7, 1.8, 1.9 and 2.0 are
  // alive. Asking halfway between two births keeps rounding from changing the count.
  EXPECT_EQ(effect.liveCount(2.05), 5) << "half a second of particles at ten a second";
  at(2.05);
  effect.stop();
  // At 2.35 only the births after 1.85 still live, and the stop at 2.05 ended the stream, which
  // leaves 1.9 and 2.0. The last of them dies at 2.5.
  EXPECT_EQ(effect.liveCount(2.35), 2) << "those born before the stop live on";
  EXPECT_EQ(effect.liveCount(2.55), 0);
  EXPECT_FALSE(effect.hasLive(2.55));
}

TEST_F(ParticleFixture, AStreamKeepsNoMoreThanItsCapAlive) {
  // Without the cap, 1000 a second living 2 s each would keep 2000 alive.
  effect.settings.rate = 1000.0f;
  effect.settings.lifetime = {2.0f, 2.0f};
  effect.settings.maxStream = 50;
  at(0.0);
  effect.play();
  EXPECT_EQ(effect.liveCount(5.0), 50);
}

TEST_F(ParticleFixture, MotionFollowsSpeedDragAndGravityAndTheColourFadesOverALife) {
  effect.settings.burst = 8;
  // An equal minimum and maximum takes the spread out, so each particle has the same known speed
  // and can be checked against one number.
  effect.settings.speed = {2.0f, 2.0f};
  effect.settings.lifetime = {1.0f, 1.0f};
  effect.settings.startColor = {1.0f, 0.0f, 0.0f, 1.0f};
  effect.settings.endColor = {0.0f, 0.0f, 1.0f, 0.0f};
  at(0.0);
  effect.play();
  for (const Particle& p : live(0.5)) {
    EXPECT_NEAR(glm::length(p.position), 1.0f, 1e-4f) << "two units a second for half a second";
    EXPECT_NEAR(p.color.x, 0.5f, 1e-4f);
    EXPECT_NEAR(p.color.w, 0.5f, 1e-4f);
  }
  // There is no new play() here: the particles already born are worked out afresh from the current
  // settings at each query. With drag k the distance is v(1 - e^(-kt))/k, here 2(1 - e^-1)/2 =
  // 0.632 instead of 1.
  effect.settings.drag = 2.0f;
  for (const Particle& p : live(0.5))
    EXPECT_NEAR(glm::length(p.position), (1.0f - std::exp(-1.0f)) / 2.0f * 2.0f, 1e-4f) << "slowed";
  effect.settings.drag = 0.0f;
  effect.settings.speed = {0.0f, 0.0f};
  effect.settings.gravity = {0.0f, -10.0f, 0.0f};
  for (const Particle& p : live(0.5)) {
    // Starting at rest, y = gt²/2 = -10 x 0.25 / 2 = -1.25, and the velocity is gt = -10 x 0.5 =
    // -5.
    EXPECT_NEAR(p.position.y, -1.25f, 1e-4f);
    EXPECT_NEAR(p.velocity.y, -5.0f, 1e-4f);
  }
}

TEST_F(ParticleFixture, ARingLeavesFromItsArcInTheLocalPlane) {
  effect.settings.burst = 60;
  effect.settings.shape = EmitShape::Ring;
  effect.settings.radius = 5.0f;
  effect.settings.arcDegrees = 180.0f;
  // With no speed and an age of zero, the positions are the bare points of emission.
  effect.settings.speed = {0.0f, 0.0f};
  at(0.0);
  effect.play();
  for (const Particle& p : live(0.0)) {
    EXPECT_NEAR(glm::length(p.position), 5.0f, 1e-3f);
    EXPECT_NEAR(p.position.z, 0.0f, 1e-4f);
    EXPECT_GE(p.position.y, -1e-3f) << "the arch over +y";
  }
}

TEST_F(ParticleFixture, APlayLooksTheSameOnEveryRunAndTheNextPlayDiffers) {
  effect.settings.burst = 5;
  ParticleEffect& twin = scene.createObject("Twin").addComponent<ParticleEffect>();
  twin.settings = effect.settings;
  at(1.0);
  effect.play();
  twin.play();
  // Copied out before the effect plays again, since a later query would show the second play.
  const std::vector<Particle> first = live(1.2);
  std::vector<Particle> other;
  twin.forEachLive(1.2, [&](const Particle& p) { other.push_back(p); });
  ASSERT_EQ(first.size(), other.size());
  for (std::size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i].position, other[i].position);
  // The clock is set to the same moment as for the first play, so a difference in the particles
  // can't come from the time.
  at(1.0);
  effect.play();
  EXPECT_EQ(effect.playCount(), 2);
  EXPECT_NE(live(1.2)[0].position, first[0].position);
}

}  // namespace
}  // namespace engine
