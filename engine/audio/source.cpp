// Audio sources and the listener: the component side of the audio system.
// A source owns no voices itself; the system's pool knows which are its, so
// a source costs nothing while silent and needs no bookkeeping per play.
#include <cmath>

#include "engine/audio/audio.h"
#include "engine/core/log.h"

namespace eng {

AudioSystem* AudioSource::System() const {
  return gameObject().engine().Service<AudioSystem>();
}

// Voices exist only for live sources: a source that is inactive cannot
// start one, and going inactive ends them (OnDisable), so the pool never
// points at a source that is gone.
bool AudioSource::CanPlay(const char* what) const {
  if (!isActiveAndEnabled()) {
    Log::Warning("audio: ", what, " on the inactive audio source of '", gameObject().name(), "' plays nothing");
    return false;
  }
  return System() != nullptr;
}

void AudioSource::Play() {
  if (!CanPlay("Play")) return;
  AudioSystem& sys = *System();
  paused_ = false;
  sys.PauseVoices(*this, false);
  sys.EndMainVoice(*this);
  if (clip) sys.StartVoice(*this, clip, 1, true, startTime_);
  startTime_ = 0;
}

void AudioSource::Stop() {
  paused_ = false;
  startTime_ = 0;
  if (AudioSystem* sys = System()) sys->StopVoices(*this);
}

void AudioSource::Pause() {
  paused_ = true;
  if (AudioSystem* sys = System()) sys->PauseVoices(*this, true);
}

void AudioSource::UnPause() {
  paused_ = false;
  if (AudioSystem* sys = System()) sys->PauseVoices(*this, false);
}

void AudioSource::PlayOneShot(const AudioClipPtr& oneShot, float volumeScale) {
  if (!oneShot) {
    Log::Warning("audio: PlayOneShot on '", gameObject().name(), "' without a clip");
    return;
  }
  if (!CanPlay("PlayOneShot")) return;
  // 0 (and anything not above it) asks for the source's own volume.
  float scale = volumeScale > 0 ? volumeScale : 1.0f;
  if (std::isinf(scale)) scale = 1;
  System()->StartVoice(*this, oneShot, scale, false, 0);
}

bool AudioSource::isPlaying() const {
  const AudioSystem* sys = System();
  return sys && sys->IsSounding(*this);
}

float AudioSource::time() const {
  const AudioSystem* sys = System();
  double seconds = 0;
  if (sys && sys->MainVoiceSeconds(*this, seconds)) return static_cast<float>(seconds);
  return startTime_;
}

void AudioSource::SetTime(float seconds) {
  if (!(seconds >= 0)) seconds = 0;
  AudioSystem* sys = System();
  if (sys && sys->SeekMainVoice(*this, seconds)) return;
  startTime_ = seconds;
}

void AudioSource::OnEnable() {
  if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
  Stop();
}

void AudioSource::OnDestroy() {
  Stop();
}

// --- AudioListener -----------------------------------------------------------------------

void AudioListener::OnEnable() {
  if (AudioSystem* sys = gameObject().engine().Service<AudioSystem>()) sys->listener_ = this;
}

void AudioListener::OnDisable() {
  AudioSystem* sys = gameObject().engine().Service<AudioSystem>();
  if (sys && sys->listener_ == this) sys->listener_ = nullptr;
}

}  // namespace eng
