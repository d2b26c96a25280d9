// Audio clips: checked once where they are made, so the mixer never has to.
#include <algorithm>
#include <cmath>

#include "engine/audio/audio.h"
#include "engine/core/log.h"

namespace eng {

// Builds immutable clips from float or 16-bit samples, logging and repairing bad values instead of
// failing. Both Create overloads pass the definition through Checked, construct the clip, then
// fill its count and the one vector matching its format before returning it as const. The
// constructor is public for make_shared but takes a Private, defined only here.
struct AudioClip::Private {
  static constexpr int kMinRate = 8000, kMaxRate = 192000, kDefaultRate = 22050;

  static AudioClipDef Checked(AudioClipDef def) {
    if (def.name.empty()) def.name = "(unnamed)";
    // A bad rate is replaced, not clamped: 4000 becomes 22050, not 8000.
    if (def.sampleRate < kMinRate || def.sampleRate > kMaxRate) {
      Log::Error("audio clip '", def.name, "': sampleRate ", def.sampleRate, " is outside ", kMinRate, "..", kMaxRate,
                 "; using ", kDefaultRate);
      def.sampleRate = kDefaultRate;
    }
    if (def.maxVoices < 1) {
      Log::Error("audio clip '", def.name, "': maxVoices ", def.maxVoices, " must be at least 1; using 1");
      def.maxVoices = 1;
    }
    return def;
  }
};

AudioClip::AudioClip(const Private&, AudioClipDef def, Format format)
    : name_(std::move(def.name)), sampleRate_(def.sampleRate), maxVoices_(def.maxVoices), format_(format) {}

std::shared_ptr<const AudioClip> AudioClip::Create(AudioClipDef def, std::vector<float> samples) {
  def = Private::Checked(std::move(def));
  // A NaN would poison every mix it joins; out-of-range samples would clip.
  int64_t fixed = 0;
  for (float& s : samples) {
    // NaN needs its own test because it compares false with both bounds below.
    if (std::isnan(s)) {
      s = 0;
      ++fixed;
    } else if (s > 1 || s < -1) {
      s = std::clamp(s, -1.0f, 1.0f);
      ++fixed;
    }
  }
  if (fixed)
    Log::Warning("audio clip '", def.name, "': samples: ", fixed,
                 " were NaN or outside -1..1 (NaN set to 0, the rest clamped)");
  auto clip = std::make_shared<AudioClip>(Private{}, std::move(def), Format::Float32);
  // The size is read before the move empties samples.
  clip->count_ = static_cast<int64_t>(samples.size());
  clip->float_ = std::move(samples);
  return clip;
}

// No sample scan is needed: Sample scales by 1/32768, so -32768 gives -1 and 32767 just under 1.
std::shared_ptr<const AudioClip> AudioClip::Create(AudioClipDef def, std::vector<int16_t> samples) {
  def = Private::Checked(std::move(def));
  auto clip = std::make_shared<AudioClip>(Private{}, std::move(def), Format::Pcm16);
  clip->count_ = static_cast<int64_t>(samples.size());
  clip->pcm16_ = std::move(samples);
  return clip;
}

}  // namespace eng
