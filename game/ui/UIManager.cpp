/*
 * Drives the menu, settings and currency labels of a scene, and runs the shared path for rewarded
 * ads. Start copies saved values onto the switches; each later click flips the pictures and saves
 * what they now show, so the pictures carry the state between clicks. Update polls for taps off
 * the settings list, the pad's Start and a save problem. Animations and timed messages run on real
 * time, so they also work while the game is frozen.
 */
#include "game/ui/UIManager.h"

#include "engine/core/log.h"
#include "engine/platform/platform.h"
#include "engine/platform/player_prefs.h"
#include "game/player/MusicManager.h"
#include "game/player/Player.h"
#include "game/player/Vibration.h"
#include "game/run/DataManager.h"
#include "game/run/GameManager.h"
#include "game/run/Settings.h"
#include "game/services/MediatedAdsClient.h"
#include "game/ui/CoinRender.h"
#include "game/ui/TicketRender.h"
#include "game/ui/UpgradePanel.h"
#include "game/ui/VolumeBar.h"

namespace game {

namespace {
void SetActive(eng::GameObject* g, bool active) {
  if (g) g->SetActive(active);
}
// Gives null for a missing object or too few children, so a switch without its second picture is
// simply left alone by the callers.
eng::GameObject* Child(eng::GameObject* g, int index) {
  if (!g || g->transform().childCount() <= index) return nullptr;
  return &g->transform().GetChild(index).gameObject();
}
}  // namespace

// --- scene start -------------------------------------------------------------------

void UIManager::Awake() {
  instance = this;
}

void UIManager::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void UIManager::Start() {
  SetCoinText(DataManager::LoadCoin());
  // Passing true keeps the first display of the balance from flashing the spend marker.
  SetTicketText(DataManager::LoadTicket(), true);
  ShowSwitch(soundBtn, eng::PlayerPrefs::GetInt("MusicOn", 1) != 0);
  ShowSoundIcon(eng::PlayerPrefs::GetInt("MusicOn", 1) != 0);
  bool vibrate = eng::PlayerPrefs::GetInt("VibrateOn", 1) != 0;
  ShowSwitch(vibrateBtn, vibrate);
  Vibration::canVibrate = vibrate;
  // Unlike the sound and vibration switches, which default to on, this one is off until the player
  // turns it on.
  const bool floating = eng::PlayerPrefs::GetInt(kFloatingStickKey, 0) == 1;
  ShowSwitch(floatStickBtn, floating);
  if (floatStickArea) floatStickArea->SetActive(floating);
  // Must come before the Settings values are read below, or the switches and bars would not show
  // what was saved.
  Settings::Load();
  ShowSwitch(damageNumbersBtn, Settings::damageNumbers());
  ShowSwitch(screenShakeBtn, Settings::screenShake());
  ShowSwitch(reducedFlashingBtn, Settings::reducedFlashing());
  if (musicVolumeBar) musicVolumeBar->Show(Settings::musicVolume());
  if (effectsVolumeBar) effectsVolumeBar->Show(Settings::effectsVolume());
  // The manager applied the volumes when it woke, before the settings were
  // read in this scene; a saved volume reaches the sources now.
  if (MusicManager* music = MusicManager::Instance) music->ApplyVolumes();
}

void UIManager::Update() {
  CloseSettingsOnTapOff();
  PadShortcuts();
  // The flag is static, so it outlives this component and the notice does not return in the next
  // scene. A scene without a notice object leaves the flag unset for a later one.
  if (saveNoticeShown || !saveNotice) return;
  const std::string& problem = eng::PlayerPrefs::Store().problem();
  if (problem.empty()) return;
  saveNoticeShown = true;
  if (saveNoticeDetail) saveNoticeDetail->text = problem;
  saveNotice->SetActive(true);
}

// --- currency labels ------------------------------------------------------------------

void UIManager::SetCoinText(int32_t coin) {
  for (CoinRender* r : coinRenders)
    if (r) r->setCoinText(coin);
}

void UIManager::SetTicketText(int32_t ticket, bool isGain) {
  for (TicketRender* r : ticketRenders)
    if (r) r->setTickText(ticket, isGain);
}

// --- the menu ------------------------------------------------------------------------------

void UIManager::Slide(eng::RectTransform* rect, eng::Vec2 offset) {
  if (!rect) return;
  // A slide still running would hand us a half-moved start: finish it first.
  eng::Tweens::Kill(rect, true);
  const eng::Vec2 start = rect->anchoredPosition;
  // The tween runs a plain factor k and the position is worked out from it: from (0, 200) with
  // offset (0, -1000), k = 0.5 gives (0, -300) and k = 1 gives (0, -800). InBack takes k slightly
  // below 0 at first, so the panel draws back a little before it leaves.
  eng::Tweens::Float(rect, &rect->gameObject(), 0, 1, duration,
                     [rect, start, offset](float k) { rect->anchoredPosition = start + offset * k; })
      .SetEase(eng::Ease::InBack)
      .SetUpdate(true)
      .OnComplete([rect, start] {
        // Put back where it was, ready for the next run.
        rect->gameObject().SetActive(false);
        // Restored after the object is deactivated, so the jump back is not seen.
        rect->anchoredPosition = start;
      });
}

void UIManager::HideUpradePanel() {
  Slide(upgradePanel, {0, -1000});
}
void UIManager::HideLeftBtn() {
  Slide(offerBtn, {-800, 0});
}
void UIManager::HideRightBtn() {
  Slide(shopBtn, {800, 0});
}

void UIManager::Restart() {
  for (eng::RectTransform* r : {upgradePanel, offerBtn, shopBtn})
    if (r) {
      eng::Tweens::Kill(r, true);  // a slide still running ends (and resets) now
      // Has to follow the Kill, because finishing a slide runs its completion step, which
      // deactivates the object.
      r->gameObject().SetActive(true);
    }
  SetActive(settingBtn, true);
  // Each camera is toggled, which swaps the two only as long as exactly one was active before.
  for (eng::GameObject* cam : viewCams) SetActive(cam, cam && !cam->activeSelf());
  if (levelText) levelText->text = "Level 1";
}

void UIManager::HidePausePanel() {
  if (!pausePanel) return;
  eng::Transform& t = pausePanel->transform();
  eng::Tweens::Kill(&t);
  // The callback holds a reference to the panel's transform, not to a local copy, so it stays
  // valid after this function returns for as long as the panel exists.
  eng::Tweens::Scale(t, {0, 0, 0}, 0.5f).SetEase(eng::Ease::OutQuart).SetUpdate(true).OnComplete([&t] {
    t.gameObject().SetActive(false);
  });
}

// --- settings ---------------------------------------------------------------------------------

void UIManager::ShowSwitch(eng::GameObject* button, bool on) {
  SetActive(Child(button, 0), on);
  SetActive(Child(button, 1), !on);
}

// The new state is read back from the "on" picture after the flip, and callers save that result.
// ShowSwitch must have set the pictures from the saved value first, or the click would store the
// wrong one. Without an "on" picture the answer is false.
bool UIManager::FlipSwitch(eng::GameObject* button) {
  eng::GameObject* on = Child(button, 0);
  eng::GameObject* off = Child(button, 1);
  if (on) on->SetActive(!on->activeSelf());
  if (off) off->SetActive(!off->activeSelf());
  return on && on->activeSelf();
}

void UIManager::CloseSettingsOnTapOff() {
  if (!settingList || !settingList->activeSelf()) return;
  const eng::Input& input = gameObject().engine().input();
  if (!input.GetPointerDown()) return;
  // A touch off the open list closes it and still does what it touched
  // (the start button starts); the gear closes it by its own tap.
  auto over = [&input](const eng::GameObject* g) {
    const auto* rt = g ? g->GetComponent<eng::RectTransform>() : nullptr;
    const eng::Canvas* canvas = rt ? rt->canvas() : nullptr;
    if (!canvas) return false;
    return rt->CanvasRect().Contains(canvas->ScreenToCanvas(input.pointerPosition(), input.screenSize()));
  };
  // The gear is left out because its own click toggles the list: closing it here first would make
  // that click open it again.
  if (over(settingList) || over(settingBtn)) return;
  settingList->SetActive(false);
}

void UIManager::ShowSoundIcon(bool on) {
  if (soundIcon) soundIcon->sprite = on ? soundOnSprite : soundOffSprite;
}

void UIManager::BackPressed() {
  GameManager* gm = GameManager::instance;
  if (!gm) return;
  const bool pauseOpen = pausePanel && pausePanel->gameObject().activeInHierarchy();
  // Both conditions are needed: in the Pause state without an open pause panel, the key falls
  // through to the pause button, which is pressed only if it is visible.
  if (gm->gameState == GameState::Pause && pauseOpen) {
    if (resumeButton) resumeButton->Click();
  } else if (pauseButton && pauseButton->gameObject().activeInHierarchy()) {
    pauseButton->Click();
  }
}

void UIManager::settingBtnClick() {
  if (settingList) settingList->SetActive(!settingList->activeSelf());
}

void UIManager::SoundClick() {
  int32_t v = FlipSwitch(soundBtn) ? 1 : 0;
  ShowSoundIcon(v != 0);
  // Music and sound effects always switch together.
  eng::PlayerPrefs::SetInt("MusicOn", v);
  eng::PlayerPrefs::SetInt("SoundOn", v);
  if (MusicManager* music = MusicManager::Instance) {
    music->SetMusic();
    music->SetSound();
  }
}

void UIManager::VibrateClick() {
  bool on = FlipSwitch(vibrateBtn);
  eng::PlayerPrefs::SetInt("VibrateOn", on ? 1 : 0);
  // Saved value and live flag are set together, as Start does, so the change counts at once and
  // after a restart.
  Vibration::canVibrate = on;
}

void UIManager::FloatStickClick() {
  bool on = FlipSwitch(floatStickBtn);
  eng::PlayerPrefs::SetInt(kFloatingStickKey, on ? 1 : 0);
  if (floatStickArea) floatStickArea->SetActive(on);
}

void UIManager::PadShortcuts() {
  // Enter and the pad's A press PLAY through the menu's focus group.
  if (gameObject().engine().input().GetKeyDown(eng::Key::PadStart)) BackPressed();
}

void UIManager::DamageNumbersClick() {
  Settings::SetDamageNumbers(FlipSwitch(damageNumbersBtn));
}
void UIManager::ScreenShakeClick() {
  Settings::SetScreenShake(FlipSwitch(screenShakeBtn));
}
void UIManager::ReducedFlashingClick() {
  Settings::SetReducedFlashing(FlipSwitch(reducedFlashingBtn));
}

void UIManager::MusicVolumeChanged(int32_t percent) {
  // Stored first, because ApplyVolumes is given no value and the new percent reaches it only
  // through Settings.
  Settings::SetMusicVolume(percent);
  if (MusicManager* music = MusicManager::Instance) music->ApplyVolumes();
}

void UIManager::EffectsVolumeChanged(int32_t percent) {
  Settings::SetEffectsVolume(percent);
  if (MusicManager* music = MusicManager::Instance) music->ApplyVolumes();
}

// --- no internet, the wait overlay and the menu's ad ---------------------------------------------

void UIManager::ShowNoInternet() {
  if (!noInternetText) return;
  noInternetText->SetActive(true);
  // Each new message gets its full time on screen.
  StopCoroutine(noInternetRoutine_);
  // The timer starts only while this component is active, since it runs as one of its coroutines.
  if (isActiveAndEnabled()) noInternetRoutine_ = StartCoroutine(HideNoInternet());
}

eng::Routine UIManager::HideNoInternet() {
  co_await eng::Wait::Realtime(noInternetSeconds);
  SetActive(noInternetText, false);
}

bool UIManager::RequestRewardedAd(const std::string& placementName, std::function<void(ShowResult)> onResult) {
  UIManager* ui = instance;
  if (!eng::Platform::IsReachable()) {
    if (ui) ui->ShowNoInternet();
    return false;
  }
  if (ui) SetActive(ui->loadingNoInternetImg, true);
  // The callback is moved into the handler because the answer can arrive after this function has
  // returned.
  MediatedAdsClient::Instance().ShowRewardedVideo(placementName, [onResult = std::move(onResult)](ShowResult result) {
    // The instance is looked up again instead of reusing ui: the scene may have changed during the
    // ad, and the old pointer could then be dangling.
    if (UIManager* u = instance) SetActive(u->loadingNoInternetImg, false);
    if (onResult) onResult(result);
  });
  return true;
}

// The returned bool can be ignored, as a failed request has already shown its message and grants
// nothing.
void UIManager::WatchAds() {
  RequestRewardedAd("GetTicketAndCoin", [](ShowResult result) {
    // Any result other than Finished, such as an ad that was closed early, leaves the balances as
    // they were.
    if (result != ShowResult::Finished) return;
    if (Player* p = Player::instance) {
      p->GainCoin(20);
      p->GainTicket(1);
    }
    // The ticket pays the next upgrade: the buttons show it at once.
    if (UpgradePanel* upgrades = UpgradePanel::instance) upgrades->SetAllTexts();
  });
}

}  // namespace game
