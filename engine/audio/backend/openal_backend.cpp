// The OpenAL backend: one streaming source fed from a ring of buffers.
//
// Each frame the system asks how much to mix (BeginMix): the buffers the
// device has finished with come back from the source's queue, and that is
// how many frames we mix and queue again. Everything runs on the main
// thread, which the web build needs (no threads there) and which keeps the
// voices' clock the device's own.
#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/audio/backend/openal_backend.h"
#include "engine/core/log.h"

namespace eng {

namespace {

OpenAlConfig Checked(OpenAlConfig c) {
  auto fix = [](int& value, int lo, int hi, const char* field) {
    if (value >= lo && value <= hi) return;
    int fixed = std::clamp(value, lo, hi);
    Log::Error("audio: OpenAL ", field, " ", value, " is outside ", lo, "..", hi, "; using ", fixed);
    value = fixed;
  };
  fix(c.sampleRate, 8000, 192000, "sampleRate");
  fix(c.bufferFrames, 64, 16384, "bufferFrames");
  fix(c.buffers, 2, 64, "buffers");
  return c;
}

class OpenAlBackend final : public AudioBackend {
 public:
  explicit OpenAlBackend(const OpenAlConfig& config) : config_(config) {}
  OpenAlBackend(const OpenAlBackend&) = delete;
  OpenAlBackend& operator=(const OpenAlBackend&) = delete;

  ~OpenAlBackend() override {
    if (context_) {
      alcMakeContextCurrent(context_);
      if (source_) {
        alSourceStop(source_);
        alSourcei(source_, AL_BUFFER, 0);
        alDeleteSources(1, &source_);
      }
      if (!buffers_.empty()) alDeleteBuffers(static_cast<ALsizei>(buffers_.size()), buffers_.data());
      alcMakeContextCurrent(nullptr);
      alcDestroyContext(context_);
    }
    if (device_) alcCloseDevice(device_);
  }

  // False with the reason when the device or its objects cannot be made.
  bool Open(std::string& why) {
#ifndef __EMSCRIPTEN__
    // OpenAL Soft explains a missing device in several lines of its own;
    // ours is the one line that matters. Someone who wants its detail can
    // still set the variable (it is not overwritten).
    setenv("ALSOFT_LOGLEVEL", "0", 0);
#endif
    device_ = alcOpenDevice(nullptr);
    if (!device_) {
      why = "alcOpenDevice: no default device";
      return false;
    }
    const ALCint attributes[] = {ALC_FREQUENCY, config_.sampleRate, 0};
    context_ = alcCreateContext(device_, attributes);
    if (!context_ || !alcMakeContextCurrent(context_)) {
      why = Cat("alcCreateContext / alcMakeContextCurrent failed (ALC error ", alcGetError(device_), ")");
      return false;
    }
    alGetError();
    alGenSources(1, &source_);
    buffers_.assign(static_cast<size_t>(config_.buffers), 0);
    alGenBuffers(config_.buffers, buffers_.data());
    if (ALenum e = alGetError(); e != AL_NO_ERROR) {
      why = Cat("alGenSources / alGenBuffers failed (AL error ", e, ")");
      return false;
    }
    // The mix is already stereo and placed: the source sits on the listener.
    alSourcei(source_, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source_, AL_POSITION, 0, 0, 0);
    alSourcef(source_, AL_ROLLOFF_FACTOR, 0);
    alSourcef(source_, AL_GAIN, 1);
    free_.reserve(buffers_.size());
    free_.assign(buffers_.begin(), buffers_.end());
    staging_.assign(static_cast<size_t>(config_.bufferFrames) * 2, 0);
    return true;
  }

  const char* name() const override {
    return "openal";
  }
  int sampleRate() const override {
    return config_.sampleRate;
  }

  int BeginMix(double) override {
    ALint processed = 0;
    alGetSourcei(source_, AL_BUFFERS_PROCESSED, &processed);
    for (; processed > 0; --processed) {
      ALuint buffer = 0;
      alSourceUnqueueBuffers(source_, 1, &buffer);
      free_.push_back(buffer);
    }
    ReportErrorOnce();
    // Whole buffers only; a piece still in staging is part of the next.
    return static_cast<int>(free_.size()) * config_.bufferFrames - staged_;
  }

  void Submit(std::span<const float> stereoFrames) override {
    const size_t capacity = staging_.size();
    for (size_t i = 0; i < stereoFrames.size();) {
      size_t take = std::min(capacity - staged_ * 2, stereoFrames.size() - i);
      for (size_t k = 0; k < take; ++k) {
        float s = std::clamp(stereoFrames[i + k], -1.0f, 1.0f);
        staging_[staged_ * 2 + k] = static_cast<int16_t>(std::lround(s * 32767.0f));
      }
      staged_ += static_cast<int>(take / 2);
      i += take;
      if (staged_ == config_.bufferFrames) Queue();
    }
  }

 private:
  void Queue() {
    staged_ = 0;
    if (free_.empty()) return;  // cannot happen: BeginMix asked only for free buffers
    ALuint buffer = free_.back();
    free_.pop_back();
    alBufferData(buffer, AL_FORMAT_STEREO16, staging_.data(), static_cast<ALsizei>(staging_.size() * sizeof(int16_t)),
                 config_.sampleRate);
    alSourceQueueBuffers(source_, 1, &buffer);
    // First start, or the queue ran dry during a slow frame: play again.
    ALint state = 0;
    alGetSourcei(source_, AL_SOURCE_STATE, &state);
    if (state != AL_PLAYING) alSourcePlay(source_);
  }

  void ReportErrorOnce() {
    ALenum e = alGetError();
    if (e == AL_NO_ERROR || reported_) return;
    reported_ = true;
    Log::Warning("audio: OpenAL error ", e, " while streaming; sound may stutter");
  }

  OpenAlConfig config_;
  ALCdevice* device_ = nullptr;
  ALCcontext* context_ = nullptr;
  ALuint source_ = 0;
  std::vector<ALuint> buffers_;
  std::vector<ALuint> free_;      // buffers the device is done with
  std::vector<int16_t> staging_;  // one buffer of interleaved stereo
  int staged_ = 0;                // frames in staging_
  bool reported_ = false;
};

}  // namespace

std::unique_ptr<AudioBackend> MakeOpenAlBackend(const OpenAlConfig& config) {
  const OpenAlConfig checked = Checked(config);
  auto backend = std::make_unique<OpenAlBackend>(checked);
  std::string why;
  if (backend->Open(why)) return backend;
  backend.reset();  // closes whatever did open
  Log::Debug("audio: OpenAL: ", why);
  Log::Warning("audio: no sound device, running silent");
  return MakeNullAudioBackend(checked.sampleRate);
}

}  // namespace eng
