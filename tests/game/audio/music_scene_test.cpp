// The music manager in the chapter scenes: made from the run controller's
// template on the first chapter, kept across scene loads, switched by the
// settings, held by the panels and heard in the blast.
#include <gtest/gtest.h>

#include "engine/audio/audio.h"
#include "engine/platform/player_prefs.h"
#include "game/content/SoundContent.h"
#include "game/player/MusicManager.h"
#include "game/run/GameManager.h"
#include "game/ui/PanelController.h"
#include "game/ui/UIManager.h"
#include "tests/support/scene_fixture.h"

namespace game {
namespace {

using testing_support::SceneFixture;

// Runs each test in a freshly built chapter scene and looks at the music manager through its
// static Instance. gm() and music() read the static pointers anew at every call, so they follow a
// controller that a scene load has replaced. They do so without a null check, so a test must have
// a loaded scene before using them. Managers() counts the components in the whole engine, which
// shows a second manager that Instance alone would hide.
class MusicSceneTest : public ::testing::Test {
 protected:
  GameManager& gm() { return *GameManager::instance; }
  MusicManager& music() { return *MusicManager::Instance; }
  int Managers() {
    int n = 0;
    f.engine.ForEachComponent<MusicManager>([&](MusicManager&) { ++n; });
    return n;
  }

  SceneFixture f;
};

TEST_F(MusicSceneTest, TheFirstChapterSceneMakesTheManagerFromTheRunControllersTemplate) {
  ASSERT_NE(MusicManager::Instance, nullptr);
  EXPECT_EQ(Managers(), 1);
  EXPECT_EQ(music().gameObject().name(), "MusicManager");
  ASSERT_EQ(music().Musics.size(), 1u);
  eng::AudioSource& track = *music().Musics[0];
  EXPECT_EQ(track.clip, Sounds::Music());
  EXPECT_TRUE(track.loop);
  EXPECT_TRUE(track.isPlaying()) << "the music starts by itself";
  ASSERT_FALSE(music().Sounds.empty());
  EXPECT_FALSE(music().Sounds[0]->isPlaying()) << "the effect source waits for one-shots";
  EXPECT_EQ(gm().flashBangSoundFX, Sounds::FlashBang());
}

TEST_F(MusicSceneTest, TheManagerAndItsMusicGoOnThroughTheLoadOfTheNextChapter) {
  MusicManager* first = MusicManager::Instance;
  // Taken as a plain number before the load, because the old controller must not be read once the
  // scene has changed.
  const int firstScene = GameManager::instance->gameObject().sceneId();
  // Sixty frames carry the play about a second into the loop, so a restart during the load would
  // show as a position one second too low.
  f.Frames(60);
  const float before = first->Musics[0]->time();
  ASSERT_GT(before, 0.5f);
  f.engine.LoadScene(2);
  f.Frames(60);
  ASSERT_NE(GameManager::instance, nullptr);
  // (By scene, not by address: the new controller may be built where the old one was.)
  EXPECT_NE(GameManager::instance->gameObject().sceneId(), firstScene) << "a new scene with its own controller";
  EXPECT_EQ(GameManager::instance->curChapter, 2);
  EXPECT_EQ(MusicManager::Instance, first);
  EXPECT_EQ(Managers(), 1);
  ASSERT_TRUE(first->Musics[0]->isPlaying());
  // Still the same play of the loop, a second further on: not restarted.
  EXPECT_NEAR(first->Musics[0]->time(), before + 1.0f, 0.1f);
}

TEST_F(MusicSceneTest, TheSettingsSoundSwitchTurnsTheMusicAndTheEffectsOffAndOnTogether) {
  ASSERT_NE(UIManager::instance, nullptr);
  UIManager::instance->SoundClick();
  // The default of 1 makes a key that was never written read as on, so the 0 proves that the click
  // stored the switch.
  EXPECT_EQ(eng::PlayerPrefs::GetInt("MusicOn", 1), 0);
  EXPECT_EQ(eng::PlayerPrefs::GetInt("SoundOn", 1), 0);
  for (eng::AudioSource* s : music().Musics) EXPECT_TRUE(s->mute);
  for (eng::AudioSource* s : music().Sounds) EXPECT_TRUE(s->mute);
  UIManager::instance->SoundClick();
  for (eng::AudioSource* s : music().Musics) EXPECT_FALSE(s->mute);
  for (eng::AudioSource* s : music().Sounds) EXPECT_FALSE(s->mute);
}

TEST_F(MusicSceneTest, TheBlastPlaysItsFlashOnTheEffectSource) {
  const eng::AudioClip& flash = *Sounds::FlashBang();
  // No flash may be sounding yet, so that the one voice counted below comes from this blast. No
  // frame runs in between: Boom() itself must start it.
  ASSERT_EQ(f.audio.VoiceCount(flash), 0);
  gm().Boom();
  EXPECT_EQ(f.audio.VoiceCount(flash), 1);
  EXPECT_TRUE(music().Sounds[0]->isPlaying());
}

TEST_F(MusicSceneTest, TheFirstChoiceHoldsTheEffectsAndTheResumeTouchLetsThemGo) {
  f.TapWidget(*gm().startBtn);
  // The state changes only after some frames, so the wait allows up to 600 of them, about ten
  // seconds.
  ASSERT_TRUE(f.RunUntil([&] { return gm().gameState == GameState::Start; }, 600));
  EXPECT_TRUE(music().soundPaused);
  // The manager's flag and the source's own state are checked apart, since the flag could be set
  // while the source still sounds.
  EXPECT_TRUE(music().Sounds[0]->isPaused());
  EXPECT_TRUE(music().Musics[0]->isPlaying()) << "the music plays under the panel";
  PanelController::instance->Close();
  f.Tap({540, 1100});
  EXPECT_FALSE(music().soundPaused);
  EXPECT_FALSE(music().Sounds[0]->isPaused());
}

}  // namespace
}  // namespace game
