// The synth: oscillators, envelopes, filter, normalising, note text, the
// sequencer's loops and the demo loop.
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

#include "engine/audio/synth.h"
#include "engine/core/log.h"

namespace eng::synth {
namespace {

constexpr int kRate = kSampleRate;

// Counts steps from below zero to zero or above, about one per period of a simple wave. A tone
// that starts at zero has no negative sample before it, so its first period is not counted; the
// tests allow a small error for this. Spans of fewer than two samples give 0.
int RisingCrossings(std::span<const float> s) {
  int n = 0;
  for (size_t i = 1; i < s.size(); ++i) n += s[i - 1] < 0 && s[i] >= 0;
  return n;
}

// The start value 0.0 makes the sum a double; an integer 0 would cut off the fraction at each
// step. The span must not be empty, as the sum is divided by its size.
double Mean(std::span<const float> s) {
  return std::accumulate(s.begin(), s.end(), 0.0) / static_cast<double>(s.size());
}

// Squares are summed in double, so that a long buffer does not lose small terms to float rounding.
// Like Mean, it needs at least one sample.
double Rms(std::span<const float> s) {
  double sum = 0;
  for (float x : s) sum += static_cast<double>(x) * x;
  return std::sqrt(sum / static_cast<double>(s.size()));
}

// --- envelopes ---------------------------------------------------------------------------

struct EnvelopeCase {
  // How long the note is held and the moment asked about, both in seconds from the note's start,
  // then the gain expected there.
  float held, t, expected;
};
inline void PrintTo(const EnvelopeCase& c, std::ostream* os) {
  *os << "held=" << c.held << " "
      << "t=" << c.t << " "
      << "expected=" << c.expected;
}

class AdsrShapeTest : public ::testing::TestWithParam<EnvelopeCase> {};

// Straight lines join the phases. At t = 0.2 the attack is over and half of the 0.2 s decay has
// passed, so the gain is midway between 1 and 0.5, at 0.75. A note held for 1 s is halfway through
// its release at t = 1.2, which gives 0.5 * 0.5 = 0.25.
TEST_P(AdsrShapeTest, TheAdsrGainRisesFallsHoldsAndReleasesOnSchedule) {
  const Adsr env{.attack = 0.1f, .decay = 0.2f, .sustain = 0.5f, .release = 0.4f};
  const EnvelopeCase c = GetParam();
  EXPECT_NEAR(AdsrGain(env, c.t, c.held), c.expected, 1e-5f) << "held " << c.held << ", t " << c.t;
}

// An early release starts from the gain reached, not from the sustain level. Held for 0.2 s the
// gain stands at 0.75, and 0.2 s into the 0.4 s release it is 0.75 * 0.5 = 0.375.
INSTANTIATE_TEST_SUITE_P(Schedule, AdsrShapeTest,
                         ::testing::Values(EnvelopeCase{1, 0, 0}, EnvelopeCase{1, 0.05f, 0.5f},
                                           EnvelopeCase{1, 0.1f, 1}, EnvelopeCase{1, 0.2f, 0.75f},
                                           EnvelopeCase{1, 0.3f, 0.5f}, EnvelopeCase{1, 0.8f, 0.5f},
                                           EnvelopeCase{1, 1.0f, 0.5f}, EnvelopeCase{1, 1.2f, 0.25f},
                                           EnvelopeCase{1, 1.4f, 0}, EnvelopeCase{1, 3, 0},
                                           // released during the attack: from where it got to
                                           EnvelopeCase{0.05f, 0.05f, 0.5f}, EnvelopeCase{0.05f, 0.25f, 0.25f},
                                           // released during the decay
                                           EnvelopeCase{0.2f, 0.4f, 0.375f}));

// Zero lengths must not lead to a division by zero. With no attack or decay the gain is the
// sustain level from t = 0. A time equal to the held time already counts as released, so with no
// release it is 0 there.
TEST(Envelopes, PhasesOfZeroLengthAreSkipped) {
  const Adsr instant{.attack = 0, .decay = 0, .sustain = 0.6f, .release = 0};
  EXPECT_FLOAT_EQ(AdsrGain(instant, 0, 1), 0.6f);
  EXPECT_FLOAT_EQ(AdsrGain(instant, 0.99f, 1), 0.6f);
  EXPECT_FLOAT_EQ(AdsrGain(instant, 1, 1), 0);
  const Adsr pluck{.attack = 0, .decay = 0.1f, .sustain = 0, .release = 0};
  EXPECT_FLOAT_EQ(AdsrGain(pluck, 0, 1), 1);
  EXPECT_FLOAT_EQ(AdsrGain(pluck, 0.05f, 1), 0.5f);
}

TEST(Envelopes, ApplyingTheAdsrZeroesEverythingAfterTheRelease) {
  std::vector<float> s(kRate, 1.0f);
  ApplyAdsr(s, {.attack = 0.1f, .decay = 0.1f, .sustain = 0.5f, .release = 0.1f}, 0.5f);
  EXPECT_EQ(s[0], 0);
  EXPECT_NEAR(s[static_cast<size_t>(0.1 * kRate)], 1, 1e-3f);
  EXPECT_NEAR(s[static_cast<size_t>(0.4 * kRate)], 0.5f, 1e-3f);
  EXPECT_NEAR(s[static_cast<size_t>(0.55 * kRate)], 0.25f, 1e-3f);
  // The loop starts one sample after 0.5 s held plus 0.1 s release, because cutting 0.6 * kRate to
  // a whole number may land on or just before the end of the release.
  for (size_t i = static_cast<size_t>(0.6 * kRate) + 1; i < s.size(); ++i) ASSERT_EQ(s[i], 0) << i;
}

// The gain is 0.5 to the power of t / halfLife: 0.3 s at a half-life of 0.1 s is three halvings,
// or 0.125. A half-life of 0 leaves the gain at 1 instead of dividing by it.
TEST(Envelopes, TheDecayHalvesEveryHalfLife) {
  EXPECT_FLOAT_EQ(DecayGain(0, 0.1f), 1);
  EXPECT_FLOAT_EQ(DecayGain(0.1f, 0.1f), 0.5f);
  EXPECT_FLOAT_EQ(DecayGain(0.3f, 0.1f), 0.125f);
  EXPECT_FLOAT_EQ(DecayGain(5, 0), 1);  // no half-life, no decay
  std::vector<float> s(kRate, 0.8f);
  ApplyDecay(s, 0.25f);
  EXPECT_NEAR(s[static_cast<size_t>(0.25 * kRate)], 0.4f, 1e-4f);
  EXPECT_NEAR(s[static_cast<size_t>(0.5 * kRate)], 0.2f, 1e-4f);
}

// The fade covers the last 100 samples. Its first, 900, is still at full level and its last, 999,
// is exactly 0, so the ramp has 99 steps and sample 950 sits at 1 - 50 / 99, about 0.495.
TEST(Envelopes, AFadeOutEndsAtZeroAndLeavesTheRestAlone) {
  std::vector<float> s(1000, 1.0f);
  FadeOut(s, 100.0f / kRate);
  EXPECT_EQ(s[899], 1);
  EXPECT_EQ(s[900], 1);
  EXPECT_NEAR(s[950], 0.5f, 0.01f);
  EXPECT_EQ(s[999], 0);
}

// --- oscillators -------------------------------------------------------------------------

struct WaveCase {
  Wave wave;
  const char* name;
};
inline void PrintTo(const WaveCase& c, std::ostream* os) {
  *os << c.name;
}

class OscillatorTest : public ::testing::TestWithParam<WaveCase> {};

// One second of sound makes the number of rising crossings equal to the pitch in hertz, give or
// take the edges. A mean near 0 shows that the wave has no constant offset.
TEST_P(OscillatorTest, AToneHasItsPitchLevelAndNoOffset) {
  const WaveCase c = GetParam();
  auto s = Tone({.wave = c.wave, .seconds = 1, .startHz = 440, .amplitude = 0.7f});
  ASSERT_EQ(s.size(), static_cast<size_t>(kRate)) << c.name;
  EXPECT_NEAR(RisingCrossings(s), 440, 2) << c.name;
  EXPECT_NEAR(Peak(s), 0.7f, 0.01f) << c.name;
  EXPECT_NEAR(Mean(s), 0, 0.01) << c.name;
}

// The names become part of the test names, so they must be unique and use only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Waves, OscillatorTest,
                         ::testing::Values(WaveCase{Wave::Sine, "sine"}, WaveCase{Wave::Square, "square"},
                                           WaveCase{Wave::Saw, "saw"}, WaveCase{Wave::Triangle, "triangle"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Staying centred means the two levels are not mirror images unless the duty is 0.5. At 0.25 a
// high level of 1 needs a low level of -1/3, as 0.25 * 1 - 0.75 / 3 = 0. The larger of the two
// still has magnitude 1, which is what Peak checks.
TEST(Oscillators, TheSquaresDutyIsTheShareOfEachPeriodSpentHighAndItStaysCentred) {
  for (float duty : {0.125f, 0.25f, 0.5f, 0.75f}) {
    auto s = Tone({.wave = Wave::Square, .seconds = 1, .startHz = 440, .duty = duty});
    double high = std::count_if(s.begin(), s.end(), [](float x) { return x > 0; });
    EXPECT_NEAR(high / static_cast<double>(s.size()), duty, 0.005) << duty;
    EXPECT_NEAR(Mean(s), 0, 0.005) << duty;
    EXPECT_FLOAT_EQ(Peak(s), 1) << duty;
  }
}

// The exponential sweep covers equal ratios in equal times, so halfway from 200 to 800 it is at
// 400, one octave from both ends. The linear one is at the average, 500. Without an endHz the
// pitch stays put.
TEST(Oscillators, SweepsGlideExponentiallyOrLinearly) {
  ToneDef exp{.seconds = 1, .startHz = 200, .endHz = 800};
  EXPECT_FLOAT_EQ(ToneHz(exp, 0), 200);
  EXPECT_NEAR(ToneHz(exp, 0.5f), 400, 1e-2f);
  EXPECT_NEAR(ToneHz(exp, 1), 800, 1e-2f);
  ToneDef lin = exp;
  lin.sweep = Sweep::Linear;
  EXPECT_NEAR(ToneHz(lin, 0.5f), 500, 1e-2f);
  ToneDef steady{.seconds = 1, .startHz = 300};
  EXPECT_FLOAT_EQ(ToneHz(steady, 0.7f), 300);

  // A falling sweep crosses zero more often at its start than at its end.
  auto s = Tone({.wave = Wave::Sine, .seconds = 1, .startHz = 2000, .endHz = 250});
  // The two windows are the first and last tenth of a second of the same tone.
  std::span<const float> all(s);
  int first = RisingCrossings(all.first(kRate / 10)), last = RisingCrossings(all.last(kRate / 10));
  // Periods in a tenth are the integral of 2000 * 8^-t over it: 180.5 and 27.8.
  EXPECT_NEAR(first, 180, 2);
  EXPECT_NEAR(last, 28, 2);
}

// For noise, startHz is the rate at which new random levels are drawn; setting it to kRate draws
// one per sample. The same seed must give the same samples bit for bit, and another seed must not.
TEST(Oscillators, NoiseIsRepeatableBySeedAndHoldsItsLevelPerPeriod) {
  auto a = Tone({.wave = Wave::Noise, .seconds = 0.5f, .startHz = kRate, .seed = 7});
  auto b = Tone({.wave = Wave::Noise, .seconds = 0.5f, .startHz = kRate, .seed = 7});
  auto c = Tone({.wave = Wave::Noise, .seconds = 0.5f, .startHz = kRate, .seed = 8});
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  EXPECT_NEAR(Mean(a), 0, 0.02);
  EXPECT_LE(Peak(a), 1);
  EXPECT_GT(Rms(a), 0.5);  // white noise over -1..1: about 0.58

  // At 1050 Hz a level lasts 21 samples.
  auto held = Tone({.wave = Wave::Noise, .seconds = 0.5f, .startHz = 1050, .seed = 3});
  // Half a second is 11025 samples, and a new level every 21 of them gives about 525 changes. The
  // tolerance leaves room for the ends of the buffer.
  int changes = 0;
  for (size_t i = 1; i < held.size(); ++i) changes += held[i] != held[i - 1];
  EXPECT_NEAR(changes, 525, 3);
}

// The tone's 100 samples start at 50, so the buffer grows from 100 to 150. Where they overlap, the
// sum is 0.25 + 1; past the old end the tone is added to silence and gives 1. At 10 Hz, 100
// samples stay within the first high half of the square.
TEST(Oscillators, AddToneMixesIntoAnExistingBufferAtAnOffset) {
  std::vector<float> out(100, 0.25f);
  AddTone(out, 50, {.wave = Wave::Square, .seconds = 100.0f / kRate, .startHz = 10});
  ASSERT_EQ(out.size(), 150u);
  EXPECT_EQ(out[49], 0.25f);
  EXPECT_EQ(out[50], 1.25f);
  EXPECT_EQ(out[149], 1.0f);
}

// --- filters and mixing ------------------------------------------------------------------

TEST(Filters, TheLowPassKeepsLowTonesAndTamesHighOnes) {
  auto low = Tone({.seconds = 0.5f, .startHz = 100});
  auto high = Tone({.seconds = 0.5f, .startHz = 8000});
  LowPass(low, 500);
  LowPass(high, 500);
  // Just the last quarter second is measured, so that the filter's response to the sudden start
  // does not count.
  std::span<const float> settledLow(low), settledHigh(high);
  EXPECT_GT(Peak(settledLow.last(kRate / 4)), 0.9f);
  EXPECT_LT(Peak(settledHigh.last(kRate / 4)), 0.2f);

  auto untouched = Tone({.seconds = 0.1f, .startHz = 8000});
  auto copy = untouched;
  // A cutoff of 0 switches the filter off and leaves the samples exactly as they were.
  LowPass(copy, 0);
  EXPECT_EQ(copy, untouched);
}

TEST(Filters, NormaliseRemovesNaNsAndScalesToThePeak) {
  std::vector<float> s{0.1f, -0.4f, NAN, INFINITY, 0.2f};
  EXPECT_TRUE(std::isinf(Peak(s)));
  Normalize(s, 0.8f);
  EXPECT_FLOAT_EQ(Peak(s), 0.8f);
  EXPECT_FLOAT_EQ(s[1], -0.8f);
  EXPECT_EQ(s[2], 0);
  EXPECT_EQ(s[3], 0);
  EXPECT_FLOAT_EQ(s[4], 0.4f);

  std::vector<float> silence(10, 0.0f);
  // Silence has a peak of 0 and must come back unchanged, not divided by that peak.
  Normalize(silence);
  EXPECT_EQ(Peak(silence), 0);

  std::vector<float> loud{3, -6};
  // The requested level of 2 is held to 1.
  Normalize(loud, 2);  // never past full scale
  EXPECT_FLOAT_EQ(Peak(loud), 1);
}

TEST(Filters, MixIntoAddsAtAnOffsetAndGrowsTheBuffer) {
  std::vector<float> dst{1, 1};
  std::vector<float> src{0.5f, 0.5f, 0.5f};
  // The third argument is the gain and the fourth the offset: 0.5 * 2 = 1 is added from index 1
  // on. Two of the samples extend the buffer, so index 1 holds 2 and the new ones hold 1.
  MixInto(dst, src, 2, 1);
  EXPECT_EQ(dst, (std::vector<float>{1, 2, 1, 1}));
}

// --- note text ---------------------------------------------------------------------------

TEST(Notes, NoteNumbersFollowMidi) {
  EXPECT_FLOAT_EQ(NoteHz(69), 440);
  EXPECT_NEAR(NoteHz(60), 261.63f, 0.01f);
  EXPECT_FLOAT_EQ(NoteHz(81), 880);
}

struct NoteTextCase {
  const char* text;
  // -1 stands for a rest.
  int midi;
  float beats;
  float velocity;
};
inline void PrintTo(const NoteTextCase& c, std::ostream* os) {
  *os << c.text;
}

class NoteTextTest : public ::testing::TestWithParam<NoteTextCase> {};

// Length and velocity are 1 when left out. The number is (octave + 1) * 12 plus the semitone above
// C: F#3 is 4 * 12 + 6 = 54, and Bb2 is 3 * 12 + 10 = 46.
TEST_P(NoteTextTest, ANoteReadsAsItsNumberLengthAndVelocity) {
  const NoteTextCase c = GetParam();
  NoteList list = ParseNotes(c.text);
  ASSERT_TRUE(list.ok()) << list.error;
  ASSERT_EQ(list.notes.size(), 1u) << c.text;
  EXPECT_EQ(list.notes[0].midi, c.midi) << c.text;
  EXPECT_FLOAT_EQ(list.notes[0].beats, c.beats) << c.text;
  EXPECT_FLOAT_EQ(list.notes[0].velocity, c.velocity) << c.text;
}

// A dash has two meanings that the parser must keep apart: alone it is a rest, and after a note
// name it is the sign of the octave. C-1 and G9 are the two ends of the range, 0 and 127.
INSTANTIATE_TEST_SUITE_P(Texts, NoteTextTest,
                         ::testing::Values(NoteTextCase{"C4", 60, 1, 1}, NoteTextCase{"a4", 69, 1, 1},
                                           NoteTextCase{"F#3:0.5", 54, 0.5f, 1}, NoteTextCase{"Bb2@0.6", 46, 1, 0.6f},
                                           NoteTextCase{"E5:1.5@0.25", 76, 1.5f, 0.25f}, NoteTextCase{"-:2", -1, 2, 1},
                                           NoteTextCase{"C-1", 0, 1, 1}, NoteTextCase{"G9", 127, 1, 1},
                                           NoteTextCase{"  D3  ", 50, 1, 1}));

// The bar line yields no note of its own, and a newline separates notes like a space does.
TEST(Notes, BarLinesAndSpacesSeparateNotes) {
  NoteList list = ParseNotes("A4 B4 | C5:2\n-");
  ASSERT_TRUE(list.ok()) << list.error;
  ASSERT_EQ(list.notes.size(), 4u);
  EXPECT_EQ(list.notes[2].midi, 72);
  EXPECT_EQ(list.notes[3].midi, -1);
}

struct BadNoteCase {
  const char* text;
  const char* error;
};
inline void PrintTo(const BadNoteCase& c, std::ostream* os) {
  *os << c.text;
}

class BadNoteTextTest : public ::testing::TestWithParam<BadNoteCase> {};

// The whole message is compared, because it is how an author finds the bad note. Tokens and
// characters both count from 1: in "C4 Cx" the second token starts at character 4.
TEST_P(BadNoteTextTest, BadNoteTextNamesTheTokenWhereAndWhy) {
  NoteList list = ParseNotes(GetParam().text);
  EXPECT_FALSE(list.ok());
  EXPECT_EQ(list.error, GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Errors, BadNoteTextTest,
    ::testing::Values(
        BadNoteCase{"H4", "notes: token 1 'H4' at character 1: 'H' is not a note name (A to G, or - for a rest)"},
        BadNoteCase{"C4 Cx", "notes: token 2 'Cx' at character 4: the octave 'x' is not a whole number"},
        BadNoteCase{"C4 D", "notes: token 2 'D' at character 4: the octave '' is not a whole number"},
        BadNoteCase{"C4:0", "notes: token 1 'C4:0' at character 1: the length '0' is not a number of beats above 0"},
        BadNoteCase{"C4:fast",
                    "notes: token 1 'C4:fast' at character 1: the length 'fast' is not a number of beats above 0"},
        BadNoteCase{"C4@2", "notes: token 1 'C4@2' at character 1: the velocity '2' is not a number in 0..1"},
        BadNoteCase{"G#9", "notes: token 1 'G#9' at character 1: the note is outside the MIDI range C-1..G9"}));

// --- the sequencer -----------------------------------------------------------------------

TEST(Sequencer, ASongLastsItsBeatsAtItsTempo) {
  // Six beats at 90 per minute last 6 * 60 / 90 = 4 s.
  Song song{.bpm = 90, .beats = 6};
  EXPECT_FLOAT_EQ(SongSeconds(song), 4);
  EXPECT_EQ(RenderLoop(song).size(), static_cast<size_t>(4 * kRate));

  // With no beats given, the song takes its length from its tracks: 1 + 3 = 4 beats against 6, and
  // 6 beats at 120 per minute are 3 s.
  Song byTracks{.bpm = 120};
  byTracks.tracks.push_back({.notes = ParseNotes("C4 D4:3").notes});
  byTracks.tracks.push_back({.notes = ParseNotes("C3:6").notes});
  EXPECT_FLOAT_EQ(SongSeconds(byTracks), 3);  // the longest track
}

// The track is one beat long, half note and half rest, in a song of four beats, so the same
// pattern must show up four times. No attack or release is used, which keeps the borders between
// sound and silence sharp.
TEST(Sequencer, ATrackShorterThanTheSongStartsOverUntilTheSongEnds) {
  Song song{.bpm = 120, .beats = 4};
  song.tracks.push_back({.notes = ParseNotes("A4:0.5 -:0.5").notes,
                         .wave = Wave::Sine,
                         .gain = 1,
                         .envelope = {.attack = 0, .decay = 0, .sustain = 1, .release = 0},
                         .gate = 1});
  auto s = RenderLoop(song);
  std::span<const float> all(s);
  const size_t beat = kRate / 2;
  for (size_t b = 0; b < 4; ++b) {
    EXPECT_GT(Peak(all.subspan(b * beat, beat / 2)), 0.9f) << "note in beat " << b;
    // Two samples are left out at either side of the rest, so that rounding of a note's start or
    // end cannot fail the test.
    EXPECT_EQ(Peak(all.subspan(b * beat + beat / 2 + 2, beat / 2 - 4)), 0) << "rest in beat " << b;
  }
}

// The note fills the fourth beat up to the end of the loop, so its release lies wholly past the
// end and is folded back to the start. In the first tenth of a second a 0.5 s release is still at
// 0.8 or more. The sizes must match, because the tail is wrapped and does not lengthen the loop.
TEST(Sequencer, SoundRingingPastTheEndWrapsToTheStartOfTheLoop) {
  auto lastNote = [](float release) {
    Song song{.bpm = 120, .beats = 4};
    song.tracks.push_back({.notes = ParseNotes("-:3 A4").notes,
                           .wave = Wave::Sine,
                           .gain = 1,
                           .envelope = {.attack = 0, .decay = 0, .sustain = 1, .release = release},
                           .gate = 1});
    return RenderLoop(song);
  };
  std::vector<float> ringing = lastNote(0.5f), dry = lastNote(0);
  std::span<const float> start(ringing);
  EXPECT_GT(Peak(start.first(kRate / 10)), 0.5f);  // the release is heard at the top of the loop
  EXPECT_EQ(Peak(std::span<const float>(dry).first(kRate / 10)), 0);
  EXPECT_EQ(ringing.size(), dry.size());
}

TEST(Sequencer, ABadTempoIsReportedAndReplaced) {
  LogCapture log;
  // The replacement tempo is used for the result as well as named in the log: two beats at 120 per
  // minute last 1 s.
  Song song{.bpm = 0, .beats = 2};
  EXPECT_FLOAT_EQ(SongSeconds(song), 1);
  EXPECT_TRUE(log.Contains("synth: song bpm 0 must be above 0; using 120"));
}

TEST(DemoLoop, TheDemoLoopIsEightSecondsOfCleanAudibleMusic) {
  AudioClipPtr loop = MakeDemoLoop();
  ASSERT_TRUE(loop);
  EXPECT_EQ(loop->name(), "demo loop");
  EXPECT_EQ(loop->sampleRate(), kRate);
  EXPECT_EQ(loop->samples(), 8 * kRate);
  EXPECT_FLOAT_EQ(loop->length(), 8);
  EXPECT_FLOAT_EQ(SongSeconds(DemoSong()), 8);

  // A view into the clip's own samples, valid while loop keeps the clip alive.
  std::span<const float> s = loop->floatData();
  for (float x : s) ASSERT_TRUE(std::isfinite(x));
  EXPECT_NEAR(Peak(s), 0.8f, 1e-5f);  // normalised, with headroom: no clipping
  // Every bar has music in it, and nothing sits off centre.
  for (size_t bar = 0; bar < 4; ++bar) EXPECT_GT(Rms(s.subspan(bar * 2 * kRate, 2 * kRate)), 0.05) << bar;
  EXPECT_NEAR(Mean(s), 0, 0.02);
}

// At 44100 Hz the loop needs twice as many samples for the same eight seconds, and its peak is
// still brought to 0.8.
TEST(DemoLoop, TheDemoLoopRendersAtOtherRatesToTheSameLength) {
  AudioClipPtr loop = MakeDemoLoop(44100);
  EXPECT_EQ(loop->samples(), 8 * 44100);
  EXPECT_NEAR(Peak(loop->floatData()), 0.8f, 1e-5f);
}

}  // namespace
}  // namespace eng::synth
