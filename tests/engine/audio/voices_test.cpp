// The voice pool: each clip's limit, the system's limit, who gets stolen,
// and no heap work for plays in steady state.
//
// This file brings the counting allocator into the audio test program
// (tests/alloc/counting_allocator.h).
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <new>

#include "engine/audio/synth.h"
#include "tests/alloc/counting_allocator.h"
#include "tests/engine/audio/audio_fixture.h"

namespace eng::audio_test {
namespace {

// Drives the audio system through fixture sources: a test starts clips, uses Run to let frames
// pass, then reads voice counts, playing flags and the stats. Plays past a clip's own limit or the
// pool's size show up as stolen or dropped voices. Ages matter, so several tests run a frame
// between plays to settle which voice is oldest. The last test repeats a busy frame until it is
// warm, then counts heap allocations over many more.
long CountAllocations(const std::function<void()>& work) { return static_cast<long>(alloc_count::Count(work)); }

class ClipLimitTest : public AudioTest, public ::testing::WithParamInterface<int> {};

TEST_P(ClipLimitTest, FiftyHitsOfOneClipInOneFrameSoundAsAtMostItsMaxVoices) {
  const int limit = GetParam();
  AudioClipPtr hit = LevelClip("hit", 0.25f, 0.1f, limit);
  AudioSource& gun = MakeSource("gun");
  for (int i = 0; i < 50; ++i) gun.PlayOneShot(hit);
  EXPECT_EQ(audio.VoiceCount(*hit), limit);
  Run(1);
  EXPECT_EQ(audio.VoiceCount(*hit), limit);
  // Voices add up at 0.1 apiece, so a limit of 4 peaks at 0.4, where fifty would reach 5.0.
  EXPECT_NEAR(null.lastPeak(), 0.1f * static_cast<float>(limit), 1e-5f);  // not fifty stacked
  AudioStats st = audio.stats();
  EXPECT_EQ(st.started, 50);
  // With a limit of 4, the first four hits fit and the other 46 take a voice from an earlier one,
  // which still counts as started.
  EXPECT_EQ(st.stolen, 50 - limit);
  EXPECT_EQ(st.dropped, 0);
  Run(15);  // a quarter of a second later they are all over
  EXPECT_EQ(audio.VoiceCount(*hit), 0);
  EXPECT_FALSE(gun.isPlaying());
}

INSTANTIATE_TEST_SUITE_P(Limits, ClipLimitTest, ::testing::Values(1, 4, 8));

TEST_F(AudioTest, AClipBeyondItsLimitStealsItsOldestVoice) {
  AudioClipPtr hit = LevelClip("hit", 1.0f, 0.1f, 2);
  AudioSource& a = MakeSource("a");
  AudioSource& b = MakeSource("b");
  AudioSource& c = MakeSource("c");
  a.PlayOneShot(hit);
  // The frame between plays makes a's voice older than b's; the one-second clip is far from its
  // end, so a can stop only by being stolen.
  Run(1);
  b.PlayOneShot(hit);
  Run(1);
  c.PlayOneShot(hit);
  EXPECT_FALSE(a.isPlaying());  // the oldest made room
  EXPECT_TRUE(b.isPlaying());
  EXPECT_TRUE(c.isPlaying());
  EXPECT_EQ(audio.stats().stolen, 1);
}

TEST_F(AudioTest, AClipLimitTakesOneShotsBeforeTheVoiceThatPlayStarted) {
  AudioClipPtr loop = LevelClip("engine hum", 1.0f, 0.1f, 2);
  AudioSource& hum = MakeSource("hum", loop);
  hum.loop = true;
  hum.Play();  // the oldest voice of the clip
  AudioSource& sfx = MakeSource("sfx");
  sfx.PlayOneShot(loop);
  Run(1);
  sfx.PlayOneShot(loop);  // the one-shot goes, not the loop
  EXPECT_EQ(audio.VoiceCount(*loop), 2);
  // Two seconds outlast the one-second clip, so hum is still playing only if it kept its voice and
  // looped.
  Run(120);
  EXPECT_TRUE(hum.isPlaying());
}

class SmallPoolTest : public AudioTest {
 protected:
  SmallPoolTest() : AudioTest(8) {}
};

TEST_F(SmallPoolTest, AFullPoolGivesUpItsOldestOneShot) {
  std::vector<AudioSource*> sources;
  for (int i = 0; i < 10; ++i) {
    sources.push_back(&MakeSource("sfx"));
    sources.back()->PlayOneShot(LevelClip("hit", 1.0f));  // ten clips, each within its own limit
    // Ten frames are about a sixth of a second, well short of the one-second clips, so a silent
    // source lost its voice to a newer play.
    Run(1);
  }
  EXPECT_EQ(audio.stats().playingVoices, 8);
  EXPECT_FALSE(sources[0]->isPlaying());
  EXPECT_FALSE(sources[1]->isPlaying());
  for (size_t i = 2; i < 10; ++i) EXPECT_TRUE(sources[i]->isPlaying()) << i;
  EXPECT_EQ(audio.stats().stolen, 2);
}

TEST_F(SmallPoolTest, MusicIsNeverStolenByThePoolAndAPlayWithNoRoomIsDropped) {
  std::vector<AudioSource*> music;
  for (int i = 0; i < 8; ++i) {
    music.push_back(&MakeSource("music", LevelClip("track", 1.0f)));
    music.back()->loop = true;
    // Play rather than PlayOneShot: these voices may not be taken to make room, which leaves the
    // ninth play nowhere to go.
    music.back()->Play();
  }
  AudioSource& sfx = MakeSource("sfx");
  sfx.PlayOneShot(LevelClip("hit", 0.5f));
  EXPECT_FALSE(sfx.isPlaying());
  EXPECT_EQ(audio.stats().dropped, 1);
  Run(90);
  for (AudioSource* m : music) EXPECT_TRUE(m->isPlaying());
}

TEST_F(SmallPoolTest, MusicStartedIntoAPoolFullOfHitsTakesTheOldestHit) {
  std::vector<AudioSource*> hits;
  for (int i = 0; i < 8; ++i) {
    hits.push_back(&MakeSource("sfx"));
    // No frame passes between these hits, so the order of the calls alone decides which is oldest.
    hits.back()->PlayOneShot(LevelClip("hit", 1.0f));
  }
  AudioSource& music = MakeSource("music", LevelClip("track", 2.0f));
  music.Play();
  EXPECT_TRUE(music.isPlaying());
  EXPECT_FALSE(hits[0]->isPlaying());
  EXPECT_EQ(audio.stats().playingVoices, 8);
}

TEST_F(AudioTest, PlayingHitsEveryFrameTouchesNoHeapOnceWarm) {
  AudioSource& music = MakeSource("music", synth::MakeDemoLoop());
  music.loop = true;
  music.Play();
  std::vector<AudioClipPtr> clips;
  for (int i = 0; i < 10; ++i) clips.push_back(LevelClip("hit", 0.2f + 0.05f * static_cast<float>(i), 0.05f));
  std::vector<AudioSource*> guns;
  for (int i = 0; i < 4; ++i) guns.push_back(&MakeSource("gun"));
  GameObject& ears = engine.CreateObject("camera");
  ears.AddComponent<AudioListener>();
  guns[0]->spatialBlend = 1;
  auto frame = [&](int f) {
    // Four guns and ten clips take turns, so a frame plays each clip twice, and f shifts which
    // clip comes first.
    for (int k = 0; k < 20; ++k)
      guns[static_cast<size_t>(k) % guns.size()]->PlayOneShot(clips[static_cast<size_t>(f + k) % clips.size()],
                                                              k % 3 ? 0.0f : 0.5f);
    if (f % 30 == 0) guns[1]->Pause();
    if (f % 30 == 15) guns[1]->UnPause();
    engine.Frame(kFrame);
  };
  for (int f = 0; f < 60; ++f) frame(f);  // warm: every buffer at its size

  long allocations = CountAllocations([&] {
    // Counting f from 0 again keeps the rhythm unbroken, as 60 warm frames are a multiple of both
    // the ten clips and the 30-frame pause cycle.
    for (int f = 0; f < 240; ++f) frame(f);
  });
  EXPECT_EQ(allocations, 0);
  EXPECT_TRUE(music.isPlaying());
  EXPECT_EQ(audio.stats().playingVoices, audio.maxVoices());  // busy the whole time
}

}  // namespace
}  // namespace eng::audio_test
