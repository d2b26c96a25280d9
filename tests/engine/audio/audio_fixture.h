// Shared set-up for the audio tests: an engine, an audio system on the
// null backend (whose latest mix the tests read), clips with a known level
// and frames of real time.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/engine.h"

namespace eng::audio_test {

inline constexpr float kFrame = 1 / 60.0f;
inline constexpr int kOutputRate = 44100;

// A clip whose every sample is `level`: the mix then reads back as
// level * gain exactly, which makes volumes easy to check.
inline AudioClipPtr LevelClip(const char* name, float seconds, float level = 0.5f, int maxVoices = 4,
                              int sampleRate = 22050) {
  std::vector<float> samples(static_cast<size_t>(seconds * static_cast<float>(sampleRate) + 0.5f), level);
  return AudioClip::Create({.name = name, .sampleRate = sampleRate, .maxVoices = maxVoices}, std::move(samples));
}

class AudioTest : public ::testing::Test {
 protected:
  explicit AudioTest(int maxVoices = 32)
      : audio(engine, MakeNullAudioBackend(kOutputRate), AudioSystem::Config{.maxVoices = maxVoices}),
        null(static_cast<NullAudioBackend&>(audio.backend())) {}

  void Run(int frames) {
    for (int i = 0; i < frames; ++i) engine.Frame(kFrame);
  }
  AudioSource& MakeSource(const char* name, AudioClipPtr clip = nullptr) {
    AudioSource& s = engine.CreateObject(name).AddComponent<AudioSource>();
    s.clip = std::move(clip);
    return s;
  }
  // Largest level in the latest mix, left and right.
  float PeakLeft() const { return ChannelPeak(0); }
  float PeakRight() const { return ChannelPeak(1); }

  Engine engine{Engine::Config{.simulatedClock = true}};
  AudioSystem audio;
  NullAudioBackend& null;

 private:
  float ChannelPeak(size_t channel) const {
    float peak = 0;
    auto mix = null.lastMix();
    for (size_t i = channel; i < mix.size(); i += 2) peak = std::max(peak, mix[i] < 0 ? -mix[i] : mix[i]);
    return peak;
  }
};

}  // namespace eng::audio_test
