// Audio sources: play, pause, stop and one-shots, timed in real frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "tests/engine/audio/audio_fixture.h"

namespace eng::audio_test {
namespace {

using SourceTest = AudioTest;

// Time is the thread through the states: 30 frames bring it to 0.5 s, the pause adds nothing, and
// 15 more frames bring it to 0.75 s. Stop differs from Pause in that it rewinds to 0 and gives up
// the voice.
TEST_F(SourceTest, PlayPauseUnPauseAndStopMoveThroughTheirStates) {
  AudioSource& s = MakeSource("music", LevelClip("tune", 2.0f));
  EXPECT_FALSE(s.isPlaying());

  s.Play();
  EXPECT_TRUE(s.isPlaying());  // at once, before any mix
  Run(30);
  EXPECT_NEAR(s.time(), 0.5f, 1e-3f);
  EXPECT_GT(null.lastPeak(), 0);

  s.Pause();
  EXPECT_FALSE(s.isPlaying());
  EXPECT_TRUE(s.isPaused());
  Run(30);
  EXPECT_NEAR(s.time(), 0.5f, 1e-3f);  // held where it was
  EXPECT_EQ(null.lastPeak(), 0);

  s.UnPause();
  EXPECT_TRUE(s.isPlaying());
  EXPECT_FALSE(s.isPaused());
  Run(15);
  EXPECT_NEAR(s.time(), 0.75f, 1e-3f);  // carried on from there

  s.Stop();
  EXPECT_FALSE(s.isPlaying());
  EXPECT_EQ(s.time(), 0);
  // The peak belongs to the last mix made, so a frame has to run after Stop before silence can
  // show.
  Run(1);
  EXPECT_EQ(null.lastPeak(), 0);
  EXPECT_EQ(audio.stats().playingVoices, 0);
}

TEST_F(SourceTest, ALoopingClipKeepsPlayingPastItsLengthUntilLoopIsCleared) {
  AudioSource& s = MakeSource("music", LevelClip("bar", 0.25f));
  s.loop = true;
  s.Play();
  Run(120);  // eight times the clip
  EXPECT_TRUE(s.isPlaying());
  EXPECT_GT(null.lastPeak(), 0);
  // The reported time wraps with the loop and stays inside the clip, although two seconds have
  // passed.
  EXPECT_GE(s.time(), 0);
  EXPECT_LT(s.time(), 0.25f);

  s.loop = false;  // read while it plays: this pass is the last
  // Sixteen frames are about 0.267 s, longer than the 0.25 s clip, so the last pass ends within
  // them wherever it stood when loop was cleared.
  Run(16);
  EXPECT_FALSE(s.isPlaying());
}

TEST_F(SourceTest, PlayWithoutLoopEndsAfterTheClip) {
  AudioSource& s = MakeSource("sting", LevelClip("sting", 0.5f));
  s.Play();
  Run(29);
  EXPECT_TRUE(s.isPlaying());
  Run(1);  // 30 frames of 1/60 s: the half second is up
  EXPECT_FALSE(s.isPlaying());
  // A clip that runs out by itself leaves time at 0, just as Stop does.
  EXPECT_EQ(s.time(), 0);
}

// One-shots last their clip's length divided by the pitch, to the frame.
struct OneShotCase {
  float seconds;
  float pitch;
};
inline void PrintTo(const OneShotCase& c, std::ostream* os) {
  *os << "seconds=" << c.seconds << " "
      << "pitch=" << c.pitch;
}

class OneShotLengthTest : public AudioTest, public ::testing::WithParamInterface<OneShotCase> {};

// The expected end is worked out to the frame, then checked from both sides. For 0.5 s at pitch 2
// the clip has 11025 samples and the step is 1, so it needs 11025 output frames, or 15 engine
// frames: playing after 14, over after 15.
TEST_P(OneShotLengthTest, AOneShotEndsWhenItsClipRunsOut) {
  const OneShotCase c = GetParam();
  AudioClipPtr clip = LevelClip("hit", c.seconds);
  AudioSource& s = MakeSource("gun");
  s.pitch = c.pitch;
  s.PlayOneShot(clip);
  // Output frames the clip needs at this pitch, then engine frames of 735.
  const double step = 22050.0 / kOutputRate * c.pitch;
  // The small subtraction keeps rounding noise in the division from pushing an exact result up to
  // the next whole frame.
  const auto outputFrames = static_cast<long>(std::ceil(static_cast<double>(clip->samples()) / step - 1e-9));
  // Adding 734 before dividing rounds up, because a clip that ends partway through an engine frame
  // still needs that whole frame.
  const long frames = (outputFrames + 734) / 735;
  Run(static_cast<int>(frames) - 1);
  EXPECT_TRUE(s.isPlaying()) << "one frame before the end";
  Run(1);
  EXPECT_FALSE(s.isPlaying()) << "at the end";
  EXPECT_EQ(audio.VoiceCount(*clip), 0);
}

INSTANTIATE_TEST_SUITE_P(LengthsAndPitches, OneShotLengthTest,
                         ::testing::Values(OneShotCase{0.1f, 1}, OneShotCase{0.5f, 1}, OneShotCase{1.0f, 1},
                                           OneShotCase{0.5f, 2}, OneShotCase{0.3f, 0.5f}));

TEST_F(SourceTest, SourcesRunOnRealTimeWhileTheGameIsFrozen) {
  AudioSource& s = MakeSource("sfx");
  AudioClipPtr clip = LevelClip("hit", 0.5f);
  // Scaled game time stands still from here on, so only unscaled time can bring the one-shot to
  // its end.
  Time::SetTimeScale(0);
  s.PlayOneShot(clip);
  Run(29);
  EXPECT_TRUE(s.isPlaying());
  Run(1);
  EXPECT_FALSE(s.isPlaying());
  EXPECT_EQ(Time::time(), 0);  // no game time passed meanwhile
}

// Voices on one source add up: 0.25 + 0.25 = 0.5 while both sound. The short clip fills exactly
// six frames, so the seventh mix holds the long one alone and its peak drops to 0.25.
TEST_F(SourceTest, OneShotsOverlapOnOneSourceEachOnItsOwnVoice) {
  AudioSource& s = MakeSource("sfx");
  AudioClipPtr shortHit = LevelClip("short", 0.1f, 0.25f), longHit = LevelClip("long", 0.5f, 0.25f);
  s.PlayOneShot(longHit);
  s.PlayOneShot(shortHit);
  Run(1);
  EXPECT_EQ(audio.stats().playingVoices, 2);
  EXPECT_NEAR(null.lastPeak(), 0.5f, 1e-6f);  // both at once
  Run(6);                                     // the short one is over
  EXPECT_EQ(audio.VoiceCount(*shortHit), 0);
  EXPECT_TRUE(s.isPlaying());
  EXPECT_NEAR(null.lastPeak(), 0.25f, 1e-6f);
}

TEST_F(SourceTest, PlayRestartsFromTheStartOrFromWhereSetTimePutIt) {
  AudioSource& s = MakeSource("music", LevelClip("tune", 2.0f));
  s.Play();
  Run(30);
  s.Play();
  EXPECT_EQ(s.time(), 0);
  EXPECT_EQ(audio.stats().playingVoices, 1);  // the same voice again, not a second one

  s.SetTime(1.5f);
  EXPECT_FLOAT_EQ(s.time(), 1.5f);
  s.Stop();
  s.SetTime(0.25f);
  EXPECT_FLOAT_EQ(s.time(), 0.25f);
  s.Play();
  Run(15);
  EXPECT_NEAR(s.time(), 0.5f, 1e-3f);
}

// The one-shot plays 6 of its 30 frames before the pause and must still have 24 left a full second
// later. Play does two jobs here: it starts the source's own clip and releases the held one-shot,
// without adding a second voice for it.
TEST_F(SourceTest, PauseHoldsTheOneShotsTooAndPlayLetsThemGoOn) {
  AudioSource& s = MakeSource("sfx", LevelClip("tune", 2.0f));
  AudioClipPtr hit = LevelClip("hit", 0.5f);
  s.PlayOneShot(hit);
  Run(6);
  s.Pause();
  Run(60);  // a panel is open for a second
  EXPECT_EQ(audio.VoiceCount(*hit), 1);
  EXPECT_EQ(null.lastPeak(), 0);
  s.Play();  // how the game resumes its effects
  EXPECT_TRUE(s.isPlaying());
  EXPECT_EQ(audio.VoiceCount(*hit), 1);
  Run(24);  // the rest of the half second
  EXPECT_EQ(audio.VoiceCount(*hit), 0);
  EXPECT_TRUE(s.isPlaying());  // the clip Play started
}

// Every way a source stops being live ends its voices.
enum class Leave { DeactivateObject, DeactivateParent, DisableComponent, DestroyObject };
inline void PrintTo(Leave how, std::ostream* os) {
  constexpr const char* kNames[] = {"DeactivateObject", "DeactivateParent", "DisableComponent", "DestroyObject"};
  *os << kNames[static_cast<int>(how)];
}

class LeavingTest : public AudioTest, public ::testing::WithParamInterface<Leave> {};

TEST_P(LeavingTest, ASourceThatGoesInactiveFallsSilent) {
  GameObject& parent = engine.CreateObject("parent");
  GameObject& child = parent.AddChild("speaker");
  AudioSource& s = child.AddComponent<AudioSource>();
  s.clip = LevelClip("tune", 2.0f);
  // Looping, together with a one-shot far longer than the few frames run here, means neither voice
  // can end by itself. Silence then has to come from the source leaving.
  s.loop = true;
  s.Play();
  s.PlayOneShot(LevelClip("hit", 1.0f));
  Run(2);
  ASSERT_EQ(audio.stats().playingVoices, 2);

  switch (GetParam()) {
    case Leave::DeactivateObject:
      child.SetActive(false);
      break;
    case Leave::DeactivateParent:
      parent.SetActive(false);
      break;
    case Leave::DisableComponent:
      s.SetEnabled(false);
      break;
    case Leave::DestroyObject:
      engine.Destroy(child);
      break;
  }
  Run(1);  // a destroy lands at the end of this frame
  EXPECT_EQ(audio.stats().playingVoices, 0);
  // One more mix is needed because a destroy takes effect at the end of the previous frame, after
  // which the peak could still be that of the old voices.
  Run(1);
  EXPECT_EQ(null.lastPeak(), 0);
  // After a destroy the reference s points at a component that is gone, so it must not be read in
  // that case.
  if (GetParam() != Leave::DestroyObject) {
    EXPECT_FALSE(s.isPlaying());
  }
}

INSTANTIATE_TEST_SUITE_P(Ways, LeavingTest,
                         ::testing::Values(Leave::DeactivateObject, Leave::DeactivateParent, Leave::DisableComponent,
                                           Leave::DestroyObject));

TEST_F(SourceTest, PlayOnAwakeStartsTheClipOnEveryActivation) {
  GameObject& g = engine.CreateObject("music");
  // The object is switched off before the component is added, so that clip and playOnAwake are
  // both in place by the first activation.
  g.SetActive(false);
  AudioSource& s = g.AddComponent<AudioSource>();
  s.clip = LevelClip("tune", 2.0f);
  s.playOnAwake = true;
  EXPECT_FALSE(s.isPlaying());
  g.SetActive(true);
  EXPECT_TRUE(s.isPlaying());
  g.SetActive(false);
  EXPECT_FALSE(s.isPlaying());
  g.SetActive(true);
  EXPECT_TRUE(s.isPlaying());

  // Turning the flag off while the clip plays affects the next activation, which then starts
  // nothing.
  s.playOnAwake = false;
  g.SetActive(false);
  g.SetActive(true);
  EXPECT_FALSE(s.isPlaying());
}

// Both calls are refused, and a refusal logs one line naming the call and the object. The counts
// of exactly 1 catch a missing message as well as a repeated one.
TEST_F(SourceTest, AnInactiveSourcePlaysNothingAndSaysWhy) {
  LogCapture log;
  GameObject& g = engine.CreateObject("crate");
  AudioSource& s = g.AddComponent<AudioSource>();
  s.clip = LevelClip("tune", 1.0f);
  g.SetActive(false);
  s.Play();
  s.PlayOneShot(s.clip);
  EXPECT_FALSE(s.isPlaying());
  EXPECT_EQ(audio.stats().playingVoices, 0);
  EXPECT_EQ(log.Count("audio: Play on the inactive audio source of 'crate' plays nothing"), 1);
  EXPECT_EQ(log.Count("audio: PlayOneShot on the inactive audio source of 'crate' plays nothing"), 1);
}

// A null clip is a reported mistake and not a crash: no voice starts, and the log names the object
// so that the caller can be found.
TEST_F(SourceTest, AOneShotWithoutAClipIsReportedAndSkipped) {
  LogCapture log;
  AudioSource& s = MakeSource("gun");
  s.PlayOneShot(nullptr);
  EXPECT_FALSE(s.isPlaying());
  EXPECT_EQ(log.Count("audio: PlayOneShot on 'gun' without a clip"), 1);
}

// This is a plain TEST because the fixture would bring an audio system with it. Play calls must do
// nothing harmful when Get() is null, and the null check also relies on systems from earlier tests
// in the process having unregistered themselves.
TEST(SourceWithoutSystem, SourcesWorkAndStaySilentWhenNoAudioSystemExists) {
  Engine engine;
  AudioSource& s = engine.CreateObject("speaker").AddComponent<AudioSource>();
  s.clip = LevelClip("tune", 1.0f);
  s.Play();
  s.PlayOneShot(s.clip);
  engine.Frame(kFrame);
  EXPECT_FALSE(s.isPlaying());
  EXPECT_EQ(AudioSystem::Get(), nullptr);
}

}  // namespace
}  // namespace eng::audio_test

