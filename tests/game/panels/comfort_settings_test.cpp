// The comfort settings of the settings list: each switch stores its own
// key and is shown again from the save; the music and effects volumes
// scale their own group while the one sound switch still silences both;
// reduced flashing softens the blast's flash; the shake moves only the
// drawn picture.
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/audio/audio.h"
#include "engine/core/strings.h"
#include "engine/physics/physics.h"
#include "engine/platform/player_prefs.h"
#include "engine/render/camera.h"
#include "game/content/ChapterScene.h"
#include "game/player/MusicManager.h"
#include "game/player/ScreenShake.h"
#include "game/run/Settings.h"
#include "game/ui/HurtEdge.h"
#include "game/ui/UIManager.h"
#include "game/ui/VolumeBar.h"
#include "tests/game/panels/panel_support.h"

namespace game::panels_test {
namespace {

class ComfortSettingsTest : public PanelTest {
 protected:
  UIManager& ui() { return *UIManager::instance; }
  // The first child of a switch button is the mark that shows it is on, so the order of the
  // button's children matters here.
  static bool On(eng::GameObject* b) { return b->transform().GetChild(0).gameObject().activeSelf(); }
  void OpenSettings() {
    Tap("SettingBtn");
    ASSERT_TRUE(Shown("SettingList"));
  }
  // A tap at a share (0..1) of a volume bar's width, through the pointer.
  void TapBar(const char* name, float share) {
    const auto& rt = *At(std::string("SettingList/") + name).GetComponent<eng::RectTransform>();
    eng::UiSystem& uis = *eng::UiSystem::Get();
    const eng::Vec2 centre = uis.ScreenCenter(rt);
    // Pixels per canvas unit, from a known step on the screen.
    const eng::Canvas& canvas = *rt.canvas();
    const float units = canvas.ScreenToCanvas(centre + eng::Vec2{100, 0}, uis.screenSize()).x -
                        canvas.ScreenToCanvas(centre, uis.screenSize()).x;
    // The step above tells how many canvas units 100 pixels cover. If that is 50, a bar 200 units
    // wide measures 200 * 100 / 50 = 400 pixels, and a share of 0.3 lands 80 pixels left of the
    // centre.
    const float width = rt.CanvasRect().size().x * 100 / units;
    f.Tap({centre.x + (share - 0.5f) * width, centre.y});
  }
};

// Ties a button to the key it stores and to the getter the game reads, so that a switch wired to
// the wrong one of either is caught.
struct SwitchCase {
  const char* button;
  const char* key;
  bool byDefault;
  bool (*read)();
};

TEST_F(ComfortSettingsTest, EachComfortSwitchStartsAtItsDefaultStoresItsOwnKeyAndTellsTheGame) {
  const SwitchCase cases[] = {
      {"DamageNumbersBtn", Settings::kDamageNumbersKey, true, &Settings::damageNumbers},
      {"ScreenShakeBtn", Settings::kScreenShakeKey, true, &Settings::screenShake},
      {"ReducedFlashingBtn", Settings::kReducedFlashingKey, false, &Settings::reducedFlashing},
  };
  OpenSettings();
  for (const SwitchCase& c : cases) {
    SCOPED_TRACE(c.button);
    eng::GameObject& b = At(std::string("SettingList/") + c.button);
    EXPECT_EQ(On(&b), c.byDefault);
    EXPECT_EQ(c.read(), c.byDefault);
    Tap(std::string("SettingList/") + c.button);
    EXPECT_EQ(On(&b), !c.byDefault);
    EXPECT_EQ(c.read(), !c.byDefault);
    // The fallback of -1 tells a key that was never written from a stored 0.
    EXPECT_EQ(eng::PlayerPrefs::GetInt(c.key, -1), c.byDefault ? 0 : 1);
    EXPECT_EQ(eng::PlayerPrefs::GetInt("MusicOn", 1), 1) << "the old keys keep their meaning";
    EXPECT_EQ(eng::PlayerPrefs::GetInt("VibrateOn", 1), 1);
    Tap(std::string("SettingList/") + c.button);
    // Going back to the default writes the value out and does not remove the key.
    EXPECT_EQ(eng::PlayerPrefs::GetInt(c.key, -1), c.byDefault ? 1 : 0);
  }
}

TEST_F(ComfortSettingsTest, TheVolumeBarsScaleTheirOwnGroupAndTheSoundSwitchStillSilencesBoth) {
  MusicManager& music = *MusicManager::Instance;
  ASSERT_FALSE(music.Musics.empty());
  ASSERT_FALSE(music.Sounds.empty());
  // Both bars are still at their defaults, so these are the full levels against which the later
  // shares are measured. A level of 0 would make the comparisons meaningless, hence the check
  // below.
  const float musicLevel = music.Musics[0]->volume, soundLevel = music.Sounds[0]->volume;
  ASSERT_GT(musicLevel, 0);
  OpenSettings();
  TapBar("MusicVolume", 0.3f);
  TapBar("EffectsVolume", 0.7f);
  EXPECT_EQ(eng::PlayerPrefs::GetInt(Settings::kMusicVolumeKey, -1), 30);
  EXPECT_EQ(eng::PlayerPrefs::GetInt(Settings::kEffectsVolumeKey, -1), 70);
  EXPECT_NEAR(music.Musics[0]->volume, musicLevel * 0.3f, 1e-4f);
  EXPECT_NEAR(music.Sounds[0]->volume, soundLevel * 0.7f, 1e-4f);
  EXPECT_EQ(Get<eng::Text>("SettingList/MusicVolumePercent").text, "30%");

  // The one switch off: both groups silent, the volumes kept for later.
  Tap("SettingList/SoundBtn");
  EXPECT_TRUE(music.Musics[0]->mute);
  EXPECT_TRUE(music.Sounds[0]->mute);
  EXPECT_EQ(eng::PlayerPrefs::GetInt("MusicOn", 1), 0);
  EXPECT_EQ(eng::PlayerPrefs::GetInt("SoundOn", 1), 0);
  // 0.98 falls to the nearest step, which is 100. The new volume is stored while muted and is
  // heard only once the switch is turned on again.
  TapBar("MusicVolume", 0.98f);
  EXPECT_TRUE(music.Musics[0]->mute) << "a volume never unmutes";
  Tap("SettingList/SoundBtn");
  EXPECT_FALSE(music.Musics[0]->mute);
  EXPECT_FALSE(music.Sounds[0]->mute);
  EXPECT_NEAR(music.Musics[0]->volume, musicLevel, 1e-4f);
  // The effects come back at the 70 percent set before the switch was turned off, so muting and
  // volume are kept apart.
  EXPECT_NEAR(music.Sounds[0]->volume, soundLevel * 0.7f, 1e-4f);

  // At 0 the group is silent though unmuted; the other plays on.
  TapBar("EffectsVolume", 0.02f);
  EXPECT_EQ(music.Sounds[0]->volume, 0);
  EXPECT_NEAR(music.Musics[0]->volume, musicLevel, 1e-4f);
}

TEST(VolumeBarSteps, APlaceOnTheBarGivesTheNearestStepOfTen) {
  const struct {
    float x;
    int percent;
  } cases[] = {{-10, 0}, {0, 0}, {4, 0}, {6, 10}, {50, 50}, {74, 70}, {96, 100}, {100, 100}, {130, 100}};
  // Places outside the bar are held to its ends, so -10 gives 0 and 130 gives 100. In between the
  // nearest ten wins: 4 goes down to 0, 6 up to 10 and 74 down to 70.
  for (const auto& c : cases) EXPECT_EQ(VolumeBar::PercentAt(c.x, 0, 100), c.percent) << c.x;
  // Both ends at 10 would mean dividing by a width of zero, so this case needs an answer of its
  // own.
  EXPECT_EQ(VolumeBar::PercentAt(5, 10, 10), 0) << "a bar of no width";
}

TEST_F(ComfortSettingsTest, ReducedFlashingSoftensTheBlastsFlashAndTheHurtEdge) {
  StartRun();
  eng::GameObject& flash = *gm().flashBang;
  auto& image = *flash.GetComponent<eng::Image>();
  gm().Boom();
  // Read before any frame runs, while the flash is still at its strongest.
  const float full = image.color.w;
  f.Frames(60);
  ASSERT_FALSE(flash.activeSelf()) << "the flash fades away by itself";
  ASSERT_NE(HurtEdge::instance, nullptr);
  HurtEdge::Show();
  const float edge = HurtEdge::instance->shownAlpha();
  // Lets the edge fade as well, so that the softer one below is not measured on top of what is
  // left of this one.
  f.Frames(60);

  Settings::SetReducedFlashing(true);
  gm().Boom();
  EXPECT_LE(image.color.w, 0.25f);
  EXPECT_LT(image.color.w, full * 0.5f);
  HurtEdge::Show();
  EXPECT_GT(HurtEdge::instance->shownAlpha(), 0) << "still told, only softer";
  EXPECT_LT(HurtEdge::instance->shownAlpha(), edge * 0.5f);
  // The setting is static and would carry over into later tests of the same process.
  Settings::SetReducedFlashing(false);
}

TEST_F(ComfortSettingsTest, TheShakeMovesOnlyTheDrawnPictureAndNotWhenTurnedOff) {
  StartRun();
  eng::Camera& camera = *eng::Camera::main();
  ASSERT_NE(ScreenShake::instance, nullptr);
  f.Frames(2);
  const eng::Vec3 pose = camera.transform().position();
  // The player's place on the screen stands for all that the game works out from the camera. It
  // must not shift with the shake, or aiming and taps would shake too.
  const eng::Vec3 onScreen = camera.WorldToScreenPoint(player().transform().position());
  ScreenShake::Kick(ScreenShake::kBossLanding);
  f.engine.Frame(1.0f / 60);
  EXPECT_GT(glm::length(camera.drawOffset), 0.001f);
  EXPECT_EQ(camera.transform().position(), pose) << "the camera's pose stays";
  EXPECT_EQ(camera.WorldToScreenPoint(player().transform().position()), onScreen) << "what the game reads stays";
  // The offset enters only the matrix used for drawing; the plain view matrix stays free of it.
  EXPECT_NE(camera.drawViewMatrix(), camera.viewMatrix());
  f.Frames(60);
  EXPECT_EQ(camera.drawOffset, eng::Vec3(0, 0, 0)) << "it settles";

  Settings::SetScreenShake(false);
  // The kick comes after the switch is turned off, so the setting has to be looked at when a shake
  // is asked for or applied, not just at the start.
  ScreenShake::Kick(1);
  f.Frames(2);
  EXPECT_EQ(camera.drawOffset, eng::Vec3(0, 0, 0));
  Settings::SetScreenShake(true);
}

TEST(ComfortSettingsRestart, TheSettingsComeBackFromTheSaveAfterARestart) {
  // The process id in the name keeps test runs that happen side by side out of each other's save.
  auto dir = std::filesystem::temp_directory_path() / eng::Cat("hf_comfort_", ::getpid());
  std::filesystem::remove_all(dir);
  float musicLevel = 0, soundLevel = 0;
  {
    // The program lives as long as this block. Its end stands for quitting, and the block further
    // down opens the same directory as the next start.
    ProgramOnDisk program(dir);
    UIManager& ui = *UIManager::instance;
    musicLevel = MusicManager::Instance->Musics[0]->volume;
    soundLevel = MusicManager::Instance->Sounds[0]->volume;
    // The clicks toggle, so from their defaults damage numbers go off and reduced flashing goes
    // on.
    ui.DamageNumbersClick();
    ui.ReducedFlashingClick();
    ui.MusicVolumeChanged(40);
    ui.EffectsVolumeChanged(90);
  }
  {
    // Other values in the statics (written to a store of their own) must
    // not be what the next start shows.
    eng::Engine other;
    eng::Preferences scratch;
    scratch.OpenInMemory();
    // Sends the two writes below to the scratch store, so the save on disk keeps what the first
    // start wrote.
    eng::PreferencesAutosave keep(other, scratch);
    Settings::SetDamageNumbers(true);
    Settings::SetReducedFlashing(false);
  }
  {
    ProgramOnDisk program(dir);
    UIManager& ui = *UIManager::instance;
    EXPECT_FALSE(Settings::damageNumbers());
    EXPECT_TRUE(Settings::reducedFlashing());
    // Never touched in the first start, so it has to come back at its default.
    EXPECT_TRUE(Settings::screenShake());
    EXPECT_FALSE(ui.damageNumbersBtn->transform().GetChild(0).gameObject().activeSelf());
    EXPECT_TRUE(ui.reducedFlashingBtn->transform().GetChild(0).gameObject().activeSelf());
    EXPECT_EQ(ui.musicVolumeBar->percent(), 40);
    EXPECT_EQ(ui.effectsVolumeBar->percent(), 90);
    MusicManager& music = *MusicManager::Instance;
    EXPECT_NEAR(music.Musics[0]->volume, musicLevel * 0.4f, 1e-4f) << "the saved volume reaches the sources";
    EXPECT_NEAR(music.Sounds[0]->volume, soundLevel * 0.9f, 1e-4f);
    // Toggles both back to their defaults, because the statics outlive the program and later tests
    // start from them.
    ui.DamageNumbersClick();
    ui.ReducedFlashingClick();
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace game::panels_test
