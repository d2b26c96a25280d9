// The menu: the settings switches and what they store, the watched-ad
// rewards, the offer panel, the slides when the run starts, the labels.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/physics/physics.h"
#include "engine/platform/player_prefs.h"
#include "game/content/ChapterScene.h"
#include "game/player/MusicManager.h"
#include "game/player/Vibration.h"
#include "game/ui/AdOfferPanel.h"
#include "game/ui/UIManager.h"
#include "tests/game/panels/panel_support.h"

#include "engine/render/font.h"

namespace game::panels_test {
namespace {

// Drives the menu by taps and checks the result on the widgets, in the stored preferences and in
// the player's coins and tickets. Fixture tests begin on the menu scene that PanelTest builds,
// with the network reachable and one rewarded video loaded. The switches sit in a list that starts
// closed, so OpenSettings comes before a tap on one of them. Three tests do without the fixture:
// the restart test runs two whole programs over one directory, the chapter test builds a scene per
// chapter, and the save notice test breaks its own store.
class MenuTest : public PanelTest {
 protected:
  UIManager& ui() { return *UIManager::instance; }
  // Child 0 is the picture for on and child 1 the one for off. Both are checked, so a switch that
  // shows both or neither counts as neither On nor Off.
  static bool On(eng::GameObject* switchButton) {
    return switchButton->transform().GetChild(0).gameObject().activeSelf() &&
           !switchButton->transform().GetChild(1).gameObject().activeSelf();
  }
  static bool Off(eng::GameObject* switchButton) {
    return !switchButton->transform().GetChild(0).gameObject().activeSelf() &&
           switchButton->transform().GetChild(1).gameObject().activeSelf();
  }
  // The button toggles, so call this only while the list is closed; a second call would close the
  // list and fail the assertion.
  void OpenSettings() {
    Tap("SettingBtn");
    ASSERT_TRUE(Shown("SettingList"));
  }
};

TEST_F(MenuTest, AFirstStartWithNothingStoredShowsSoundAndVibrationOn) {
  EXPECT_TRUE(On(ui().soundBtn));
  EXPECT_TRUE(On(ui().vibrateBtn));
  EXPECT_TRUE(Vibration::canVibrate);
  EXPECT_FALSE(Shown("SettingList"));
}

TEST_F(MenuTest, TheSettingsButtonOpensAndClosesTheList) {
  OpenSettings();
  Tap("SettingBtn");
  EXPECT_FALSE(Shown("SettingList"));
}

TEST_F(MenuTest, TheVibrationSwitchStoresItselfAndTellsTheVibration) {
  OpenSettings();
  Tap("SettingList/VibrateBtn");
  EXPECT_TRUE(Off(ui().vibrateBtn));
  // The fallback is the opposite of the expected value: were nothing stored, GetInt would return 1
  // here and the check would fail. The later read turns this round with a fallback of 0.
  EXPECT_EQ(eng::PlayerPrefs::GetInt("VibrateOn", 1), 0);
  EXPECT_FALSE(Vibration::canVibrate);
  Tap("SettingList/VibrateBtn");
  EXPECT_TRUE(On(ui().vibrateBtn));
  EXPECT_EQ(eng::PlayerPrefs::GetInt("VibrateOn", 0), 1);
  EXPECT_TRUE(Vibration::canVibrate);
}

TEST(MenuRestart, TheSoundSwitchTurnedOffStoresZeroUnderBothKeysAndStaysOffAfterARestart) {
  // The process id keeps test processes that run side by side out of each other's save directory.
  auto dir = std::filesystem::temp_directory_path() / eng::Cat("hf_panels_sound_", ::getpid());
  std::filesystem::remove_all(dir);
  {
    // The block ends the first program before the second opens the same directory. ProgramOnDisk
    // declares its autosave last, so it is destroyed first, while the preferences and the engine
    // still exist.
    ProgramOnDisk program(dir);
    UIManager& ui = *UIManager::instance;
    // ProgramOnDisk has no tap helper, so the handler and the button's Click are called directly.
    ui.settingBtnClick();
    eng::Button* sound = ui.soundBtn->GetComponent<eng::Button>();
    ASSERT_NE(sound, nullptr);
    sound->Click();
    EXPECT_EQ(program.prefs.GetInt("MusicOn", 1), 0);
    EXPECT_EQ(program.prefs.GetInt("SoundOn", 1), 0);
    EXPECT_FALSE(ui.soundBtn->transform().GetChild(0).gameObject().activeSelf());
  }  // the program ends: the store is saved
  {
    ProgramOnDisk program(dir);
    // Read before any click in this program, so the zeros can only come from what the first one
    // saved.
    EXPECT_EQ(program.prefs.GetInt("MusicOn", 1), 0);
    EXPECT_EQ(program.prefs.GetInt("SoundOn", 1), 0);
    UIManager& ui = *UIManager::instance;
    EXPECT_FALSE(ui.soundBtn->transform().GetChild(0).gameObject().activeSelf());
    EXPECT_TRUE(ui.soundBtn->transform().GetChild(1).gameObject().activeSelf()) << "the switch shows off";
    ui.settingBtnClick();
    // One click must bring both keys back to 1, which shows that the switch really starts from off
    // and does not merely look that way.
    ui.soundBtn->GetComponent<eng::Button>()->Click();
    EXPECT_EQ(program.prefs.GetInt("MusicOn", 0), 1);
    EXPECT_EQ(program.prefs.GetInt("SoundOn", 0), 1);
  }
  std::filesystem::remove_all(dir);
}

TEST_F(MenuTest, TheSoundSwitchMutesTheMusicAndTheEffectsTogetherAtOnce) {
  ASSERT_NE(MusicManager::Instance, nullptr) << "the chapter scene makes the music manager";
  MusicManager& music = *MusicManager::Instance;
  // Without these two assertions the loops below would pass on empty lists.
  ASSERT_FALSE(music.Musics.empty());
  ASSERT_FALSE(music.Sounds.empty());
  OpenSettings();
  Tap("SettingList/SoundBtn");
  for (eng::AudioSource* s : music.Musics) EXPECT_TRUE(s->mute);
  for (eng::AudioSource* s : music.Sounds) EXPECT_TRUE(s->mute);
  Tap("SettingList/SoundBtn");
  for (eng::AudioSource* s : music.Musics) EXPECT_FALSE(s->mute);
  for (eng::AudioSource* s : music.Sounds) EXPECT_FALSE(s->mute);
}

TEST_F(MenuTest, TheMenuAdGrantsTwentyCoinsBeforeTheCoinRateAndOneTicket) {
  // The ad's 20 coins are multiplied by the rate: 20 * 1.5 = 30. Tickets are not, so exactly one
  // is added.
  player().coinRate = 1.5f;
  int coins = player().coin, tickets = player().ticket;
  Tap("OfferBtn/FreeRewardBtn");
  EXPECT_EQ(ads().lastPlacement, "GetTicketAndCoin");
  WatchAd();
  EXPECT_EQ(player().coin, coins + 30);
  EXPECT_EQ(player().ticket, tickets + 1);
  // A grant has to reach the player's field, the store and the label, so all three are compared.
  EXPECT_EQ(eng::PlayerPrefs::GetInt("Coin"), coins + 30);
  EXPECT_EQ(Get<eng::Text>("TopBar/CoinLabel/Amount").text, eng::Cat(coins + 30));
  EXPECT_EQ(Get<eng::Text>("TopBar/TicketLabel/Amount").text, eng::Cat(tickets + 1));
}

TEST_F(MenuTest, AMenuAdThatIsSkippedOrCannotBeShownGrantsNothing) {
  // Taken once before the three failures and compared after the last, so a grant from any of them
  // would show.
  int coins = player().coin, tickets = player().ticket;
  Tap("OfferBtn/FreeRewardBtn");
  SkipAd();
  NoFill();
  Tap("OfferBtn/FreeRewardBtn");
  EXPECT_FALSE(ui().loadingNoInternetImg->activeSelf()) << "the wait overlay goes with the failure";
  // Reachability is static state that outlives the scene; the destructor of PanelTest turns it
  // back on for later tests.
  eng::Platform::SetReachable(false);
  // Counted after the earlier taps, which may have made requests of their own, so only the next
  // tap can change it.
  int requests = ads().requests;
  Tap("OfferBtn/FreeRewardBtn");
  EXPECT_EQ(ads().requests, requests) << "no network: no request";
  EXPECT_TRUE(ui().noInternetText->activeSelf());
  EXPECT_EQ(player().coin, coins);
  EXPECT_EQ(player().ticket, tickets);
}

TEST_F(MenuTest, TheNoInternetMessageHidesItselfAfterTwoSecondsOfRealTime) {
  // With game time stopped, only a timer on real time can hide the message.
  eng::Time::SetTimeScale(0);
  ui().ShowNoInternet();
  f.Frames(100);
  EXPECT_TRUE(ui().noInternetText->activeSelf());
  ui().ShowNoInternet();  // a second message gets its own full time
  f.Frames(100);
  EXPECT_TRUE(ui().noInternetText->activeSelf());
  // At 60 frames a second the second message has been up for 100 frames, about 1.7 seconds, and
  // these 30 take it to about 2.2. Had the first message's timer still counted, it would have been
  // gone after 120 of the 200 frames.
  f.Frames(30);
  EXPECT_FALSE(ui().noInternetText->activeSelf());
}

TEST_F(MenuTest, TheOfferWithACoinUnitOfFiveShowsAndGrantsSixtyCoinsAndATicket) {
  player().coinPerChapter = 5;
  // A rate of 1 leaves the amount unscaled, so the panel's field, its label and the coins granted
  // must all agree on 60.
  player().coinRate = 1;
  int coins = player().coin, tickets = player().ticket;
  Tap("OfferBtn");
  ASSERT_TRUE(Shown("AdOfferPanel"));
  auto& offer = Get<AdOfferPanel>("AdOfferPanel");
  EXPECT_EQ(offer.coinWatchAds, 60);
  EXPECT_EQ(offer.coinText->text, "60");
  EXPECT_FLOAT_EQ(eng::Time::timeScale(), 1) << "the offer does not freeze the game";
  Tap("AdOfferPanel/Card/WatchButton");
  WatchAd();
  EXPECT_EQ(player().coin, coins + 60);
  EXPECT_EQ(player().ticket, tickets + 1);
}

TEST_F(MenuTest, TheOffersCloseButtonShrinksThePanelAwayAndPutsItsScaleBack) {
  Tap("OfferBtn");
  Tap("AdOfferPanel/Card/CloseButton");
  EXPECT_TRUE(Shown("AdOfferPanel")) << "it shrinks first";
  f.Frames(40);
  EXPECT_FALSE(Shown("AdOfferPanel"));
  // The shrink works on the panel's own scale; if that were left small, the next opening would
  // show a shrunken panel.
  EXPECT_FLOAT_EQ(At("AdOfferPanel").transform().localScale().x, 1);
}

TEST_F(MenuTest, TheMenuSlidesAwayWhenTheRunStartsAndComesBackOnARestart) {
  auto& offer = Get<eng::RectTransform>("OfferBtn");
  // A copy, because the slide moves anchoredPosition while the reference above keeps following it.
  eng::Vec2 home = offer.anchoredPosition;
  // The list is left open on purpose, so the start of the run has to close it as well.
  OpenSettings();
  StartRun();
  f.Frames(60);
  EXPECT_FALSE(Shown("OfferBtn"));
  EXPECT_FALSE(Shown("SettingBtn"));
  EXPECT_FALSE(Shown("SettingList"));
  EXPECT_EQ(offer.anchoredPosition, home) << "put back for the next run";
  // Setting the state directly skips the death and the revive offer, which are not the subject
  // here.
  gm()._setGameState(GameState::Lose);
  gm().Restart();
  EXPECT_TRUE(Shown("OfferBtn"));
  EXPECT_TRUE(Shown("SettingBtn"));
  EXPECT_EQ(ui().levelText->text, "Level 1");
}

TEST_F(MenuTest, TheSlideRunsOnRealTimeWhileTheGameIsFrozen) {
  eng::Time::SetTimeScale(0);
  auto& offer = Get<eng::RectTransform>("OfferBtn");
  eng::Vec2 home = offer.anchoredPosition;
  ui().HideLeftBtn();
  // At 60 frames a second, duration * 30 frames is half the slide, so the button must be under way
  // and still visible.
  f.Frames(static_cast<int>(ui().duration * 30));
  EXPECT_TRUE(Shown("OfferBtn"));
  EXPECT_NE(offer.anchoredPosition, home) << "moving while frozen";
  // Together with the first half this makes one and a half durations, past the end of the slide.
  f.Frames(static_cast<int>(ui().duration * 60));
  EXPECT_FALSE(Shown("OfferBtn"));
  EXPECT_EQ(offer.anchoredPosition, home);
}

TEST_F(MenuTest, SpendingATicketMarksEveryTicketLabelAndAGainDoesNot) {
  // The gain comes first: it shows that adding tickets sets no marker, and it leaves tickets to
  // spend.
  player().GainTicket(2);
  EXPECT_FALSE(Shown("TopBar/TicketLabel/TicketMinus"));
  player().GainTicket(-1);
  EXPECT_TRUE(Shown("TopBar/TicketLabel/TicketMinus"));
  // Shown would be false for anything inside a closed panel, so the marker's own flag is read
  // instead.
  EXPECT_FALSE(At("RevivePanel/Card/Tickets/TicketMinus").activeSelf()) << "a closed panel's label shows no marker";
  EXPECT_EQ(Get<eng::Text>("RevivePanel/Card/Tickets/Amount").text, eng::Cat(player().ticket));
  f.Frames(70);
  EXPECT_FALSE(Shown("TopBar/TicketLabel/TicketMinus")) << "the marker hides itself";
}

TEST_F(MenuTest, ATapOffTheOpenSettingsListClosesItAndATapOnTheListItselfDoesNot) {
  OpenSettings();
  Tap("SettingList/SoundBtnLabel");
  EXPECT_TRUE(Shown("SettingList")) << "a tap on the list's own row";
  f.Tap({150, 1500});  // left of the list, above the offer
  EXPECT_FALSE(Shown("SettingList"));
}

TEST_F(MenuTest, TheSpeakerShowsWhetherSoundIsOn) {
  OpenSettings();
  auto& speaker = Get<eng::Image>("SettingList/SoundBtnIcon");
  // Copied as a string, since a reference would change along with the speaker and compare the
  // sprite with itself.
  const std::string on = speaker.sprite;
  Tap("SettingList/SoundBtn");
  EXPECT_NE(speaker.sprite, on) << "sound off shows another speaker";
  Tap("SettingList/SoundBtn");
  EXPECT_EQ(speaker.sprite, on);
}

// The settings' rows: icon, name and switch side by side, none over another.
TEST_F(MenuTest, TheSettingsRowsKeepTheirIconsNamesAndSwitchesApart) {
  // Each entry is the name of the switch itself; its icon and label are siblings with "Icon" and
  // "Label" appended.
  for (const char* row :
       {"SoundBtn", "VibrateBtn", "FloatStickBtn", "DamageNumbersBtn", "ScreenShakeBtn", "ReducedFlashingBtn"}) {
    SCOPED_TRACE(row);
    const std::string base = std::string("SettingList/") + row;
    const eng::Rect icon = Get<eng::RectTransform>(base + "Icon").CanvasRect();
    const eng::Rect label = Get<eng::RectTransform>(base + "Label").CanvasRect();
    const eng::Rect toggle = Get<eng::RectTransform>(base).CanvasRect();
    const eng::Rect list = Get<eng::RectTransform>("SettingList").CanvasRect();
    const eng::Text& name = Get<eng::Text>(base + "Label");
    // The name is drawn from the label's left edge; its width in the font.
    const float nameWidth =
        eng::Font::Get().LineWidth(name.text, name.fontSize, name.bold ? eng::FontFace::Bold : eng::FontFace::Regular);
    // At least 8 units must stay free: an icon ending at 100 needs its label to start at 108 or
    // later, and a name 150 wide from there needs the switch at 266 or later.
    EXPECT_LE(icon.max.x + 8, label.min.x) << "icon against its name";
    EXPECT_LE(label.min.x + nameWidth + 8, toggle.min.x) << "name against the switch";
    EXPECT_LE(toggle.max.x, list.max.x) << "the switch inside the list";
    EXPECT_GE(icon.min.x, list.min.x) << "the icon inside the list";
  }
}

TEST(MenuChapter, TheMenuAndThePlayScreenNameTheChapter) {
  for (int chapter : {1, 3, 11}) {
    SCOPED_TRACE(chapter);
    // Built anew in each pass and destroyed at its end, so two chapter scenes never exist
    // together.
    testing_support::SceneFixture f(chapter);
    eng::Transform* label = f.scene.canvas->transform().Find("PlayPanel")->Find("ChapterText");
    ASSERT_NE(label, nullptr);
    // No run is started, so the label must be visible on the menu already.
    EXPECT_TRUE(label->gameObject().activeInHierarchy());
    EXPECT_EQ(label->gameObject().GetComponent<eng::Text>()->text, "Chapter " + std::to_string(chapter));
  }
}

TEST(SaveNotice, ASaveFolderThatCannotBeUsedIsToldOnceOnScreen) {
  // The flag is static and outlives scenes. It is cleared here so an earlier notice cannot silence
  // this test, and again at the end for the tests that follow.
  UIManager::saveNoticeShown = false;
  {
    testing_support::SceneFixture f;
    eng::GameObject& notice = *UIManager::instance->saveNotice;
    f.Frames(3);
    EXPECT_FALSE(notice.activeSelf()) << "a store that works says nothing";
    // A folder below a plain file can never be made.
    const std::string folder = ::testing::TempDir() + "/save_notice_file";
    // The temporary stream closes at the end of the statement, so the file is on disk before Open
    // tries to use a folder beneath it.
    std::ofstream(folder) << "x";
    f.prefs.Open(folder + "/save");
    f.Frames(2);
    ASSERT_TRUE(notice.activeSelf());
    EXPECT_NE(UIManager::instance->saveNoticeDetail->text.find(folder), std::string::npos);
    f.Frames(60 * 7);
    EXPECT_FALSE(notice.activeSelf()) << "it goes by itself";
  }
  testing_support::SceneFixture next;
  // The plain file is still there, so this store fails like the first; only the flag left set by
  // the first scene keeps the notice away.
  next.prefs.Open(::testing::TempDir() + "/save_notice_file/save");
  next.Frames(3);
  EXPECT_FALSE(UIManager::instance->saveNotice->activeSelf()) << "told once, not at every scene";
  UIManager::saveNoticeShown = false;
}

}  // namespace
}  // namespace game::panels_test