namespace eng::audio_test {
namespace {

// What the game sees of a script of plays, frame by frame: each source's
// isPlaying and time.
std::vector<std::pair<bool, float>> Watch(bool keepMix) {
  Engine engine{Engine::Config{.simulatedClock = true}};
  // Declared after the engine it refers to, so that it is destroyed first.
  AudioSystem audio(engine, MakeNullAudioBackend(kOutputRate, keepMix), AudioSystem::Config{.maxVoices = 6});
  auto make = [&](const char* name) -> AudioSource& { return engine.CreateObject(name).AddComponent<AudioSource>(); };
  AudioSource& music = make("music");
  music.clip = LevelClip("bar", 0.3f);
  music.loop = true;
  AudioSource& gun = make("gun");
  gun.pitch = 1.3f;
  AudioSource& boss = make("boss");
  boss.pitch = 0.7f;
  AudioClipPtr hit = LevelClip("hit", 0.12f, 0.5f, 2), roar = LevelClip("roar", 0.4f);
  std::vector<std::pair<bool, float>> seen;
  for (int f = 0; f < 150; ++f) {
    if (f == 0) music.Play();
    // A shot every 4 frames overlaps the one before: 0.12 s at pitch 1.3 lasts about 5.5 frames.
    if (f % 4 == 0) gun.PlayOneShot(hit);
    // This fires at frames 5, 42, 79 and 116. At pitch 0.7 the 0.4 s clip lasts about 34 frames,
    // which leaves short silent gaps between the plays.
    if (f % 37 == 5) boss.PlayOneShot(roar);
    if (f == 60) music.Pause();
    if (f == 75) music.UnPause();
    // Cleared mid-play, so the script also covers a loop that runs out by itself: the 0.3 s clip
    // is done within 18 frames.
    if (f == 100) music.loop = false;
    engine.Frame(kFrame);
    // Three entries per frame, in this fixed order. The comparing test relies on it to turn an
    // index back into a frame and a source: entry 200 is frame 66, source 2, the boss.
    for (AudioSource* s : {&music, &gun, &boss}) seen.emplace_back(s->isPlaying(), s->time());
  }
  return seen;
}

// Play states have to match exactly on each frame, while times may differ by rounding, since the
// two modes can add up their steps differently.
TEST(NullBackendModes, AdvancingWithoutSamplesPlaysOutExactlyLikeMixing) {
  auto mixed = Watch(true), advanced = Watch(false);
  ASSERT_EQ(mixed.size(), advanced.size());
  for (size_t i = 0; i < mixed.size(); ++i) {
    ASSERT_EQ(mixed[i].first, advanced[i].first) << "frame " << i / 3 << ", source " << i % 3;
    ASSERT_NEAR(mixed[i].second, advanced[i].second, 1e-4f) << "frame " << i / 3 << ", source " << i % 3;
  }
  // The script does reach both states.
  EXPECT_TRUE(std::any_of(mixed.begin(), mixed.end(), [](auto& p) { return p.first; }));
  EXPECT_TRUE(std::any_of(mixed.begin(), mixed.end(), [](auto& p) { return !p.first; }));
}

// The voice must run although no samples are made; the empty mix shows that the work was skipped
// and not merely silent.
TEST(NullBackendModes, AdvancingWithoutSamplesKeepsNoMix) {
  Engine engine;
  AudioSystem audio(engine, MakeNullAudioBackend(kOutputRate, false));
  auto& null = static_cast<NullAudioBackend&>(audio.backend());
  AudioSource& s = engine.CreateObject("sfx").AddComponent<AudioSource>();
  s.PlayOneShot(LevelClip("hit", 1.0f));
  engine.Frame(kFrame);
  EXPECT_TRUE(s.isPlaying());
  EXPECT_TRUE(null.lastMix().empty());
  EXPECT_FALSE(null.rendersSamples());
}

}  // namespace
}  // namespace eng::audio_test
