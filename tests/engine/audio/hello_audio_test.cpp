// The audio module in one example: make the system, synthesise a clip,
// play it from a source, and hear it in the mix.
#include <gtest/gtest.h>

#include "engine/audio/audio.h"
#include "engine/audio/synth.h"

namespace eng {
namespace {

TEST(HelloAudio, ASynthesisedClipPlaysFromASourceAndEndsOnItsOwn) {
  Engine engine;
  AudioSystem audio(engine);  // no backend given: the null one, as headless runs use
  ASSERT_EQ(AudioSystem::Get(), &audio);
  ASSERT_STREQ(audio.backend().name(), "null");

  auto samples = synth::Tone({.wave = synth::Wave::Square, .seconds = 0.2f, .startHz = 880, .endHz = 440});
  synth::ApplyDecay(samples, 0.05f);
  synth::Normalize(samples, 0.8f);
  AudioClipPtr blip = AudioClip::Create({.name = "blip"}, std::move(samples));

  AudioSource& source = engine.CreateObject("speaker").AddComponent<AudioSource>();
  source.PlayOneShot(blip);
  engine.Frame(1 / 60.0f);
  EXPECT_TRUE(source.isPlaying());
  auto& null = static_cast<NullAudioBackend&>(audio.backend());
  EXPECT_GT(null.lastPeak(), 0.1f);

  for (int i = 0; i < 12; ++i) engine.Frame(1 / 60.0f);  // 0.2 s and a frame
  EXPECT_FALSE(source.isPlaying());
  EXPECT_EQ(null.lastPeak(), 0);
}

}  // namespace
}  // namespace eng
