// Oscillators, envelopes, the filter and the mixing helpers of the synth.
#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "engine/audio/synth.h"
#include "engine/core/log.h"

namespace eng::synth {

namespace {
// Longer than any clip the game makes; a bigger number is a typo that
// would otherwise ask for gigabytes.
constexpr float kMaxSeconds = 600;

bool Finite(float x) {
  return std::isfinite(x);
}

// xorshift32: small, fast and the same on every platform.
uint32_t NextRandom(uint32_t& state) {
  // A state of 0 would stay 0 forever, so it must start nonzero; AddTone replaces a seed of 0 by
  // 1.
  state ^= state << 13;
  state ^= state >> 17;
  state ^= state << 5;
  return state;
}
}  // namespace

// --- oscillators -------------------------------------------------------------------------

float WaveAt(Wave wave, double phase, float duty) {
  // Taking off the floor also wraps negative phases: -0.25 becomes 0.75.
  double p = phase - std::floor(phase);
  switch (wave) {
    case Wave::Sine:
      return static_cast<float>(std::sin(2 * std::numbers::pi * p));
    case Wave::Square: {
      // Centred, as a chip's pulse is after its output capacitor: a narrow
      // pulse would otherwise carry a constant offset that eats headroom.
      const float offset = 2 * std::clamp(duty, 0.0f, 1.0f) - 1;
      // With a duty of 0.25 the offset is -0.5, so the levels are 1 and -1/3, which average to 0
      // over a period.
      return ((p < duty ? 1.0f : -1.0f) - offset) / (1 + std::fabs(offset));
    }
    case Wave::Saw:  // starts at 0 like the sine, so a tone begins without a jump
      return static_cast<float>(p < 0.5 ? 2 * p : 2 * p - 2);
    case Wave::Triangle:
      return static_cast<float>(p < 0.25 ? 4 * p : p < 0.75 ? 2 - 4 * p : 4 * p - 4);
    case Wave::Noise:
      return 0;
  }
  return 0;
}

float ToneHz(const ToneDef& def, float t) {
  // The negated comparisons also catch NaN, which then means a steady pitch.
  if (!(def.endHz > 0) || !(def.seconds > 0)) return def.startHz;
  float u = std::clamp(t / def.seconds, 0.0f, 1.0f);
  // Halfway from 800 to 200 Hz this gives 400, where the linear glide gives 500. A start of 0 or
  // less has no usable ratio and falls through to linear.
  if (def.sweep == Sweep::Exponential && def.startHz > 0) return def.startHz * std::pow(def.endHz / def.startHz, u);
  return def.startHz + (def.endHz - def.startHz) * u;
}

void AddTone(std::vector<float>& out, size_t at, const ToneDef& def, int sampleRate) {
  if (sampleRate <= 0 || !(def.seconds > 0)) return;
  float seconds = def.seconds;
  if (seconds > kMaxSeconds) {
    Log::Error("synth: tone seconds ", seconds, " is over ", kMaxSeconds, "; cut to ", kMaxSeconds);
    seconds = kMaxSeconds;
  }
  auto n = static_cast<size_t>(std::lround(static_cast<double>(seconds) * sampleRate));
  // Only ever grows: samples already in `out` stay and the tone is added on top.
  if (out.size() < at + n) out.resize(at + n, 0.0f);
  const double rate = sampleRate;
  // Phase is summed sample by sample because the frequency may change; multiplying the current
  // frequency by the time would give a wrong pitch during a sweep.
  double phase = 0;
  uint32_t state = def.seed ? def.seed : 1;
  float held = static_cast<float>(NextRandom(state)) / 4294967296.0f * 2 - 1;
  for (size_t i = 0; i < n; ++i) {
    float t = static_cast<float>(static_cast<double>(i) / rate);
    double hz = std::max(0.0f, ToneHz(def, t));
    float s;
    if (def.wave == Wave::Noise) {
      // Sample and hold: a new level each period, so the pitch colours it.
      s = held;
      phase += hz / rate;
      // At the sample rate or above, this is true for each sample, which gives white noise.
      if (phase >= 1) {
        phase -= std::floor(phase);
        held = static_cast<float>(NextRandom(state)) / 4294967296.0f * 2 - 1;
      }
    } else {
      s = WaveAt(def.wave, phase, def.duty);
      phase += hz / rate;
      phase -= std::floor(phase);
    }
    out[at + i] += s * def.amplitude;
  }
}

std::vector<float> Tone(const ToneDef& def, int sampleRate) {
  std::vector<float> out;
  AddTone(out, 0, def, sampleRate);
  return out;
}

// --- envelopes ---------------------------------------------------------------------------

float AdsrGain(const Adsr& env, float t, float held) {
  // Negative times become 0. Each division below is reached only when its divisor is above 0, so a
  // stage of zero length is simply skipped.
  const float a = std::max(env.attack, 0.0f), d = std::max(env.decay, 0.0f);
  const float s = std::clamp(env.sustain, 0.0f, 1.0f), r = std::max(env.release, 0.0f);
  auto holding = [&](float x) {
    if (x < 0) return 0.0f;
    if (x < a) return x / a;
    x -= a;
    if (x < d) return 1 - (1 - s) * x / d;
    return s;
  };
  if (t < held) return holding(t);
  float x = t - held;
  if (x >= r) return 0;
  // The release starts from the gain reached at `held`: with an attack of 0.005 s and a hold of
  // 0.0025 s it falls from 0.5, not from 1 or the sustain level.
  return holding(held) * (1 - x / r);
}

void ApplyAdsr(std::span<float> samples, const Adsr& env, float held, int sampleRate) {
  if (sampleRate <= 0) return;
  for (size_t i = 0; i < samples.size(); ++i)
    samples[i] *= AdsrGain(env, static_cast<float>(static_cast<double>(i) / sampleRate), held);
}

float DecayGain(float t, float halfLife) {
  if (!(halfLife > 0)) return 1;
  return std::exp2(-std::max(t, 0.0f) / halfLife);
}

void ApplyDecay(std::span<float> samples, float halfLife, int sampleRate) {
  if (sampleRate <= 0 || !(halfLife > 0)) return;
  // The gain is a constant ratio per sample.
  const double ratio = std::exp2(-1.0 / (static_cast<double>(halfLife) * sampleRate));
  // Kept in double because rounding builds up over the repeated multiplication.
  double g = 1;
  for (float& s : samples) {
    s = static_cast<float>(s * g);
    g *= ratio;
  }
}

void FadeOut(std::span<float> samples, float seconds, int sampleRate) {
  if (sampleRate <= 0 || !(seconds > 0)) return;
  // A fade longer than the clip covers the whole clip. Four samples get 1, 2/3, 1/3 and 0; a
  // single one gets 0, with the max below preventing 0 / 0.
  size_t n = std::min(samples.size(), static_cast<size_t>(std::lround(static_cast<double>(seconds) * sampleRate)));
  if (n == 0) return;
  size_t first = samples.size() - n;
  for (size_t k = 0; k < n; ++k)
    samples[first + k] *= static_cast<float>(n - 1 - k) / static_cast<float>(std::max<size_t>(n - 1, 1));
}

// --- filters and mixing ------------------------------------------------------------------

void LowPass(std::span<float> samples, float cutoffHz, int sampleRate) {
  if (sampleRate <= 0 || !(cutoffHz > 0)) return;
  float fc = std::min(cutoffHz, sampleRate * 0.5f);
  const float a = 1 - std::exp(-2 * std::numbers::pi_v<float> * fc / static_cast<float>(sampleRate));
  // Starts from silence, so a loop filtered this way would step at its seam; LowPassLoop in the
  // sequencer carries the state over and repeats this coefficient, so change both together.
  float y = 0;
  for (float& s : samples) {
    y += a * (s - y);
    s = y;
  }
}

void MixInto(std::vector<float>& dst, std::span<const float> src, float gain, size_t at) {
  // Growing may move the storage, so `src` must not be a view into `dst`.
  if (dst.size() < at + src.size()) dst.resize(at + src.size(), 0.0f);
  for (size_t i = 0; i < src.size(); ++i) dst[at + i] += src[i] * gain;
}

float Peak(std::span<const float> samples) {
  float peak = 0;
  for (float s : samples) {
    // std::max would quietly drop a NaN here, since comparisons with it are false.
    if (!Finite(s)) return std::numeric_limits<float>::infinity();
    peak = std::max(peak, std::fabs(s));
  }
  return peak;
}

void Normalize(std::span<float> samples, float peak) {
  // Has to come before Peak: one infinite sample would make the peak infinite and the scale 0,
  // silencing everything else.
  for (float& s : samples)
    if (!Finite(s)) s = 0;
  float now = Peak(samples);
  if (now <= 0 || !(peak >= 0)) return;
  // Targets above 1 are held to 1. A peak of 1.6 with a target of 0.8 scales by 0.5; quiet samples
  // are raised the same way.
  const float scale = std::min(peak, 1.0f) / now;
  for (float& s : samples) s *= scale;
}

}  // namespace eng::synth
