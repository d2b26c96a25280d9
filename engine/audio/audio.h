// Audio: clips, sources, the listener and the system that mixes them.
//
// Sections:
//   AudioClip        immutable mono PCM, shared by every source that plays it
//   AudioBackend     where mixed frames go (null: an inspectable buffer)
//   AudioSource      component: play / pause / stop / one-shots
//   AudioListener    component: the ears for sources that are placed in 3D
//   AudioSystem      one per engine: voice pool, mixer, master volume
//
// Making it (the program, once, after the Engine and before the scene):
//   eng::AudioSystem audio(engine);  // null backend keeping its mix: tests
//   eng::AudioSystem audio(engine, eng::MakeNullAudioBackend(44100, false));  // headless runs
//   eng::AudioSystem audio(engine, eng::MakeOpenAlBackend());  // window: backend/openal_backend.h
// The fast headless form moves voices on without making samples (a mixed
// frame of 32 voices costs about 75 us in an optimised desktop build, the
// unmixed one about 4 us).
//
// Time: sources advance in real (unscaled) time, so a panel that sets the
// time scale to 0 does not freeze the music; the game pauses the sources it
// wants silent itself. The system mixes once per frame, at the end of it,
// for the real time the frame took (a device backend for what the device
// has used up instead).
//
// Voices: every sounding play takes one voice from a fixed pool (no heap
// work per play). Two limits keep a frame with dozens of hits from turning
// into noise or cost:
//   - per clip (AudioClip::maxVoices): a play beyond the limit steals the
//     clip's oldest voice, one-shots before Play voices; the newest hit is
//     the one the player just caused, so it is the one to hear;
//   - per system (Config::maxVoices): a play into a full pool steals the
//     oldest one-shot of any clip; Play voices (music, loops) are never
//     stolen by it, and if only they are left the new play is dropped.
// A stolen voice ends as if its clip had finished.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/engine.h"

namespace eng {

class AudioSystem;

// --- AudioClip ---------------------------------------------------------------------------

struct AudioClipDef {
  std::string name;
  int sampleRate = 22050;  // frames per second of the samples given
  int maxVoices = 4;       // copies of this clip that may sound at once
};

// Mono PCM, 16-bit or float; made once (usually by the synth at start-up)
// and shared read-only by every source and voice that plays it.
class AudioClip {
 public:
  enum class Format : uint8_t { Pcm16, Float32 };

  // Bad values (rate outside 8000..192000, maxVoices below 1, samples that
  // are NaN or outside -1..1) are logged with the clip's name and fixed,
  // so a clip is always playable.
  static std::shared_ptr<const AudioClip> Create(AudioClipDef def, std::vector<float> samples);
  static std::shared_ptr<const AudioClip> Create(AudioClipDef def, std::vector<int16_t> samples);

  const std::string& name() const { return name_; }
  int sampleRate() const { return sampleRate_; }
  int maxVoices() const { return maxVoices_; }
  Format format() const { return format_; }
  int64_t samples() const { return count_; }
  // Seconds.
  float length() const { return static_cast<float>(static_cast<double>(count_) / sampleRate_); }
  // Sample i (0 <= i < samples()) in -1..1, whatever the format.
  float Sample(int64_t i) const {
    return format_ == Format::Float32 ? float_[static_cast<size_t>(i)]
                                      : static_cast<float>(pcm16_[static_cast<size_t>(i)]) * (1.0f / 32768.0f);
  }
  std::span<const float> floatData() const { return float_; }
  std::span<const int16_t> pcm16Data() const { return pcm16_; }

  struct Private;  // construction goes through Create
  AudioClip(const Private&, AudioClipDef def, Format format);

 private:
  friend struct Private;
  std::string name_;
  int sampleRate_;
  int maxVoices_;
  Format format_;
  int64_t count_ = 0;
  std::vector<float> float_;
  std::vector<int16_t> pcm16_;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

// --- AudioBackend ------------------------------------------------------------------------

// Takes the mixed output. Frames are interleaved stereo floats in -1..1.
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual const char* name() const = 0;
  // Output frames per second.
  virtual int sampleRate() const = 0;
  // How many frames to mix now, `realSeconds` after the previous call.
  // The null backend answers from the time; a device answers what it has
  // played since (so its clock, not the frame's, paces the voices).
  virtual int BeginMix(double realSeconds) = 0;
  // The frames asked for by BeginMix, in one or more pieces, in order.
  virtual void Submit(std::span<const float> stereoFrames) = 0;
  // False: nobody listens, so the system only moves its voices on (same
  // starts, ends and positions) and submits nothing. Headless runs use it.
  virtual bool rendersSamples() const { return true; }
};

// No device. Keeps the frames of the latest mix so tests (and headless
// diagnostics) can tell silence from sound.
class NullAudioBackend : public AudioBackend {
 public:
  // keepMix false: no samples at all, for runs that must go fast.
  explicit NullAudioBackend(int sampleRate = 44100, bool keepMix = true);
  const char* name() const override { return "null"; }
  int sampleRate() const override { return sampleRate_; }
  int BeginMix(double realSeconds) override;
  void Submit(std::span<const float> stereoFrames) override;
  bool rendersSamples() const override { return keepMix_; }

  // Interleaved stereo frames of the latest mix.
  std::span<const float> lastMix() const { return lastMix_; }
  // Largest absolute sample of the latest mix (0 = silence).
  float lastPeak() const;
  int64_t framesMixed() const { return framesMixed_; }

