// The synthesised clips: one shot per weapon family, the named clips with
// their voice limits, and a music loop that can repeat for a whole run.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "game/content/SoundContent.h"
#include "game/player/MusicManager.h"

namespace game {
namespace {

// Measures the synthesised clips sample by sample, then plays them through a real audio system.
// PeakOf() and TailPeak() give the largest absolute sample, and 0 for an empty clip, so an empty
// clip fails the lower bounds on loudness. Clips are compared by pointer: asking for one by index,
// by name or by its own getter must lead to the same object. Voices are counted by the audio
// system and not by the clip, so those tests build an Engine first and an AudioSystem on it.
float PeakOf(const eng::AudioClip& c) {
  float peak = 0;
  for (int64_t i = 0; i < c.samples(); ++i) peak = std::max(peak, std::fabs(c.Sample(i)));
  return peak;
}

// Largest sample among the last `seconds` of the clip.
float TailPeak(const eng::AudioClip& c, float seconds) {
  float peak = 0;
  // The tail is counted back from the end, and the maximum with 0 keeps the start valid for a clip
  // shorter than the tail. At 44100 samples a second, 0.002 s would be the last 88 samples.
  int64_t from = std::max<int64_t>(0, c.samples() - static_cast<int64_t>(seconds * c.sampleRate()));
  for (int64_t i = from; i < c.samples(); ++i) peak = std::max(peak, std::fabs(c.Sample(i)));
  return peak;
}

TEST(SoundContent, EveryWeaponFamilyHasItsOwnShortShotNamedByItsPoolTag) {
  std::set<std::string> names;
  for (int i = 0; i < Sounds::kShotCount; ++i) {
    SoundClip shot = Sounds::Shot(i);
    ASSERT_NE(shot, nullptr) << "family " << i;
    EXPECT_EQ(shot->name(), Sounds::ShotName(i));
    EXPECT_EQ(Sounds::Named(shot->name()), shot);
    names.insert(shot->name());
    EXPECT_LE(shot->length(), 1.0f) << shot->name() << ": shots repeat every second or two";
    EXPECT_GE(shot->maxVoices(), 1);
    EXPECT_LE(shot->maxVoices(), 3) << shot->name();
    float peak = PeakOf(*shot);
    EXPECT_GT(peak, 0.2f) << shot->name();
    EXPECT_LE(peak, 0.6f) << shot->name() << ": shots sit under the hits and pickups";
  }
  // A set drops duplicates, so a full count means that no two families share a name.
  EXPECT_EQ(names.size(), static_cast<size_t>(Sounds::kShotCount));
  // Fixed indices pin the order of the families; the loop above would pass in any order.
  EXPECT_EQ(Sounds::ShotName(0), "NearestBullet");
  EXPECT_EQ(Sounds::ShotName(1), "AroundPlayerBullet");
  EXPECT_EQ(Sounds::ShotName(4), "StaticDirectionBullet");
}

TEST(SoundContent, AFamilyOrANameThatDoesNotExistGivesNoClipAndAWarning) {
  // Made before the calls, so that their warnings are there for the checks at the end.
  eng::LogCapture log;
  EXPECT_EQ(Sounds::Shot(-1), nullptr);
  EXPECT_EQ(Sounds::Shot(Sounds::kShotCount), nullptr);
  EXPECT_EQ(Sounds::ShotName(Sounds::kShotCount), "");
  EXPECT_EQ(Sounds::Named("Trumpet"), nullptr);
  EXPECT_TRUE(log.Contains("no shot for skill family -1"));
  // The text holds the value of kShotCount, so a change in the number of families must be made
  // here too.
  EXPECT_TRUE(log.Contains("no shot for skill family 21"));
  EXPECT_TRUE(log.Contains("no clip named 'Trumpet'"));
}

struct NamedCase {
  const char* name;
  // A pointer to the getter, so the clip is fetched when the test runs and not while the cases are
  // being listed.
  SoundClip (*get)();
  // Both ends count: 1, 1 as for Heart demands exactly one voice, while 3, 4 as for Hit accepts
  // either.
  int minVoices, maxVoices;
  float maxSeconds;
};
inline void PrintTo(const NamedCase& c, std::ostream* os) {
  *os << c.name;
}

class NamedClips : public ::testing::TestWithParam<NamedCase> {};

TEST_P(NamedClips, AreAudibleLimitedAndEndWithoutAClick) {
  const NamedCase c = GetParam();
  SoundClip clip = c.get();
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->name(), c.name);
  EXPECT_EQ(Sounds::Named(c.name), clip);
  EXPECT_GE(clip->maxVoices(), c.minVoices);
  EXPECT_LE(clip->maxVoices(), c.maxVoices);
  EXPECT_LE(clip->length(), c.maxSeconds);
  float peak = PeakOf(*clip);
  EXPECT_GT(peak, 0.25f);
  EXPECT_LE(peak, 0.95f);
  EXPECT_LT(TailPeak(*clip, 0.002f), 0.02f) << "the last samples fade out";
}

// The last argument turns the clip's name into the test's name, so each name must be unique and
// free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    SoundContent, NamedClips,
    ::testing::Values(NamedCase{"Hit", Sounds::Hit, 3, 4, 0.2f}, NamedCase{"EnemyBurst", Sounds::EnemyBurst, 2, 4, 0.4f},
                      NamedCase{"Gem", Sounds::Gem, 2, 4, 0.2f}, NamedCase{"Heart", Sounds::Heart, 1, 1, 0.6f},
                      NamedCase{"Magnet", Sounds::Magnet, 1, 1, 0.6f}, NamedCase{"Bomb", Sounds::Bomb, 1, 1, 1.5f},
                      NamedCase{"Chest", Sounds::Chest, 1, 1, 1.0f}, NamedCase{"Coin", Sounds::Coin, 1, 3, 0.5f},
                      NamedCase{"LevelUp", Sounds::LevelUp, 1, 1, 1.2f},
                      NamedCase{"BossWarning", Sounds::BossWarning, 1, 1, 1.5f},
                      NamedCase{"BossStrike", Sounds::BossStrike, 1, 2, 0.8f},
                      NamedCase{"FlashBang", Sounds::FlashBang, 1, 1, 1.5f},
                      NamedCase{"ButtonTap", Sounds::ButtonTap, 1, 3, 0.1f}),
    [](const ::testing::TestParamInfo<NamedCase>& info) { return std::string(info.param.name); });

