// Sound synthesis, for the clips the game makes at start-up: it ships no
// sound files, so every hit, pickup and music loop is built from these.
//
// Sections:
//   oscillators   sine, square, saw, triangle and noise, with pitch sweeps
//   envelopes     ADSR, exponential decay, fade-out
//   filters       one-pole low-pass, mixing, peak and normalise
//   sequencer     note lists to a seamless music loop
//
// Everything works on mono float samples in -1..1 at a sample rate
// (kSampleRate unless given). Nothing here is meant for the frame loop:
// these allocate and are run once, before play.
//
// A hit, for example:
//   auto s = synth::Tone({.wave = synth::Wave::Noise, .seconds = 0.12f, .startHz = 6000, .endHz = 800});
//   synth::ApplyDecay(s, 0.03f);
//   synth::Normalize(s, 0.8f);
//   auto hit = AudioClip::Create({.name = "hit", .maxVoices = 4}, std::move(s));
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio.h"

namespace eng::synth {

inline constexpr int kSampleRate = 22050;

// --- oscillators -------------------------------------------------------------------------

enum class Wave : uint8_t { Sine, Square, Saw, Triangle, Noise };
// Exponential glides move by equal musical steps (an octave takes as long
// at the top as at the bottom); linear ones by equal hertz.
enum class Sweep : uint8_t { Linear, Exponential };

struct ToneDef {
  Wave wave = Wave::Sine;
  float seconds = 0.2f;
  float startHz = 440;
  float endHz = 0;  // 0: a steady pitch; otherwise glide to it by the end
  Sweep sweep = Sweep::Exponential;
  float amplitude = 1;
  float duty = 0.5f;  // Square: the part of each period that is high (centred, peak 1)
  // Noise: a new random level startHz times a second (at the sample rate
  // or above: white noise), the same levels for the same seed.
  uint32_t seed = 1;
};

// One period of `wave` at `phase` in 0..1 (noise has no period: 0).
float WaveAt(Wave wave, double phase, float duty = 0.5f);
// Frequency `t` seconds into a tone (its sweep applied).
float ToneHz(const ToneDef& def, float t);
// The tone's samples.
std::vector<float> Tone(const ToneDef& def, int sampleRate = kSampleRate);
// Adds the tone into `out` from sample `at` on (grows `out` as needed).
void AddTone(std::vector<float>& out, size_t at, const ToneDef& def, int sampleRate = kSampleRate);

// --- envelopes ---------------------------------------------------------------------------

struct Adsr {
  float attack = 0.005f;  // seconds from 0 up to 1
  float decay = 0.05f;    // seconds from 1 down to sustain
  float sustain = 0.7f;   // level while the note is held
  float release = 0.1f;   // seconds from the level at release down to 0
};

// Gain `t` seconds into a note that is held for `held` seconds and then
// released (a release during attack or decay starts from where it got to).
float AdsrGain(const Adsr& env, float t, float held);
// Multiplies the samples by AdsrGain; samples after the release are zeroed.
void ApplyAdsr(std::span<float> samples, const Adsr& env, float held, int sampleRate = kSampleRate);
// Gain that halves every `halfLife` seconds: a struck or plucked sound
// (a halfLife of 0 or less: no decay).
float DecayGain(float t, float halfLife);
void ApplyDecay(std::span<float> samples, float halfLife, int sampleRate = kSampleRate);
// Fades the last `seconds` linearly to 0, so a clip ends without a click.
void FadeOut(std::span<float> samples, float seconds, int sampleRate = kSampleRate);

// --- filters and mixing ------------------------------------------------------------------

// One-pole low-pass: frequencies above cutoffHz fall away by 6 dB an octave
// (a cutoff of 0 or less leaves the samples as they are).
void LowPass(std::span<float> samples, float cutoffHz, int sampleRate = kSampleRate);
// dst[at + i] += src[i] * gain (dst grows as needed).
void MixInto(std::vector<float>& dst, std::span<const float> src, float gain = 1, size_t at = 0);
// Largest absolute sample; NaN and infinities count as infinite.
float Peak(std::span<const float> samples);
// Replaces NaN and infinities by 0, then scales so the peak is `peak`
// (silence stays silent).
void Normalize(std::span<float> samples, float peak = 0.9f);

// --- sequencer ---------------------------------------------------------------------------

// MIDI numbering: 60 is middle C (C4), 69 is A4 at 440 Hz.
float NoteHz(int midiNote);

struct Note {
  int midi = -1;  // -1: a rest
  float beats = 1;
  float velocity = 1;
};

// Notes from text: tokens split by spaces, each a name with an optional
// sharp or flat and an octave ("C4", "F#3", "Bb2") or a rest ("-"), then an
// optional ":beats" (default 1) and "@velocity" (default 1):
//   "A3:0.5 C4:0.5 E4 -:2 G4@0.6"
struct NoteList {
  std::vector<Note> notes;
  std::string error;  // empty when the whole text was read
  bool ok() const { return error.empty(); }
};
NoteList ParseNotes(std::string_view text);

// One instrument: its notes play one after another and start over when
// they run out before the song does.
struct Track {
  std::vector<Note> notes;
  Wave wave = Wave::Square;
  float gain = 0.3f;
  Adsr envelope;
  float gate = 0.9f;         // part of each note's length it is held before release
  float decayHalfLife = 0;   // above 0: the note also decays, as struck
  float sweepSemitones = 0;  // each note glides this far (-24: a kick drum)
  float duty = 0.5f;         // Square only
  float lowPassHz = 0;       // 0: unfiltered
};

struct Song {
  float bpm = 120;
  float beats = 0;  // length; 0: as long as the longest track
  std::vector<Track> tracks;
};

float SongSeconds(const Song& song);
// The song as one loop of SongSeconds: whatever rings past the end (a
// release, a filter's tail) wraps to the start, so the clip loops with no
// gap and no click. Tracks are summed at their gains, not normalised.
std::vector<float> RenderLoop(const Song& song, int sampleRate = kSampleRate);

// A four-bar chiptune loop (8 s at 120 bpm: lead, bass, kick and hat),
// normalised to a peak of 0.8. Tests use it; the game's music follows it.
AudioClipPtr MakeDemoLoop(int sampleRate = kSampleRate);
Song DemoSong();

}  // namespace eng::synth