 private:
  int sampleRate_;
  bool keepMix_;
  double carry_ = 0;  // fractions of a frame left over from earlier calls
  std::vector<float> lastMix_;
  int64_t framesMixed_ = 0;
};

std::unique_ptr<NullAudioBackend> MakeNullAudioBackend(int sampleRate = 44100, bool keepMix = true);

// --- AudioSource -------------------------------------------------------------------------

// Plays clips from its object. Plays, pauses and stops take effect at once;
// the sound itself is mixed at the end of the frame. Deactivating or
// destroying the object (or disabling the component) stops every voice.
class AudioSource : public Component {
 public:
  AudioClipPtr clip;         // what Play plays
  float volume = 1;          // 0..1
  bool mute = false;         // muted voices keep playing, silently
  bool loop = false;         // Play loops the clip (read while it plays)
  float pitch = 1;           // playback speed, 0..8 (pitch 2 = twice as fast)
  bool playOnAwake = false;  // Play on every activation
  // 0: plain stereo at full level; 1: panned and faded by the distance to
  // the listener (linearly from minDistance to silence at maxDistance).
  float spatialBlend = 0;
  float minDistance = 1;
  float maxDistance = 50;

  // Starts `clip` from the beginning (or from SetTime's position) and
  // resumes one-shots of a paused source.
  void Play();
  // Ends the clip and every one-shot of this source.
  void Stop();
  // Holds the clip and the one-shots where they are.
  void Pause();
  void UnPause();
  // Plays `clip` once more on its own voice, over whatever else this source
  // plays, at volume * volumeScale. A volumeScale of 0 means "unscaled":
  // the source's own volume, as a scale of 1 would.
  void PlayOneShot(const AudioClipPtr& oneShot, float volumeScale = 1);

  // True while the clip or one of its one-shots is sounding (paused: false;
  // muted or at volume 0: still true).
  bool isPlaying() const;
  bool isPaused() const { return paused_; }
  // Seconds into the playing `clip`; when none plays, where Play will start.
  float time() const;
  // Moves the playing clip to `seconds`, or sets where the next Play starts.
  void SetTime(float seconds);

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  AudioSystem* System() const;
  bool CanPlay(const char* what) const;

  bool paused_ = false;
  float startTime_ = 0;
};

// --- AudioListener -----------------------------------------------------------------------

// The ears: sources with a spatialBlend above 0 are heard from here (its
// position, and its right axis for panning). Without one the listener sits
// at the origin facing +z.
class AudioListener : public Component {
 public:
  void OnEnable() override;
  void OnDisable() override;
};

// --- AudioSystem -------------------------------------------------------------------------

struct AudioStats {
  int playingVoices = 0;  // voices sounding or paused right now
  int64_t started = 0;    // plays that got a voice
  int64_t stolen = 0;     // voices ended early to make room
  int64_t dropped = 0;    // plays that got no voice
};

// One per engine, registered as its AudioSystem service. Make it after the
// Engine and let it go before the Engine.
class AudioSystem {
 public:
  struct Config {
    int maxVoices = 32;  // voices sounding at once, all sources together
  };
  // A null backend when `backend` is empty.
  explicit AudioSystem(Engine& engine, std::unique_ptr<AudioBackend> backend = nullptr);
  AudioSystem(Engine& engine, std::unique_ptr<AudioBackend> backend, Config config);
  ~AudioSystem();
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  // The current engine's audio system, or nullptr.
  static AudioSystem* Get();

  // 0..1, over every source.
  float masterVolume() const { return masterVolume_; }
  void SetMasterVolume(float volume);
  // Holds every voice and outputs silence (the app going to the background).
  bool paused() const { return paused_; }
  void SetPaused(bool paused) { paused_ = paused; }

  AudioBackend& backend() { return *backend_; }
  int maxVoices() const { return capacity_; }
  AudioStats stats() const;
  // Voices of `clip` sounding or paused.
  int VoiceCount(const AudioClip& clip) const;
  AudioListener* listener() const { return listener_; }

  // Mixes `realSeconds` of sound. The engine's end-of-frame hook calls it
  // with the frame's unscaled time; tests may call it directly.
  void Update(double realSeconds);

 private:
  friend class AudioSource;
  friend class AudioListener;
  struct Voice;

  // What sources ask of the pool. A source's `main` voice is the one Play
  // started; the others are its one-shots.
  int StartVoice(AudioSource& owner, const AudioClipPtr& clip, float volumeScale, bool main, double startSeconds);
  void EndMainVoice(const AudioSource& owner);
  // Seconds into the main voice's clip; false when it has none.
  bool MainVoiceSeconds(const AudioSource& owner, double& seconds) const;
  bool SeekMainVoice(const AudioSource& owner, double seconds);
  void StopVoices(const AudioSource& owner);
  void PauseVoices(const AudioSource& owner, bool paused);
  bool IsSounding(const AudioSource& owner) const;

  int FindVoiceSlot(const AudioClip& clip, bool main);
  void EndVoice(Voice& v, bool stolen);
  Voice* MainVoice(const AudioSource& owner);
  const Voice* MainVoice(const AudioSource& owner) const;
  void MixChunk(float* out, int frames);
  void AdvanceVoices(int frames);

  Engine& engine_;
  std::unique_ptr<AudioBackend> backend_;
  int hook_ = 0;
  float masterVolume_ = 1;
  bool paused_ = false;
  AudioListener* listener_ = nullptr;
  int capacity_ = 0;
  std::vector<Voice> voices_;  // capacity_ of them, made once
  std::vector<float> scratch_;
  uint64_t nextSerial_ = 1;
  AudioStats stats_;
};

}  // namespace eng
