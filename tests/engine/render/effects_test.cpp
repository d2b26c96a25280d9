// Pooled effects: bursts that switch their object off when done, trails
// that forget where a pooled bullet was, and floating world text.
#include <gtest/gtest.h>

#include "engine/render/effects.h"
#include "render_fixture.h"

namespace eng::test {
namespace {

// Steps an engine with fixed-length frames, then builds the render list by hand and counts its
// quads by mode, so each effect is checked both in its own state and in what would be drawn. Burst
// tests configure the component while its object is off and start it with SetActive(true); trail
// tests move their object before each frame. Engine, camera and list come from the fixture, and a
// count reads the list as last built, so Build has to follow the frames it is meant to show. The
// UndrawnEffectsTest cases do without the fixture.
class EffectsTest : public RenderTest {
 protected:
  // Adding 0.5 rounds to the nearest whole number of frames: 0.45 s gives 27 and 0.6 s gives 36.
  // Plain truncation could lose a frame when the quotient lands just under a whole number.
  void Run(float seconds, float dt = 1 / 60.0f) {
    for (int i = 0; i < static_cast<int>(seconds / dt + 0.5f); ++i) engine.Frame(dt);
  }
  // A pooled effect as the game builds it: configured while inactive.
  BurstEffect& PooledBurst(GameObject*& object) {
    object = &engine.CreateObject("BloodExplosion");
    // Off before the component is added: a burst emits when it is enabled, so on an active object
    // it could fire before the count and lifetimes below are set.
    object->SetActive(false);
    BurstEffect& b = object->AddComponent<BurstEffect>();
    b.count = 30;
    b.lifetimeMin = 0.5f;
    b.lifetimeMax = 1.0f;
    return b;
  }
  // The mode travels in the instance data as a float in shape.w, so it is cast back before
  // comparing; each match adds 1.
  int QuadsOfMode(QuadMode mode) const {
    int n = 0;
    for (const QuadInstance& q : list.quadInstances()) n += static_cast<QuadMode>(q.shape.w) == mode;
    return n;
  }
};

TEST_F(EffectsTest, ABurstEmitsOnEnableAndSwitchesItsObjectOffWhenItsLastParticleDies) {
  GameObject* object = nullptr;
  BurstEffect& burst = PooledBurst(object);
  object->transform().SetPosition({1, 1, 1});
  object->SetActive(true);
  // No frame has run yet, so the particles must have been emitted inside SetActive itself.
  EXPECT_EQ(burst.aliveCount(), 30);
  Build();
  EXPECT_EQ(QuadsOfMode(QuadMode::SoftDisc), 30);
  // 27 frames, just short of the shortest life of 0.5 s.
  Run(0.45f);
  EXPECT_TRUE(object->activeSelf()) << "no particle lives less than lifetimeMin";
  // Together with the first run this makes 63 frames or 1.05 s, past the longest possible life of
  // 1 s.
  Run(0.6f);
  EXPECT_FALSE(object->activeSelf());
  EXPECT_FALSE(burst.isPlaying());
  Build();
  EXPECT_EQ(QuadsOfMode(QuadMode::SoftDisc), 0);
  // Taken from the pool again: a fresh burst at the new place.
  object->transform().SetPosition({-3, 0, 2});
  object->SetActive(true);
  EXPECT_EQ(burst.aliveCount(), 30);
  // Exact equality holds because no frame has moved the particles since they were emitted.
  for (const auto& p : burst.particles()) EXPECT_EQ(p.position, Vec3(-3, 0, 2));
}

TEST_F(EffectsTest, ABurstWithoutAutoDisableLeavesItsObjectOn) {
  GameObject* object = nullptr;
  BurstEffect& burst = PooledBurst(object);
  burst.autoDisable = false;
  object->SetActive(true);
  // 72 frames outlast the longest life of 1 s, so the burst is over and only the flag keeps the
  // object on.
  Run(1.2f);
  EXPECT_FALSE(burst.isPlaying());
  EXPECT_TRUE(object->activeSelf());
}

TEST_F(EffectsTest, ParticlesStandStillWhileTheGameIsFrozen) {
  GameObject* object = nullptr;
  BurstEffect& burst = PooledBurst(object);
  object->SetActive(true);
  Run(0.1f);
  std::vector<Vec3> before;
  for (const auto& p : burst.particles()) before.push_back(p.position);
  engine.time().timeScale = 0;
  // Three seconds of real frames are three times the longest life, so a burst that aged by
  // unscaled time would have ended and switched its object off.
  Run(3);
  EXPECT_TRUE(object->activeSelf());
  // The loop below indexes both lists together, so a difference in size has to stop the test here.
  ASSERT_EQ(burst.particles().size(), before.size());
  for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(burst.particles()[i].position, before[i]);
}

TEST_F(EffectsTest, GravityPullsParticlesDownAndSizeFollowsTheirLife) {
  GameObject* object = nullptr;
  BurstEffect& burst = PooledBurst(object);
  burst.upwardBias = 0;
  // With almost no starting speed and no upward bias, gravity is the only force that moves the
  // particles noticeably.
  burst.speedMin = burst.speedMax = 0.001f;
  burst.gravity = {0, -10, 0};
  burst.sizeStart = 1;
  burst.sizeEnd = 0;
  burst.lifetimeMin = burst.lifetimeMax = 1;
  object->transform().SetPosition({0, 5, 0});
  object->SetActive(true);
  Run(0.5f);
  for (const auto& p : burst.particles()) {
    // Falling for 0.5 s at 10 units per second squared covers about 1.25, from 5 to 3.75; the
    // limit of 4.2 leaves room for stepping errors.
    EXPECT_LT(p.position.y, 4.2f);
    // Halfway through a life of 1 s the size is halfway from 1 to 0. The tolerance is a little
    // more than one frame's change, 1/60 or about 0.017.
    EXPECT_NEAR(burst.SizeOf(p), 0.5f, 0.02f);
  }
}

TEST_F(EffectsTest, TwoBurstsOfOnePoolDoNotScatterAlike) {
  GameObject *a = nullptr, *b = nullptr;
  BurstEffect& first = PooledBurst(a);
  BurstEffect& second = PooledBurst(b);
  a->SetActive(true);
  b->SetActive(true);
  // Both bursts have the same settings, so equal first velocities would mean that they draw the
  // same random numbers.
  EXPECT_NE(first.particles()[0].velocity, second.particles()[0].velocity);
}

TEST_F(EffectsTest, ATrailRecordsWhereItsObjectWent) {
  GameObject& bullet = engine.CreateObject("Bullet");
  TrailRenderer& trail = bullet.AddComponent<TrailRenderer>();
  // Ten seconds is far more than the ten frames below take, so no point expires and the count is
  // exact.
  trail.time = 10;
  for (int i = 0; i < 10; ++i) {
    bullet.transform().SetPosition({static_cast<float>(i), 0.5f, 0});
    engine.Frame(1 / 60.0f);
  }
  // Each frame adds one point at the place set just before it, and index 0 is the oldest.
  EXPECT_EQ(trail.positionCount(), 10);
  EXPECT_EQ(trail.GetPosition(0), Vec3(0, 0.5f, 0));
  EXPECT_EQ(trail.GetPosition(9), Vec3(9, 0.5f, 0));
  Build();
  // Ten points have nine gaps between them, and each gap is one Panel quad.
  EXPECT_EQ(QuadsOfMode(QuadMode::Panel), 9);
}

TEST_F(EffectsTest, ATrailIsClearedWhenItsPooledObjectIsReused) {
  GameObject& bullet = engine.CreateObject("Bullet");
  TrailRenderer& trail = bullet.AddComponent<TrailRenderer>();
  for (int i = 0; i < 5; ++i) {
    bullet.transform().SetPosition({static_cast<float>(i), 0.5f, 0});
    engine.Frame(1 / 60.0f);
  }
  // Without points here, the zero expected after switching off would prove nothing.
  ASSERT_GT(trail.positionCount(), 0);
  bullet.SetActive(false);  // back to the pool
  EXPECT_EQ(trail.positionCount(), 0);
  bullet.transform().SetPosition({-20, 0.5f, 15});
  bullet.SetActive(true);  // fired again far away
  // Switching on adds no point by itself; the next frame does the recording.
  EXPECT_EQ(trail.positionCount(), 0);
  engine.Frame(1 / 60.0f);
  Build();
  EXPECT_EQ(QuadsOfMode(QuadMode::Panel), 0) << "no streak from the old place";
  // The bullet was last at (4, 0.5, 0), about 28 units from its new place, so a quad starting
  // within 10 of it could only be left over from the earlier flight.
  for (const QuadInstance& q : list.quadInstances()) EXPECT_GT(Distance(q.c00, Vec3(4, 0.5f, 0)), 10);
}

TEST_F(EffectsTest, OldTrailPointsFallOffAfterTheTrailsTime) {
  GameObject& bullet = engine.CreateObject("Bullet");
  TrailRenderer& trail = bullet.AddComponent<TrailRenderer>();
  trail.time = 0.25f;
  for (int i = 0; i < 60; ++i) {
    bullet.transform().SetPosition({static_cast<float>(i) * 0.5f, 0.5f, 0});
    engine.Frame(1 / 60.0f);
  }
  // 0.25 s is 15 frames, and one point either way allows for rounding in the summed ages.
  EXPECT_LE(trail.positionCount(), 16);
  EXPECT_GE(trail.positionCount(), 14);
  // The last point is at 59 * 0.5 = 29.5. With 16 points kept, the oldest is 15 steps back at 22,
  // so anything at 20 or below should have gone.
  EXPECT_GT(trail.GetPosition(0).x, 20);
}

TEST_F(EffectsTest, WorldTextDrawsOverTheSceneFacingTheCamera) {
  GameObject& number = engine.CreateObject("DamageText");
  number.transform().SetPosition({0, 1, 0});
  WorldText& text = number.AddComponent<WorldText>();
  text.text = "250";
  Build();
  ASSERT_EQ(list.stats().drawCalls, 1);
  const DrawCommand& c = list.commands()[0];
  EXPECT_FALSE(c.depthTest);
  // One quad for each digit of "250", all in the same command.
  EXPECT_EQ(c.count, 3u);
  for (uint32_t i = c.first; i < c.first + c.count; ++i) {
    const QuadInstance& q = list.quadInstances()[i];
    EXPECT_EQ(static_cast<QuadMode>(q.shape.w), QuadMode::Glyph);
    // Corners spread along the camera's right and up, not the world's.
    EXPECT_NEAR(glm::dot(Normalized(q.c10 - q.c00), camera->right()), 1, 1e-4f);
    EXPECT_NEAR(glm::dot(Normalized(q.c01 - q.c00), camera->up()), 1, 1e-4f);
    EXPECT_GT(q.fill.w, 0) << "outlined";
  }
  text.SetAlpha(0);
  Build();
  // Fully transparent text is left out of the list rather than drawn invisibly.
  EXPECT_EQ(list.stats().drawCalls, 0);
}

TEST_F(EffectsTest, WorldTextGrowsWithItsObjectsScale) {
  GameObject& number = engine.CreateObject("DamageText");
  number.AddComponent<WorldText>().text = "7";
  Build();
  // The diagonal of the only glyph's quad covers width and height in one number, and doubling the
  // scale must double it.
  float small = Distance(list.quadInstances()[0].c00, list.quadInstances()[0].c11);
  number.transform().SetLocalScale({2, 2, 2});
  Build();
  EXPECT_NEAR(Distance(list.quadInstances()[0].c00, list.quadInstances()[0].c11), small * 2, 1e-4f);
}

// A headless run draws nothing: a burst keeps only its particles'
// lifetimes, and still switches its object off in the frame its
// longest-lived particle dies.
TEST(UndrawnEffectsTest, ABurstNobodyDrawsStillEndsWithItsLongestLivedParticle) {
  Engine engine(Engine::Config{.drawn = false});
  GameObject& object = engine.CreateObject("BloodExplosion");
  object.SetActive(false);
  BurstEffect& burst = object.AddComponent<BurstEffect>();
  burst.count = 30;
  burst.lifetimeMin = 0.5f;
  burst.lifetimeMax = 1.0f;
  object.SetActive(true);
  ASSERT_EQ(burst.aliveCount(), 30);
  // Both start outside the range of 0.5 to 1, so the first particle replaces them.
  float longest = 0, shortest = 2;
  for (const auto& p : burst.particles()) {
    longest = std::max(longest, p.lifetime);
    shortest = std::min(shortest, p.lifetime);
  }
  EXPECT_GE(shortest, 0.5f);
  EXPECT_LE(longest, 1.0f);
  EXPECT_LT(shortest, longest) << "each particle has a lifetime of its own";
  const float dt = 1 / 60.0f;
  int frames = 0;
  // Counts the first frame at which the summed age is no longer below the longest life: 0.71 s,
  // for example, is 42.6 frames and so takes 43.
  for (float age = 0; age < longest; age += dt) ++frames;
  // One frame short of the end, so the object must still be on; the single frame after the checks
  // has to switch it off.
  for (int i = 0; i < frames - 1; ++i) engine.Frame(dt);
  EXPECT_TRUE(object.activeSelf());
  EXPECT_GT(burst.aliveCount(), 0);
  engine.Frame(dt);
  EXPECT_FALSE(object.activeSelf());
}

// FiveStatesOn must give in one call what five calls of NextState give. The outer loop moves on by
// one state at a time, so it compares 200000 states in a row along the stream, each with its own
// five-step result.
TEST(UndrawnEffectsTest, FiveStepsAtOnceLeaveTheStreamWhereFiveDrawsWould) {
  uint32_t s = 0x9e3779b9u, probe = 1;
  for (int i = 0; i < 200000; ++i) {
    uint32_t five = s;
    for (int k = 0; k < 5; ++k) five = BurstEffect::NextState(five);
    ASSERT_EQ(BurstEffect::FiveStatesOn(s), five) << "state " << s;
    s = BurstEffect::NextState(s);
    // And every single bit on its own (each byte's table entries).
    if (i < 32) {
      uint32_t bit = probe << i;
      for (int k = 0; k < 5; ++k) bit = BurstEffect::NextState(bit);
      ASSERT_EQ(BurstEffect::FiveStatesOn(probe << i), bit) << "bit " << i;
    }
  }
}

}  // namespace
}  // namespace eng::test