TEST(SoundContent, DozensOfHitsInOneFrameSoundAsTheNewestFew) {
  eng::Engine engine;
  eng::AudioSystem audio(engine);
  auto& source = engine.CreateObject("Sound").AddComponent<eng::AudioSource>();
  SoundClip hit = Sounds::Hit();
  for (int i = 0; i < 40; ++i) source.PlayOneShot(hit, 0);
  engine.Frame(1.0f / 60);
  EXPECT_EQ(audio.VoiceCount(*hit), hit->maxVoices());
  // Each shot past the limit takes the voice of an earlier one. With a limit of 4, forty shots
  // leave 4 voices playing and 36 stolen.
  EXPECT_EQ(audio.stats().stolen, 40 - hit->maxVoices());
  EXPECT_LT(audio.stats().playingVoices, audio.maxVoices()) << "room is left for the other sounds";
}

TEST(SoundContent, TheMusicIsOneSeamlessLoopThatNeverDropsOut) {
  SoundClip music = Sounds::Music();
  ASSERT_NE(music, nullptr);
  EXPECT_EQ(music->maxVoices(), 1);
  EXPECT_GE(music->length(), 30.0f);
  EXPECT_LE(music->length(), 60.0f);
  EXPECT_LE(PeakOf(*music), 0.81f);
  // The join: the last sample leads into the first as any two neighbours do.
  float largestStep = 0;
  for (int64_t i = 1; i < music->samples(); ++i)
    largestStep = std::max(largestStep, std::fabs(music->Sample(i) - music->Sample(i - 1)));
  EXPECT_LE(std::fabs(music->Sample(0) - music->Sample(music->samples() - 1)), largestStep);
  // Every second carries sound: no silent gap on repeat.
  const int rate = music->sampleRate();
  // Only whole seconds are measured, so that no read goes past the last sample. A loop of 48.5 s
  // would be checked for seconds 0 to 47.
  for (int64_t second = 0; second + 1 <= static_cast<int64_t>(music->length()); ++second) {
    double sum = 0;
    for (int64_t i = second * rate; i < (second + 1) * rate; ++i) sum += music->Sample(i) * music->Sample(i);
    // The root mean square weighs the whole second, so one stray peak cannot hide a gap: a single
    // sample of 0.8 among 44100 silent ones gives only about 0.004.
    EXPECT_GT(std::sqrt(sum / rate), 0.05) << "second " << second;
  }
}

TEST(SoundContent, TheTemplateBuildsAManagerWithALoopingSelfStartingMusicSourceAndAnEffectSource) {
  SoundContent content = BuildSoundContent();
  ASSERT_TRUE(content.musicManagerTemplate);
  EXPECT_EQ(content.flashBangSoundFX, Sounds::FlashBang());
  eng::Engine engine;
  // Must exist before the template is instantiated, because the music starts as the manager
  // appears and its voice is counted below without running a frame.
  eng::AudioSystem audio(engine);
  eng::GameObject& root = engine.Instantiate(content.musicManagerTemplate);
  auto* manager = root.GetComponent<MusicManager>();
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(MusicManager::Instance, manager);
  ASSERT_EQ(manager->Musics.size(), 1u);
  ASSERT_EQ(manager->Sounds.size(), 1u);
  EXPECT_TRUE(manager->Musics[0]->loop);
  EXPECT_EQ(manager->Musics[0]->clip, Sounds::Music());
  EXPECT_LT(manager->Musics[0]->volume, manager->Sounds[0]->volume) << "the music sits under the effects";
  EXPECT_EQ(audio.VoiceCount(*Sounds::Music()), 1) << "the music starts by itself";
  // One-shots bring their own clip, so the effect source holds none.
  EXPECT_EQ(manager->Sounds[0]->clip, nullptr);
}

}  // namespace
}  // namespace game
