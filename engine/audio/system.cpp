// The audio system: the voice pool and the software mixer.
//
// Sections: voices (start, steal, end), the frame's mix, the mixer loop.
#include <algorithm>
#include <cmath>

#include "engine/audio/audio.h"
#include "engine/core/log.h"

namespace eng {

namespace {
constexpr int kChunkFrames = 256;  // mixed at a time; gains are set once per chunk
constexpr int kMaxPoolVoices = 256;
constexpr float kMaxPitch = 8;
}  // namespace

// One sounding play. A voice with no clip is free.
struct AudioSystem::Voice {
  AudioClipPtr clip;
  AudioSource* owner = nullptr;  // a live source: it stops its voices when it goes
  double position = 0;           // in clip frames
  float volumeScale = 1;
  float gainL = 0, gainR = 0;  // applied at the end of the last chunk
  uint64_t serial = 0;         // start order: smaller is older
  bool main = false;           // started by Play (else a one-shot)
  bool paused = false;
  bool fresh = true;  // no gain ramp into its first chunk: it starts at its level
};

AudioSystem::AudioSystem(Engine& engine, std::unique_ptr<AudioBackend> backend)
    : AudioSystem(engine, std::move(backend), Config{}) {}

AudioSystem::AudioSystem(Engine& engine, std::unique_ptr<AudioBackend> backend, Config config)
    : engine_(engine), backend_(std::move(backend)) {
  if (!backend_) backend_ = MakeNullAudioBackend();
  if (config.maxVoices < 1 || config.maxVoices > kMaxPoolVoices) {
    int fixed = std::clamp(config.maxVoices, 1, kMaxPoolVoices);
    Log::Error("audio: maxVoices ", config.maxVoices, " is outside 1..", kMaxPoolVoices, "; using ", fixed);
    config.maxVoices = fixed;
  }
  capacity_ = config.maxVoices;
  voices_.resize(static_cast<size_t>(capacity_));
  scratch_.resize(kChunkFrames * 2);
  listener_ = engine_.FindObjectOfType<AudioListener>();
  engine_.SetService<AudioSystem>(this);
  // At the end of the frame, so everything played this frame is in this mix.
  hook_ = engine_.AddHook(HookStage::EndOfFrame, [this] { Update(engine_.time().unscaledDeltaTime); });
}

AudioSystem::~AudioSystem() {
  engine_.RemoveHook(hook_);
  if (engine_.Service<AudioSystem>() == this) engine_.SetService<AudioSystem>(nullptr);
}

AudioSystem* AudioSystem::Get() {
  return Engine::Exists() ? Engine::Get().Service<AudioSystem>() : nullptr;
}

void AudioSystem::SetMasterVolume(float volume) {
  masterVolume_ = volume >= 0 ? std::min(volume, 1.0f) : 0;
}

AudioStats AudioSystem::stats() const {
  AudioStats s = stats_;
  s.playingVoices = 0;
  for (const Voice& v : voices_)
    if (v.clip) ++s.playingVoices;
  return s;
}

int AudioSystem::VoiceCount(const AudioClip& clip) const {
  int n = 0;
  for (const Voice& v : voices_)
    if (v.clip.get() == &clip) ++n;
  return n;
}

// --- voices ------------------------------------------------------------------------------

// Where a new voice of `clip` goes, making room by the rules in audio.h;
// -1 when the play is dropped.
int AudioSystem::FindVoiceSlot(const AudioClip& clip, bool main) {
  // The clip's own limit first: steal its oldest voice, one-shots first.
  int sameClip = 0, oldestShot = -1, oldestAny = -1;
  for (int i = 0; i < capacity_; ++i) {
    const Voice& v = voices_[static_cast<size_t>(i)];
    if (v.clip.get() != &clip) continue;
    ++sameClip;
    if (oldestAny < 0 || v.serial < voices_[static_cast<size_t>(oldestAny)].serial) oldestAny = i;
    if (!v.main && (oldestShot < 0 || v.serial < voices_[static_cast<size_t>(oldestShot)].serial)) oldestShot = i;
  }
  if (sameClip >= clip.maxVoices()) {
    int victim = oldestShot >= 0 ? oldestShot : oldestAny;
    EndVoice(voices_[static_cast<size_t>(victim)], true);
    return victim;
  }
  for (int i = 0; i < capacity_; ++i)
    if (!voices_[static_cast<size_t>(i)].clip) return i;
  // A full pool gives up its oldest one-shot; Play voices (music) stay.
  int victim = -1;
  for (int i = 0; i < capacity_; ++i) {
    const Voice& v = voices_[static_cast<size_t>(i)];
    if (!v.main && (victim < 0 || v.serial < voices_[static_cast<size_t>(victim)].serial)) victim = i;
  }
  if (victim < 0) {
    Log::Debug("audio: no voice for '", clip.name(), "' (", main ? "Play" : "one-shot", "): every voice plays a clip");
    return -1;
  }
  EndVoice(voices_[static_cast<size_t>(victim)], true);
  return victim;
}

int AudioSystem::StartVoice(AudioSource& owner, const AudioClipPtr& clip, float volumeScale, bool main,
                            double startSeconds) {
  int slot = FindVoiceSlot(*clip, main);
  if (slot < 0) {
    ++stats_.dropped;
    return -1;
  }
  Voice& v = voices_[static_cast<size_t>(slot)];
  v.clip = clip;  // a reference count, no allocation
  v.owner = &owner;
  double length = static_cast<double>(clip->samples());
  v.position = std::clamp(startSeconds * clip->sampleRate(), 0.0, length);
  v.volumeScale = volumeScale;
  v.gainL = v.gainR = 0;
  v.serial = nextSerial_++;
  v.main = main;
  v.paused = false;
  v.fresh = true;
  ++stats_.started;
  return slot;
}

void AudioSystem::EndVoice(Voice& v, bool stolen) {
  v.clip.reset();
  v.owner = nullptr;
  v.main = false;
  v.paused = false;
  if (stolen) ++stats_.stolen;
}

AudioSystem::Voice* AudioSystem::MainVoice(const AudioSource& owner) {
  for (Voice& v : voices_)
    if (v.clip && v.owner == &owner && v.main) return &v;
  return nullptr;
}

const AudioSystem::Voice* AudioSystem::MainVoice(const AudioSource& owner) const {
  for (const Voice& v : voices_)
    if (v.clip && v.owner == &owner && v.main) return &v;
  return nullptr;
}

void AudioSystem::EndMainVoice(const AudioSource& owner) {
  if (Voice* v = MainVoice(owner)) EndVoice(*v, false);
}

bool AudioSystem::MainVoiceSeconds(const AudioSource& owner, double& seconds) const {
  const Voice* v = MainVoice(owner);
  if (!v) return false;
  seconds = v->position / v->clip->sampleRate();
  return true;
}

bool AudioSystem::SeekMainVoice(const AudioSource& owner, double seconds) {
  Voice* v = MainVoice(owner);
  if (!v) return false;
  v->position = std::clamp(seconds * v->clip->sampleRate(), 0.0, static_cast<double>(v->clip->samples()));
  return true;
}

void AudioSystem::StopVoices(const AudioSource& owner) {
  for (Voice& v : voices_)
    if (v.clip && v.owner == &owner) EndVoice(v, false);
}

void AudioSystem::PauseVoices(const AudioSource& owner, bool paused) {
  for (Voice& v : voices_)
    if (v.clip && v.owner == &owner) {
      if (paused != v.paused) v.fresh = true;  // come back at full level, no ramp from the old gain
      v.paused = paused;
    }
}

bool AudioSystem::IsSounding(const AudioSource& owner) const {
  for (const Voice& v : voices_)
    if (v.clip && v.owner == &owner && !v.paused) return true;
  return false;
}

// --- the frame's mix ---------------------------------------------------------------------

void AudioSystem::Update(double realSeconds) {
  int frames = backend_->BeginMix(realSeconds);
  if (!backend_->rendersSamples()) {
    AdvanceVoices(frames);
    return;
  }
  while (frames > 0) {
    int n = std::min(frames, kChunkFrames);
    MixChunk(scratch_.data(), n);
    backend_->Submit(std::span<const float>(scratch_.data(), static_cast<size_t>(n) * 2));
    frames -= n;
  }
}

namespace {

struct Gains {
  float left, right;
};

float PlaybackPitch(const AudioSource& s) {
  if (std::isnan(s.pitch)) return 1;
  return s.pitch >= 0 ? std::min(s.pitch, kMaxPitch) : 0;
}

// Level of a voice's source now: master, volume, mute, and the listener
// for placed sources (linear fade from minDistance to maxDistance, panned
// along the listener's right axis).
Gains SourceGains(const AudioSource& s, float master, float scale, const AudioListener* listener) {
  if (s.mute) return {0, 0};
  float volume = s.volume >= 0 ? std::min(s.volume, 1.0f) : 0;
  float g = master * volume * scale;
  float blend = s.spatialBlend >= 0 ? std::min(s.spatialBlend, 1.0f) : 0;
  if (blend <= 0) return {g, g};
  Vec3 ears = listener ? listener->transform().position() : Vec3(0, 0, 0);
  Vec3 right = listener ? listener->transform().right() : Vec3(1, 0, 0);
  Vec3 d = s.transform().position() - ears;
  float dist = glm::length(d);
  float lo = std::max(s.minDistance, 0.0f), hi = std::max(s.maxDistance, lo + 1e-3f);
  float fade = dist <= lo ? 1 : dist >= hi ? 0 : 1 - (dist - lo) / (hi - lo);
  float pan = dist > 1e-4f ? std::clamp(glm::dot(d / dist, right), -1.0f, 1.0f) * blend : 0;
  g *= 1 + (fade - 1) * blend;
  // Centre stays at full level on both sides; hard left silences the right.
  return {g * std::min(1.0f, 1 - pan), g * std::min(1.0f, 1 + pan)};
}

template <class T>
float Read(const T* data, int64_t i);
template <>
float Read<float>(const float* data, int64_t i) {
  return data[i];
}
template <>
float Read<int16_t>(const int16_t* data, int64_t i) {
  return static_cast<float>(data[i]) * (1.0f / 32768.0f);
}

// Adds `frames` of one voice into `out` (stereo), ramping the gain from
// `from` to `to`; false when the clip ran out (a voice that does not loop).
template <class T>
bool MixVoice(const T* data, int64_t length, bool loop, double& position, double step, float* out, int frames,
              Gains from, Gains to) {
  if (length <= 0) return false;
  const double len = static_cast<double>(length);
  const float dl = (to.left - from.left) / static_cast<float>(frames);
  const float dr = (to.right - from.right) / static_cast<float>(frames);
  double pos = position;
  auto add = [&](int f, float sample) {
    const auto k = static_cast<float>(f + 1);  // reaches `to` on the last frame
    out[2 * f] += sample * (from.left + dl * k);
    out[2 * f + 1] += sample * (from.right + dr * k);
  };
  for (int f = 0; f < frames;) {
    if (pos >= len) {
      if (!loop) {
        position = pos;
        return false;
      }
      pos = std::fmod(pos, len);
    }
    // The run of frames whose next sample is inside the clip goes without
    // end checks (one frame short of the estimate, against rounding); the
    // clip's last sample and the wrap take the careful path below.
    double room = step > 0 ? (len - 1 - pos) / step : frames;
    int run = room > 1 ? static_cast<int>(std::min<double>(std::ceil(room) - 1, frames - f)) : 0;
    for (int end = f + run; f < end; ++f) {
      auto i = static_cast<int64_t>(pos);
      float frac = static_cast<float>(pos - static_cast<double>(i));
      float s0 = Read(data, i), s1 = Read(data, i + 1);
      add(f, s0 + (s1 - s0) * frac);
      pos += step;
    }
    if (f >= frames) break;
    if (pos >= len) continue;
    auto i = static_cast<int64_t>(pos);
    float frac = static_cast<float>(pos - static_cast<double>(i));
    float s0 = Read(data, i);
    float s1 = i + 1 < length ? Read(data, i + 1) : loop ? Read(data, int64_t{0}) : 0.0f;
    add(f, s0 + (s1 - s0) * frac);
    pos += step;
    ++f;
  }
  // A clip that ends exactly on the chunk's last frame is done now, not a
  // chunk later.
  if (pos >= len) {
    if (!loop) {
      position = pos;
      return false;
    }
    pos = std::fmod(pos, len);  // so a looping clip's time always reads 0..length
  }
  position = pos;
  return true;
}

}  // namespace

void AudioSystem::MixChunk(float* out, int frames) {
  std::fill(out, out + static_cast<size_t>(frames) * 2, 0.0f);
  if (paused_) return;
  const double outRate = backend_->sampleRate();
  for (Voice& v : voices_) {
    if (!v.clip || v.paused) continue;
    const AudioSource& src = *v.owner;
    const AudioClip& clip = *v.clip;
    double step = clip.sampleRate() / outRate * PlaybackPitch(src);
    Gains to = SourceGains(src, masterVolume_, v.volumeScale, listener_);
    Gains from = v.fresh ? to : Gains{v.gainL, v.gainR};
    v.fresh = false;
    bool loop = v.main && src.loop;
    bool more = clip.format() == AudioClip::Format::Float32
                    ? MixVoice(clip.floatData().data(), clip.samples(), loop, v.position, step, out, frames, from, to)
                    : MixVoice(clip.pcm16Data().data(), clip.samples(), loop, v.position, step, out, frames, from, to);
    v.gainL = to.left;
    v.gainR = to.right;
    if (!more) EndVoice(v, false);
  }
  // Many loud voices at once clip rather than wrap.
  for (int i = 0; i < frames * 2; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

// Without listeners a voice only needs to know where it is and whether it
// has ended: the same arithmetic as MixVoice, in one step per frame.
void AudioSystem::AdvanceVoices(int frames) {
  if (paused_ || frames <= 0) return;
  const double outRate = backend_->sampleRate();
  for (Voice& v : voices_) {
    if (!v.clip || v.paused) continue;
    const AudioSource& src = *v.owner;
    const auto length = static_cast<double>(v.clip->samples());
    v.position += v.clip->sampleRate() / outRate * PlaybackPitch(src) * frames;
    v.fresh = false;
    if (v.position < length) continue;
    if (v.main && src.loop && length > 0)
      v.position = std::fmod(v.position, length);
    else
      EndVoice(v, false);
  }
}

}  // namespace eng
