// The backend with no device: it keeps the latest mix for inspection.
#include <algorithm>
#include <cmath>

#include "engine/audio/audio.h"

namespace eng {

NullAudioBackend::NullAudioBackend(int sampleRate, bool keepMix)
    : sampleRate_(sampleRate > 0 ? sampleRate : 44100), keepMix_(keepMix) {
  // Room for the longest frame the engine lets through (0.1 s) and some,
  // so steady frames never grow it.
  if (keepMix_) lastMix_.reserve(static_cast<size_t>(sampleRate_) / 2 * 2);
}

int NullAudioBackend::BeginMix(double realSeconds) {
  lastMix_.clear();
  if (!(realSeconds > 0)) return 0;
  carry_ += realSeconds * sampleRate_;
  double whole = std::floor(carry_ + 1e-6);  // 1/60 s at 44.1 kHz is 735 frames, not 734.9999
  carry_ -= whole;
  if (carry_ < 0) carry_ = 0;
  return static_cast<int>(whole);
}

void NullAudioBackend::Submit(std::span<const float> stereoFrames) {
  if (!keepMix_) return;
  lastMix_.insert(lastMix_.end(), stereoFrames.begin(), stereoFrames.end());
  framesMixed_ += static_cast<int64_t>(stereoFrames.size() / 2);
}

float NullAudioBackend::lastPeak() const {
  float peak = 0;
  for (float s : lastMix_) peak = std::max(peak, std::fabs(s));
  return peak;
}

std::unique_ptr<NullAudioBackend> MakeNullAudioBackend(int sampleRate, bool keepMix) {
  return std::make_unique<NullAudioBackend>(sampleRate, keepMix);
}

}  // namespace eng
