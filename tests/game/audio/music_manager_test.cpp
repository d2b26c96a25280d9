// The music manager on its own: a small engine with a mixing null backend,
// a manager made from a template the way the run controller makes one, and
// plain test clips whose level is known, so what is heard can be measured.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/engine.h"
#include "engine/platform/player_prefs.h"
#include "engine/platform/preferences.h"
#include "game/player/MusicManager.h"

namespace game {
namespace {

// Checks how the music manager applies the stored music and sound switches, plays, pauses and
// stops its two groups of sources, and stays the sole instance. The fixture gives the engine an
// in-memory preference store and an audio system on a null backend. Tests make a manager from a
// template, run frames, and look at the sources, the voice counts and the peak of the last mixed
// frame. The switches are read when a manager is made and again on SetMusic and SetSound, so a
// value has to be stored before the call that should apply it.
constexpr float kFrame = 1.0f / 60.0f;

// A clip holding one level for `seconds`.
eng::AudioClipPtr Level(const char* name, float level, float seconds, int maxVoices = 4) {
  // The product is truncated to whole samples: 2 seconds give 44100 of them, 4 seconds 88200.
  std::vector<float> s(static_cast<size_t>(seconds * 22050), level);
  return eng::AudioClip::Create({.name = name, .sampleRate = 22050, .maxVoices = maxVoices}, std::move(s));
}

class MusicManagerTest : public ::testing::Test {
 protected:
  MusicManagerTest() {
    // Starts empty for each test, so a switch that was not stored is truly absent and nothing
    // carries over.
    prefs.OpenInMemory();
    engine.SetService<eng::Preferences>(&prefs);
    auto backend = eng::MakeNullAudioBackend(44100, true);
    // Taken before the move below hands the backend over; the audio system owns it from then on,
    // so the pointer is good as long as that lives.
    mix = backend.get();
    audio = std::make_unique<eng::AudioSystem>(engine, std::move(backend));
  }

  // A manager with `musics` looping music sources (they start by
  // themselves) and `sounds` effect sources.
  eng::Template ManagerTemplate(int musics = 2, int sounds = 2) {
    // The build function can run after this call has returned, so the two counts are captured by
    // value. It also uses the fixture's clip through `this`, so a template must not outlive the
    // fixture.
    return {.name = "MusicManager", .build = [=, this](eng::GameObject& root) {
              // The manager is added first and its lists are filled afterwards. Tests find the
              // stored switches applied to the sources as soon as Make returns, which requires the
              // manager to set itself up after the whole build has run.
              auto& m = root.AddComponent<MusicManager>();
              for (int i = 0; i < musics; ++i) {
                auto& s = root.AddChild("Music").AddComponent<eng::AudioSource>();
                s.clip = music;
                s.loop = true;
                s.playOnAwake = true;
                m.Musics.push_back(&s);
              }
              for (int i = 0; i < sounds; ++i) {
                auto& s = root.AddChild("Sound").AddComponent<eng::AudioSource>();
                s.volume = kSoundVolume;
                m.Sounds.push_back(&s);
              }
            }};
  }
  MusicManager& Make(int musics = 2, int sounds = 2) {
    eng::GameObject& g = engine.Instantiate(ManagerTemplate(musics, sounds));
    return *g.GetComponent<MusicManager>();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Frame(kFrame);
  }
  // Loudest sample of the frame just mixed.
  float Heard() const { return mix->lastPeak(); }

