// The synth's sequencer: note text, songs rendered as seamless loops, and
// the demo loop.
#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "engine/audio/synth.h"
#include "engine/core/log.h"

namespace eng::synth {

// Twelve semitones double the frequency, so note 57 gives 440 * 2^(-12/12) = 220 Hz. A rest's -1
// would come out as a real pitch of about 7.7 Hz, so RenderTrack tests for rests before calling
// this.
float NoteHz(int midiNote) {
  return 440.0f * std::exp2(static_cast<float>(midiNote - 69) / 12.0f);
}

// --- note text ---------------------------------------------------------------------------

namespace {

// A whole token as a number (the web's libc++ has no floating from_chars).
bool ReadNumber(std::string_view text, float& out) {
  if (text.empty()) return false;
  // strtof reads up to a terminator, which a view into the middle of the note text doesn't have,
  // hence the copy.
  std::string copy(text);
  char* end = nullptr;
  out = std::strtof(copy.c_str(), &end);
  // Stopping short of the end refuses "0.5x"; the finite test refuses "inf", "nan" and overflow
  // such as "1e99". `out` has been written even when this returns false.
  return end == copy.c_str() + copy.size() && std::isfinite(out);
}

// "F#3" -> 54; the reason in `error` when it is not a note.
bool ReadPitch(std::string_view name, int& midi, std::string& error) {
  // Semitones above C, because octave numbers change at C: A and B are the top of their octave,
  // not the bottom.
  static constexpr int kSemitone[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  char letter = name.empty() ? '\0' : name[0];
  if (letter >= 'a' && letter <= 'g') letter = static_cast<char>(letter - 'a' + 'A');
  if (letter < 'A' || letter > 'G') {
    error = Cat("'", name.substr(0, 1), "' is not a note name (A to G, or - for a rest)");
    return false;
  }
  int semitone = kSemitone[letter - 'A'];
  size_t i = 1;
  // One accidental at most: "F##3" leaves "#3" as the octave and is refused below. Only the first
  // letter ignores case, so "bb2" is B flat.
  if (i < name.size() && name[i] == '#')
    ++semitone, ++i;
  else if (i < name.size() && name[i] == 'b')
    --semitone, ++i;
  std::string_view octaveText = name.substr(i);
  int octave = 0;
  bool negative = !octaveText.empty() && octaveText[0] == '-';
  std::string_view digits = negative ? octaveText.substr(1) : octaveText;
  // Two digits at most keep the arithmetic below far from overflow. "C10" passes here and fails
  // the range test as 132.
  if (digits.empty() || digits.size() > 2 ||
      !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    error = Cat("the octave '", octaveText, "' is not a whole number");
    return false;
  }
  for (char c : digits) octave = octave * 10 + (c - '0');
  if (negative) octave = -octave;
  // "F#3" gives (3 + 1) * 12 + 6 = 54. An accidental may cross the octave: "Cb4" is 59. The range
  // test has to follow it, since "Cb-1" comes to -1, which would otherwise pass for a rest.
  midi = (octave + 1) * 12 + semitone;
  if (midi < 0 || midi > 127) {
    error = Cat("the note is outside the MIDI range C-1..G9");
    return false;
  }
  return true;
}

}  // namespace

// Stops at the first bad token and returns the notes read before it together with the error, so
// callers must check ok(). Empty text gives an empty list and no error.
NoteList ParseNotes(std::string_view text) {
  NoteList out;
  size_t pos = 0;
  int index = 0;
  while (pos < text.size()) {
    if (text[pos] == ' ' || text[pos] == '\t' || text[pos] == '\n' || text[pos] == '|') {
      ++pos;  // '|' may mark bars; it means nothing
      continue;
    }
    size_t end = text.find_first_of(" \t\n|", pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view token = text.substr(pos, end - pos);
    ++index;
    auto fail = [&](const std::string& why) {
      out.error = Cat("notes: token ", index, " '", token, "' at character ", pos + 1, ": ", why);
    };

    size_t at = token.find('@');
    std::string_view body = token.substr(0, at);
    size_t colon = body.find(':');
    std::string_view pitch = body.substr(0, colon);
    Note note;
    std::string why;
    if (pitch == "-") {
      note.midi = -1;
    } else if (!ReadPitch(pitch, note.midi, why)) {
      fail(why);
      return out;
    }
    // A colon with nothing after it is an error, not the default length, because ReadNumber
    // refuses empty text.
    if (colon != std::string_view::npos && (!ReadNumber(body.substr(colon + 1), note.beats) || note.beats <= 0)) {
      fail(Cat("the length '", body.substr(colon + 1), "' is not a number of beats above 0"));
      return out;
    }
    if (at != std::string_view::npos &&
        (!ReadNumber(token.substr(at + 1), note.velocity) || note.velocity < 0 || note.velocity > 1)) {
      fail(Cat("the velocity '", token.substr(at + 1), "' is not a number in 0..1"));
      return out;
    }
    out.notes.push_back(note);
    pos = end;
  }
  return out;
}

// --- songs -------------------------------------------------------------------------------

namespace {

// Skips the same notes that RenderTrack drops, so a song length taken from here matches what is
// played. Tracks built by hand can hold lengths of 0 or less, which ParseNotes refuses.
float TrackBeats(const Track& t) {
  float beats = 0;
  for (const Note& n : t.notes)
    if (n.beats > 0) beats += n.beats;
  return beats;
}

float SongBeats(const Song& song) {
  if (song.beats > 0) return song.beats;
  float beats = 0;
  for (const Track& t : song.tracks) beats = std::max(beats, TrackBeats(t));
  return beats;
}

// Callers divide by the result, so it has to be above 0 and finite; an infinite tempo would shrink
// each beat to nothing.
float Bpm(const Song& song) {
  if (song.bpm > 0 && std::isfinite(song.bpm)) return song.bpm;
  Log::Error("synth: song bpm ", song.bpm, " must be above 0; using 120");
  return 120;
}

// Adds `src` into the loop `dst` from `at`, wrapping past the end.
void AddWrapped(std::vector<float>& dst, const std::vector<float>& src, size_t at) {
  // `dst` must not be empty if `src` has samples, or the modulo divides by zero. With 10 samples
  // in `dst` and `at` 8, four source samples land on 8, 9, 0 and 1.
  const size_t n = dst.size();
  for (size_t i = 0; i < src.size(); ++i) dst[(at + i) % n] += src[i];
}

// A filter over a loop: run once to learn the state the end leaves, then
// again from that state, so the start continues the end without a step.
void LowPassLoop(std::vector<float>& samples, float cutoffHz, int sampleRate) {
  if (samples.empty()) return;
  // The first pass works on a copy because LowPass overwrites its input and the second pass needs
  // the unfiltered samples.
  std::vector<float> warm = samples;
  LowPass(warm, cutoffHz, sampleRate);
  // The filter's output is its whole state, so the last sample is all that the second pass needs.
  float y = warm.back();
  const float fc = std::min(cutoffHz, sampleRate * 0.5f);
  // Must stay the same formula as in LowPass; otherwise the learned state belongs to a different
  // filter and the seam steps.
  const float a = 1 - std::exp(-2 * std::numbers::pi_v<float> * fc / static_cast<float>(sampleRate));
  for (float& s : samples) {
    y += a * (s - y);
    s = y;
  }
}

// Each track is rendered into its own buffer, so that its filter touches no other track, and is
// added to `out` at its gain last.
void RenderTrack(const Track& track, float secondsPerBeat, float songBeats, int sampleRate, std::vector<float>& out) {
  // Only notes that move the beat forward are kept; a track made of zero-length notes would never
  // leave the loop below.
  std::vector<Note> notes;
  for (const Note& n : track.notes)
    if (n.beats > 0) notes.push_back(n);
  if (notes.empty()) return;
  std::vector<float> buffer(out.size(), 0.0f);
  const float gate = std::clamp(track.gate, 0.0f, 1.0f);
  float beat = 0;
  uint32_t noteIndex = 0;
  // The tolerance absorbs rounding in the summed beats. Without it a sum just under the song's end
  // would start one extra note there, ringing on into the loop's start.
  while (beat < songBeats - 1e-4f) {
    const Note& note = notes[noteIndex % notes.size()];
    ++noteIndex;
    if (note.midi >= 0) {
      // Half a beat at 120 bpm lasts 0.25 s; a gate of 0.85 holds it for 0.2125 s, and a release
      // of 0.08 s then rings 0.0425 s into the next note.
      float length = note.beats * secondsPerBeat;
      float held = length * gate;
      // Never longer than the loop, or the note would ring over itself.
      float sounding =
          std::min(held + std::max(track.envelope.release, 0.0f), static_cast<float>(buffer.size()) / sampleRate);
      float hz = NoteHz(note.midi);
      // A sweep of -24 semitones ends at a quarter of the start frequency, reached when the
      // release ends. The seed changes with the note's position, so noise hits differ from each
      // other but repeat exactly on each render.
      ToneDef tone{.wave = track.wave,
                   .seconds = sounding,
                   .startHz = hz,
                   .endHz = track.sweepSemitones != 0 ? hz * std::exp2(track.sweepSemitones / 12) : 0,
                   .amplitude = note.velocity,
                   .duty = track.duty,
                   .seed = noteIndex * 2654435761u + 1};
      std::vector<float> s = Tone(tone, sampleRate);
      ApplyAdsr(s, track.envelope, held, sampleRate);
      if (track.decayHalfLife > 0) ApplyDecay(s, track.decayHalfLife, sampleRate);
      // The start is rounded from the absolute beat, so errors don't add up: at 22050 Hz and 120
      // bpm, half beats start at 0, 5513 and 11025. The modulo covers a start that rounds up to
      // the loop's length.
      AddWrapped(buffer, s, static_cast<size_t>(std::lround(beat * secondsPerBeat * sampleRate)) % buffer.size());
    }
    beat += note.beats;
  }
  // Filtering waits until all notes are in and wrapped, so tails carried to the start are filtered
  // too.
  if (track.lowPassHz > 0) LowPassLoop(buffer, track.lowPassHz, sampleRate);
  for (size_t i = 0; i < out.size(); ++i) out[i] += buffer[i] * track.gain;
}

}  // namespace

float SongSeconds(const Song& song) {
  return SongBeats(song) * 60 / Bpm(song);
}

std::vector<float> RenderLoop(const Song& song, int sampleRate) {
  if (sampleRate <= 0) {
    Log::Error("synth: sample rate ", sampleRate, " must be above 0; nothing rendered");
    return {};
  }
  const float secondsPerBeat = 60 / Bpm(song);
  const float beats = SongBeats(song);
  // The demo's 16 beats at 0.5 s and 22050 Hz make 176400 frames.
  auto frames = static_cast<size_t>(std::lround(static_cast<double>(beats) * secondsPerBeat * sampleRate));
  std::vector<float> out(frames, 0.0f);
  // RenderTrack and AddWrapped take positions modulo the loop's length, so an empty loop must not
  // reach them.
  if (frames == 0) return out;
  for (const Track& track : song.tracks) RenderTrack(track, secondsPerBeat, beats, sampleRate, out);
  return out;
}

// --- the demo loop -----------------------------------------------------------------------

namespace {
// With asserts compiled out, a bad token is logged and the notes before it still play.
std::vector<Note> Notes(std::string_view text) {
  NoteList list = ParseNotes(text);
  assert(list.ok() && "the demo song's notes are ours and must read");
  if (!list.ok()) Log::Error("synth: demo song: ", list.error);
  return list.notes;
}
}  // namespace

// Lead and bass fill all 16 beats; the two drum tracks hold 4 beats each and so play four times.
// The explicit length keeps the loop at four bars if a track's text changes.
Song DemoSong() {
  Song song{.bpm = 120, .beats = 16};
  // Am | F | C | G, a square-wave lead over an octave-pumping bass.
  song.tracks.push_back({
      .notes = Notes("E5:0.5 C5:0.5 A4:0.5 C5:0.5 E5 D5:0.5 C5:0.5 |"
                     "C5:0.5 A4:0.5 F4:0.5 A4:0.5 C5 -:0.5 A4:0.5 |"
                     "G4:0.5 C5:0.5 E5:0.5 G5:0.5 E5 D5:0.5 C5:0.5 |"
                     "D5:0.5 B4:0.5 G4:0.5 B4:0.5 D5:1.5 -:0.5"),
      .wave = Wave::Square,
      .gain = 0.25f,
      .envelope = {.attack = 0.01f, .decay = 0.08f, .sustain = 0.5f, .release = 0.08f},
      .gate = 0.85f,
      .duty = 0.25f,
      .lowPassHz = 5000,
  });
  song.tracks.push_back({
      .notes = Notes("A2:0.5 A3:0.5 A2:0.5 A3:0.5 A2:0.5 A3:0.5 A2:0.5 A3:0.5 |"
                     "F2:0.5 F3:0.5 F2:0.5 F3:0.5 F2:0.5 F3:0.5 F2:0.5 F3:0.5 |"
                     "C3:0.5 C4:0.5 C3:0.5 C4:0.5 C3:0.5 C4:0.5 C3:0.5 C4:0.5 |"
                     "G2:0.5 G3:0.5 G2:0.5 G3:0.5 G2:0.5 G3:0.5 G2:0.5 G3:0.5"),
      .wave = Wave::Triangle,
      .gain = 0.45f,
      .envelope = {.attack = 0.005f, .decay = 0.1f, .sustain = 0.6f, .release = 0.05f},
      .gate = 0.8f,
  });
  // One bar of drums, repeated by the sequencer.
  song.tracks.push_back({
      .notes = Notes("E3 E3 E3 E3"),
      .wave = Wave::Sine,
      .gain = 0.8f,
      .envelope = {.attack = 0.001f, .decay = 0, .sustain = 1, .release = 0.02f},
      .gate = 0.5f,
      .decayHalfLife = 0.05f,
      .sweepSemitones = -24,
  });
  // The leading rests put the hits on the off-beats. For noise the pitch is a rate: C9 draws about
  // 8372 new levels a second.
  song.tracks.push_back({
      .notes = Notes("-:0.5 C9:0.5 -:0.5 C9:0.5 -:0.5 C9:0.5 -:0.5 C9:0.5"),
      .wave = Wave::Noise,
      .gain = 0.12f,
      .envelope = {.attack = 0.001f, .decay = 0, .sustain = 1, .release = 0.01f},
      .gate = 0.3f,
      .decayHalfLife = 0.02f,
  });
  return song;
}

// The track gains add up to 1.62, so the sum may pass 1 before Normalize. One factor for the whole
// loop leaves the seam as smooth as it was rendered.
AudioClipPtr MakeDemoLoop(int sampleRate) {
  std::vector<float> samples = RenderLoop(DemoSong(), sampleRate);
  Normalize(samples, 0.8f);
  return AudioClip::Create({.name = "demo loop", .sampleRate = sampleRate, .maxVoices = 1}, std::move(samples));
}

}  // namespace eng::synth
