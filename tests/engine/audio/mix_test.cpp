// The mix itself: levels, mute, the master volume, placement by the
// listener, resampling and the limits of the output.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/log.h"
#include "tests/engine/audio/audio_fixture.h"

namespace eng::audio_test {
namespace {

using MixTest = AudioTest;

// Muted or at volume 0 a source still plays (time runs, one-shots end on
// time) but adds nothing to the mix.
struct LevelCase {
  const char* what;
  float volume;
  bool mute;
  float master;
  float expected;  // peak of a clip at level 0.5
};
inline void PrintTo(const LevelCase& c, std::ostream* os) {
  *os << c.what;
}

class LevelTest : public AudioTest, public ::testing::WithParamInterface<LevelCase> {};

// Play state and time are checked in the silent rows too, so silence has to come from a gain of 0
// and not from a stopped voice. The peak is clip level * volume * master: the "half master" row
// gives 0.5 * 0.8 * 0.5 = 0.2 in both channels.
TEST_P(LevelTest, TheMixCarriesTheSourceAtVolumeTimesMasterUnlessMuted) {
  const LevelCase c = GetParam();
  AudioSource& s = MakeSource("music", LevelClip("tune", 1.0f, 0.5f));
  s.volume = c.volume;
  s.mute = c.mute;
  audio.SetMasterVolume(c.master);
  s.Play();
  Run(3);
  EXPECT_TRUE(s.isPlaying()) << c.what;
  EXPECT_NEAR(s.time(), 3 * kFrame, 1e-4f) << c.what;
  EXPECT_NEAR(PeakLeft(), c.expected, 1e-6f) << c.what;
  EXPECT_NEAR(PeakRight(), c.expected, 1e-6f) << c.what;
}

// Volume is held to 0..1 before it scales the clip: 3 counts as 1 and gives 0.5, while -1 counts
// as 0 and gives silence, not an inverted wave.
INSTANTIATE_TEST_SUITE_P(Levels, LevelTest,
                         ::testing::Values(LevelCase{"full", 1, false, 1, 0.5f},
                                           LevelCase{"half volume", 0.5f, false, 1, 0.25f},
                                           LevelCase{"volume 0", 0, false, 1, 0}, LevelCase{"muted", 1, true, 1, 0},
                                           LevelCase{"master 0", 1, false, 0, 0},
                                           LevelCase{"half master", 0.8f, false, 0.5f, 0.2f},
                                           LevelCase{"volume above 1 is 1", 3, false, 1, 0.5f},
                                           LevelCase{"negative volume is 0", -1, false, 1, 0}));

TEST_F(MixTest, AMutedOneShotStillEndsOnTime) {
  AudioSource& s = MakeSource("sfx");
  s.mute = true;
  s.PlayOneShot(LevelClip("hit", 0.5f));
  // Half a second is 30 frames of 1/60 s, so the voice must survive frame 29 and be gone after
  // frame 30.
  Run(29);
  EXPECT_TRUE(s.isPlaying());
  EXPECT_EQ(null.lastPeak(), 0);
  Run(1);
  EXPECT_FALSE(s.isPlaying());
}

// A one-shot's scale multiplies the source's volume; 0 asks for the
// source's own volume.
struct ScaleCase {
  float volumeScale;
  float expected;  // source volume 0.8, clip level 0.5
};
inline void PrintTo(const ScaleCase& c, std::ostream* os) {
  *os << "volumeScale=" << c.volumeScale << " "
      << "expected=" << c.expected;
}

class OneShotScaleTest : public AudioTest, public ::testing::WithParamInterface<ScaleCase> {};

// The peak is volume * scale * level: a scale of 0.5 gives 0.8 * 0.5 * 0.5 = 0.2. Zero, negative
// and NaN scales act like 1 and give 0.4, so passing 0 does not silence a one-shot.
TEST_P(OneShotScaleTest, AOneShotPlaysAtTheSourceVolumeTimesItsScale) {
  AudioSource& s = MakeSource("sfx");
  s.volume = 0.8f;
  s.PlayOneShot(LevelClip("hit", 0.5f, 0.5f), GetParam().volumeScale);
  Run(1);
  EXPECT_NEAR(null.lastPeak(), GetParam().expected, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(Scales, OneShotScaleTest,
                         ::testing::Values(ScaleCase{1, 0.4f}, ScaleCase{0, 0.4f}, ScaleCase{0.5f, 0.2f},
                                           ScaleCase{-2, 0.4f}, ScaleCase{NAN, 0.4f}));

TEST_F(MixTest, AVolumeChangeGlidesAcrossOneChunkInsteadOfJumping) {
  AudioSource& s = MakeSource("music", LevelClip("tune", 2.0f, 0.5f));
  s.Play();
  // One frame at volume 1 sets the level the glide starts from, 0.5. The volume then changes
  // between two mixes, and the next mix has to bridge from 0.5 to 0.25.
  Run(1);
  s.volume = 0.5f;
  Run(1);
  auto mix = null.lastMix();
  // The mix is interleaved left and right, so 512 floats are 256 output frames, and index 2 * 255
  // below is the left sample of the last of them. The assert keeps that index in range.
  ASSERT_GE(mix.size(), 512u);
  EXPECT_GT(mix[0], 0.49f);                 // starts near the old level
  EXPECT_NEAR(mix[2 * 255], 0.25f, 1e-6f);  // reaches the new one by the end of the first chunk
  EXPECT_NEAR(mix[mix.size() - 2], 0.25f, 1e-6f);
}

// Placed sources fade with distance and pan by the listener's right.
struct PlaceCase {
  const char* what;
  // An offset from the listener, not a world position; the test adds the listener's own place to
  // it.
  Vec3 position;
  float blend;
  float left, right;  // clip level 0.5, minDistance 1, maxDistance 21
};
inline void PrintTo(const PlaceCase& c, std::ostream* os) {
  *os << c.what;
}

class PlacementTest : public AudioTest, public ::testing::WithParamInterface<PlaceCase> {};

// The listener stands at x = 100, so measuring distance from the world's origin would put these
// sources far beyond maxDistance and fail the audible rows. Between the two distances the gain
// falls linearly: at 11 ahead it is (21 - 11) / (21 - 1) = 0.5, which turns the clip's 0.5 into
// 0.25.
TEST_P(PlacementTest, APlacedSourceIsHeardFromTheListener) {
  const PlaceCase c = GetParam();
  GameObject& ears = engine.CreateObject("camera");
  ears.AddComponent<AudioListener>();
  ears.transform().SetPosition({100, 0, 0});
  ASSERT_EQ(audio.listener(), ears.GetComponent<AudioListener>());
  AudioSource& s = MakeSource("enemy", LevelClip("growl", 1.0f, 0.5f));
  s.transform().SetPosition(Vec3(100, 0, 0) + c.position);
  s.spatialBlend = c.blend;
  s.minDistance = 1;
  s.maxDistance = 21;
  s.Play();
  Run(1);
  EXPECT_NEAR(PeakLeft(), c.left, 1e-5f) << c.what;
  EXPECT_NEAR(PeakRight(), c.right, 1e-5f) << c.what;
}

// The half placed row shows that the blend acts on distance and pan separately. At 21 to the
// right, the distance gain goes halfway from 1 to 0 and is 0.5; the left pan gain is also 0.5 and
// the right stays 1. That makes 0.5 * 0.5 * 0.5 = 0.125 left and 0.25 right. Blending finished
// signals would give 0.25 on both sides.
INSTANTIATE_TEST_SUITE_P(Places, PlacementTest,
                         ::testing::Values(PlaceCase{"on the listener", {0, 0, 0}, 1, 0.5f, 0.5f},
                                           PlaceCase{"ahead within minDistance", {0, 0, 1}, 1, 0.5f, 0.5f},
                                           PlaceCase{"halfway ahead", {0, 0, 11}, 1, 0.25f, 0.25f},
                                           PlaceCase{"beyond maxDistance", {0, 0, 30}, 1, 0, 0},
                                           PlaceCase{"hard right", {1, 0, 0}, 1, 0, 0.5f},
                                           PlaceCase{"hard left", {-1, 0, 0}, 1, 0.5f, 0},
                                           PlaceCase{"half placed, right and far", {21, 0, 0}, 0.5f, 0.125f, 0.25f},
                                           PlaceCase{"not placed, far right", {30, 0, 0}, 0, 0.5f, 0.5f}));

TEST_F(MixTest, ManyLoudVoicesClipAtFullScaleAndNeverGoBeyond) {
  AudioSource& s = MakeSource("sfx");
  // Ten different clips, so no clip's own limit holds them back.
  for (int i = 0; i < 10; ++i) s.PlayOneShot(LevelClip("loud", 0.5f, -1.0f));
  // Ten voices at -1 sum to -10, which the output holds at -1. The peak is a magnitude, so it
  // reads 1.
  Run(1);
  EXPECT_FLOAT_EQ(null.lastPeak(), 1);
  for (float x : null.lastMix()) ASSERT_TRUE(std::isfinite(x) && x >= -1 && x <= 1);
}

// At 22050 Hz into 44100 Hz, an output frame moves half a sample through the clip. Frame 3 reads
// position 1.5, midway between 0.01 and 0.02, so it gives 0.015, which is 0.005 * 3.
TEST_F(MixTest, AClipAtHalfTheOutputRateIsReadWithLinearStepsBetweenItsSamples) {
  std::vector<float> ramp(100);
  for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<float>(i) * 0.01f;
  AudioSource& s = MakeSource("sfx");
  s.PlayOneShot(AudioClip::Create({.name = "ramp", .sampleRate = 22050}, ramp));
  Run(1);
  auto mix = null.lastMix();
  // The check stops at frame 197, position 98.5, the last one with a clip sample on both sides.
  // The 100 samples cover 200 output frames, so frame 200 is the first past the end.
  for (size_t f = 0; f < 198; ++f) ASSERT_NEAR(mix[2 * f], 0.005f * static_cast<float>(f), 1e-6f) << f;
  EXPECT_EQ(mix[2 * 200], 0);  // and silence once it has run out
}

TEST_F(MixTest, ASixteenBitClipPlaysAtItsLevel) {
  std::vector<int16_t> samples(22050, 16384);  // half of full scale
  AudioSource& s = MakeSource("sfx");
  s.PlayOneShot(AudioClip::Create({.name = "pcm", .sampleRate = 22050}, std::move(samples)));
  Run(1);
  EXPECT_NEAR(null.lastPeak(), 0.5f, 1e-6f);
}

TEST_F(MixTest, PausingTheSystemSilencesEverythingAndHoldsTime) {
  AudioSource& s = MakeSource("music", LevelClip("tune", 2.0f));
  s.Play();
  Run(30);
  audio.SetPaused(true);
  // These 30 frames would carry the clip on to 1.0 s if the system's pause failed to hold its
  // time.
  Run(30);
  EXPECT_EQ(null.lastPeak(), 0);
  EXPECT_NEAR(s.time(), 0.5f, 1e-3f);
  EXPECT_TRUE(s.isPlaying());  // the source is not paused, the system is
  audio.SetPaused(false);
  Run(1);
  EXPECT_GT(null.lastPeak(), 0);
}

TEST_F(MixTest, TheNullBackendMixesTheRealTimeOfEachFrame) {
  // The counter is cumulative, so the test compares against a starting value. Sixty frames of 735
  // output frames make 44100, exactly one second.
  const int64_t before = null.framesMixed();
  Run(60);
  EXPECT_EQ(null.framesMixed() - before, kOutputRate);
  engine.Frame(0.5f);  // the engine clamps a long frame to 0.1 s
  EXPECT_EQ(null.lastMix().size(), 2u * 4410);
}

// Clips are checked where they are made and always come out playable.
TEST(AudioClipChecks, BadClipValuesAreReportedWithTheClipAndFieldAndFixed) {
  // The capture is set up before the clips, since the messages are logged while Create runs.
  LogCapture log;
  auto rate = AudioClip::Create({.name = "boom", .sampleRate = 0}, std::vector<float>(10, 0.1f));
  EXPECT_EQ(rate->sampleRate(), 22050);
  EXPECT_TRUE(log.Contains("audio clip 'boom': sampleRate 0 is outside 8000..192000; using 22050"));

  auto voices = AudioClip::Create({.name = "tick", .maxVoices = 0}, std::vector<float>(10, 0.1f));
  EXPECT_EQ(voices->maxVoices(), 1);
  EXPECT_TRUE(log.Contains("audio clip 'tick': maxVoices 0 must be at least 1"));

  // NaN becomes 0, while 2 and -3 are clamped to 1 and -1. The first value is in range and stays
  // as it is, so the message counts 3.
  auto samples = AudioClip::Create({.name = "hiss"}, std::vector<float>{0.5f, NAN, 2.0f, -3.0f});
  EXPECT_EQ(samples->Sample(0), 0.5f);
  EXPECT_EQ(samples->Sample(1), 0);
  EXPECT_EQ(samples->Sample(2), 1);
  EXPECT_EQ(samples->Sample(3), -1);
  EXPECT_TRUE(log.Contains("audio clip 'hiss': samples: 3 were NaN or outside -1..1"));
}

TEST(AudioClipChecks, AClipKnowsItsLengthFormatAndName) {
  // The length follows the clip's own rate: 22050 samples at 44100 Hz last half a second.
  // Sixteen-bit samples are divided by 32768 when read as floats.
  auto clip =
      AudioClip::Create({.name = "coin", .sampleRate = 44100, .maxVoices = 3}, std::vector<int16_t>(22050, 100));
  EXPECT_EQ(clip->name(), "coin");
  EXPECT_EQ(clip->format(), AudioClip::Format::Pcm16);
  EXPECT_EQ(clip->samples(), 22050);
  EXPECT_FLOAT_EQ(clip->length(), 0.5f);
  EXPECT_EQ(clip->maxVoices(), 3);
  EXPECT_NEAR(clip->Sample(7), 100 / 32768.0f, 1e-9f);
}

}  // namespace
}  // namespace eng::audio_test