  static constexpr float kSoundVolume = 0.8f;
  eng::Engine engine;
  eng::Preferences prefs;
  eng::NullAudioBackend* mix = nullptr;
  std::unique_ptr<eng::AudioSystem> audio;
  eng::AudioClipPtr music = Level("music", 0.25f, 4);
  eng::AudioClipPtr shot = Level("shot", 0.5f, 2);
};

// --- the switches ------------------------------------------------------------------

struct SwitchCase {
  std::optional<int> musicOn, soundOn;  // nullopt: never stored
  bool musicHeard, soundHeard;
};
inline void PrintTo(const SwitchCase& c, std::ostream* os) {
  *os << "musicOn=" << (c.musicOn ? std::to_string(*c.musicOn) : std::string("none")) << " "
      << "soundOn=" << (c.soundOn ? std::to_string(*c.soundOn) : std::string("none")) << " "
      << "musicHeard=" << (c.musicHeard ? "true" : "false") << " "
      << "soundHeard=" << (c.soundHeard ? "true" : "false");
}

class StoredSwitches : public MusicManagerTest, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(StoredSwitches, AreAppliedToEverySourceOfTheirGroupWhenTheManagerIsMade) {
  const SwitchCase c = GetParam();
  // Stored before Make, as the manager reads the switches while it is made; an empty option leaves
  // the key out.
  if (c.musicOn) eng::PlayerPrefs::SetInt("MusicOn", *c.musicOn);
  if (c.soundOn) eng::PlayerPrefs::SetInt("SoundOn", *c.soundOn);
  MusicManager& m = Make();
  for (eng::AudioSource* s : m.Musics) EXPECT_EQ(s->mute, !c.musicHeard);
  for (eng::AudioSource* s : m.Sounds) EXPECT_EQ(s->mute, !c.soundHeard);
  // Muted music keeps its place in the song; it is only silent.
  for (eng::AudioSource* s : m.Musics) EXPECT_TRUE(s->isPlaying());
}

// The last case stores 2 and -1: both are non-zero, yet both groups are muted. The mixed cases
// show that one switch does not touch the other group.
INSTANTIATE_TEST_SUITE_P(MusicManager, StoredSwitches,
                         ::testing::Values(SwitchCase{std::nullopt, std::nullopt, true, true},  // first start
                                           SwitchCase{1, 1, true, true}, SwitchCase{0, 0, false, false},
                                           SwitchCase{1, 0, true, false}, SwitchCase{0, 1, false, true},
                                           // only 1 means on
                                           SwitchCase{2, -1, false, false}));

TEST_F(MusicManagerTest, SetMusicAndSetSoundApplyWhatTheSettingsStoredLast) {
  MusicManager& m = Make();
  Frames(2);
  ASSERT_GT(Heard(), 0) << "music plays from the start";
  eng::PlayerPrefs::SetInt("MusicOn", 0);
  eng::PlayerPrefs::SetInt("SoundOn", 0);
  m.SetMusic();
  m.SetSound();
  for (eng::AudioSource* s : m.Musics) EXPECT_TRUE(s->mute);
  for (eng::AudioSource* s : m.Sounds) EXPECT_TRUE(s->mute);
  Frames(2);
  EXPECT_EQ(Heard(), 0);
  eng::PlayerPrefs::SetInt("MusicOn", 1);
  eng::PlayerPrefs::SetInt("SoundOn", 1);
  m.SetMusic();
  m.SetSound();
  for (eng::AudioSource* s : m.Musics) EXPECT_FALSE(s->mute);
  for (eng::AudioSource* s : m.Sounds) EXPECT_FALSE(s->mute);
  Frames(2);
  EXPECT_GT(Heard(), 0);
}

TEST_F(MusicManagerTest, EachSourceRaisesTheNotificationOfItsSwitchOnce) {
  MusicManager& m = Make(3, 2);
  int musicOn = 0, musicOff = 0, soundOn = 0, soundOff = 0;
  // The listeners join after the manager is made, so the counts cover the two calls below alone.
  // Three music sources give three notifications; MusicOn was never stored and counts as on, while
  // SoundOn is 0 and its two sources report off.
  m.TurnOnMusic.AddListener([&] { ++musicOn; });
  m.TurnOffMusic.AddListener([&] { ++musicOff; });
  m.TurnOnSound.AddListener([&] { ++soundOn; });
  m.TurnOffSound.AddListener([&] { ++soundOff; });
  eng::PlayerPrefs::SetInt("SoundOn", 0);
  m.SetMusic();
  m.SetSound();
  EXPECT_EQ(musicOn, 3);
  EXPECT_EQ(musicOff, 0);
  EXPECT_EQ(soundOn, 0);
  EXPECT_EQ(soundOff, 2);
}

// --- one-shots ---------------------------------------------------------------------

TEST_F(MusicManagerTest, AOneShotPlaysOnTheFirstSoundSourceAndAScaleOfZeroMeansItsOwnVolume) {
  // The music is left out so the mix holds only the one-shot.
  struct ScaleCase {
    float volumeScale;
    float level;  // expected, as a part of the unscaled play
  };
  const ScaleCase cases[] = {{1, 1}, {0, 1}, {0.5f, 0.5f}, {0.25f, 0.25f}};
  MusicManager& m = Make(0, 2);
  Frames(1);
  m.PlayOneShot(shot, SourceAudio::Sound, 1);
  Frames(3);
  // The peak at scale 1 is the yardstick, so the source's volume and the mixer's gain need not be
  // known: scale 0.25 must give a quarter of it, and scale 0 all of it.
  const float full = Heard();
  ASSERT_GT(full, 0);
  // Stops the one-shot, whose 2 seconds would otherwise run on into the next one measured.
  m.PlaySounds(false);
  for (const ScaleCase& c : cases) {
    m.PlayOneShot(shot, SourceAudio::Sound, c.volumeScale);
    Frames(3);
    EXPECT_NEAR(Heard(), full * c.level, 1e-4f) << "volume scale " << c.volumeScale;
    EXPECT_TRUE(m.Sounds[0]->isPlaying());
    EXPECT_FALSE(m.Sounds[1]->isPlaying()) << "only the first sound source takes one-shots";
    m.PlaySounds(false);
  }
}

TEST_F(MusicManagerTest, OneShotsForOtherSourcesOrWithoutAClipPlayNothing) {
  MusicManager& m = Make(1, 1);
  Frames(1);
  // The music source has already started by itself, so the count is compared with this value, not
  // with zero.
  const int64_t before = audio->stats().started;
  m.PlayOneShot(shot, SourceAudio::Music, 0);
  m.PlayOneShot(shot, SourceAudio::Effect, 0);
  m.PlayOneShot(shot, SourceAudio::Coin, 0);
  m.PlayOneShot(nullptr, SourceAudio::Sound, 0);
  EXPECT_EQ(audio->stats().started, before);
  EXPECT_EQ(audio->VoiceCount(*shot), 0);
}

TEST_F(MusicManagerTest, WithTheSwitchesOffOneShotsAreStillIssuedButSilent) {
  eng::PlayerPrefs::SetInt("MusicOn", 0);
  eng::PlayerPrefs::SetInt("SoundOn", 0);
  MusicManager& m = Make();
  Frames(1);
  m.PlayOneShot(shot, SourceAudio::Sound, 0);
  Frames(2);
  // The voice exists and runs although nothing is heard: muting acts on the output, not on the
  // decision to play.
  EXPECT_EQ(audio->VoiceCount(*shot), 1);
  EXPECT_TRUE(m.Sounds[0]->isPlaying());
  EXPECT_EQ(Heard(), 0);
}

TEST_F(MusicManagerTest, AManagerWithoutSourcesIgnoresEveryCall) {
  // With both lists empty, calls that use the first source have none to take. No source exists to
  // start by itself either, so the total at the end is zero.
  MusicManager& m = Make(0, 0);
  m.PlayOneShot(shot, SourceAudio::Sound, 0);
  m.PlayLoop(music, SourceAudio::Music, 0);
  m.PauseSound(true);
  m.PauseSound(false);
  m.PlaySounds(true);
  m.PlayMusics(true);
  m.SetMusic();
  m.SetSound();
  Frames(1);
  EXPECT_EQ(audio->stats().started, 0);
}

// --- pausing -----------------------------------------------------------------------

TEST_F(MusicManagerTest, PauseSoundHoldsTheEffectsWhileTheMusicPlaysOnAndResumesThem) {
  MusicManager& m = Make(1, 2);
  Frames(1);
  m.PlayOneShot(shot, SourceAudio::Sound, 0);
  Frames(3);
  m.PauseSound(true);
  EXPECT_TRUE(m.soundPaused);
  for (eng::AudioSource* s : m.Sounds) EXPECT_TRUE(s->isPaused());
  EXPECT_FALSE(m.Sounds[0]->isPlaying());
  EXPECT_TRUE(m.Musics[0]->isPlaying()) << "panels do not pause the music";
  // A long panel: the held one-shot does not run out behind it.
  Frames(240);
  // 240 frames are 4 seconds, twice the clip's length, so a voice that kept running would be gone
  // by now. A held voice still counts as a voice, though isPlaying is false.
  EXPECT_EQ(audio->VoiceCount(*shot), 1);
  m.PauseSound(false);
  EXPECT_FALSE(m.soundPaused);
  for (eng::AudioSource* s : m.Sounds) EXPECT_FALSE(s->isPaused());
  EXPECT_TRUE(m.Sounds[0]->isPlaying());
  // It picks up where it was held: about 1.9 s of its 2 s are still to come.
  Frames(90);
  // 3 frames before the pause and 90 after it make 1.55 seconds of the 2.
  EXPECT_TRUE(m.Sounds[0]->isPlaying());
  // At 153 frames, or 2.55 seconds, the clip has run out.
  Frames(60);
  EXPECT_FALSE(m.Sounds[0]->isPlaying());
}

TEST_F(MusicManagerTest, PausedEffectsAreSilentUntilResumed) {
  // No music source here, so the peak comes from the one-shot alone.
  MusicManager& m = Make(0, 1);
  Frames(1);
  m.PlayOneShot(shot, SourceAudio::Sound, 0);
  Frames(2);
  ASSERT_GT(Heard(), 0);
  m.PauseSound(true);
  Frames(2);
  EXPECT_EQ(Heard(), 0);
  m.PauseSound(false);
  Frames(2);
  EXPECT_GT(Heard(), 0);
}

// --- the groups --------------------------------------------------------------------

TEST_F(MusicManagerTest, PlayLoopMakesTheClipTheFirstMusicSourcesAndPlaysItOnlyForMusic) {
  MusicManager& m = Make(2, 1);
  Frames(1);
  eng::AudioClipPtr other = Level("other", 0.1f, 1);
  // The source kind decides, not the clip: asked for a sound, the call leaves the music as it was.
  m.PlayLoop(other, SourceAudio::Sound, 1);
  EXPECT_EQ(m.Musics[0]->clip, music);
  m.PlayLoop(other, SourceAudio::Music, 0.3f);
  EXPECT_EQ(m.Musics[0]->clip, other);
  EXPECT_EQ(m.Musics[1]->clip, music);
  EXPECT_EQ(audio->VoiceCount(*other), 1);
  m.PlayLoop(nullptr, SourceAudio::Music, 1);
  EXPECT_EQ(m.Musics[0]->clip, other) << "no clip, no change";
}

TEST_F(MusicManagerTest, PlayMusicsAndPlaySoundsStartAndStopTheirWholeGroup) {
  MusicManager& m = Make(2, 2);
  Frames(1);
  m.PlayMusics(false);
  for (eng::AudioSource* s : m.Musics) EXPECT_FALSE(s->isPlaying());
  m.PlayMusics(true);
  for (eng::AudioSource* s : m.Musics) EXPECT_TRUE(s->isPlaying());
  m.PlayOneShot(shot, SourceAudio::Sound, 0);
  // Stopping drops the voice altogether, unlike PauseSound, which keeps it to go on later.
  m.PlaySounds(false);
  EXPECT_EQ(audio->VoiceCount(*shot), 0);
  for (eng::AudioSource* s : m.Musics) EXPECT_TRUE(s->isPlaying()) << "the sounds' stop leaves the music";
}

// --- one manager -------------------------------------------------------------------

TEST_F(MusicManagerTest, ASecondManagerLeavesTheFirstInPlaceAndRemovesItself) {
  MusicManager& first = Make();
  Frames(1);
  const int64_t started = audio->stats().started;
  // The copy has two music sources set to play on awake, so a removal that came too late would
  // show as extra starts. That is checked before a frame runs; the number of managers is checked
  // after one.
  engine.Instantiate(ManagerTemplate());
  EXPECT_EQ(MusicManager::Instance, &first);
  EXPECT_EQ(audio->stats().started, started) << "the copy's music never starts";
  Frames(1);
  int managers = 0;
  engine.ForEachComponent<MusicManager>([&](MusicManager&) { ++managers; });
  EXPECT_EQ(managers, 1);
  EXPECT_EQ(MusicManager::Instance, &first);
  EXPECT_EQ(audio->VoiceCount(*music), 2);
}

TEST_F(MusicManagerTest, TheSeatIsFreeAgainOnceTheManagerIsGone) {
  MusicManager& first = Make();
  ASSERT_EQ(MusicManager::Instance, &first);
  engine.Destroy(first.gameObject());
  Frames(1);
  EXPECT_EQ(MusicManager::Instance, nullptr);
  // Had Instance not been cleared, this manager would take itself for a second one and be removed,
  // as in the test above. Instance is static, so a stale value would carry over into later tests
  // as well.
  MusicManager& next = Make();
  EXPECT_EQ(MusicManager::Instance, &next);
}

}  // namespace
}  // namespace game
