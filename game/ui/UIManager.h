// The screen-wide pieces of a chapter scene: the coin and ticket labels,
// the menu's sliding panels and buttons, the settings list with the sound,
// vibration and floating-stick switches, the pad's Start and A, the pause panel's closing animation, the
// no-internet message, the wait overlay shown while a rewarded ad is on its
// way, and the menu's watched-ad reward.
//
// Every offer that pays for a watched ad goes through RequestRewardedAd:
// no network -> the no-internet message and nothing else; otherwise the
// wait overlay, the ad, and on its answer the overlay goes first and the
// offer's own callback decides (it grants only on Finished).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/ui/widgets.h"
#include "game/types.h"

namespace game {

class CoinRender;
class TicketRender;
class VolumeBar;

class UIManager : public eng::Component {
 public:
  static inline UIManager* instance = nullptr;

  // Scene values and references.
  std::vector<CoinRender*> coinRenders;
  std::vector<TicketRender*> ticketRenders;
  eng::RectTransform* upgradePanel = nullptr;
  eng::RectTransform* offerBtn = nullptr;
  eng::RectTransform* shopBtn = nullptr;
  eng::RectTransform* pausePanel = nullptr;
  eng::GameObject* settingBtn = nullptr;
  eng::GameObject* settingList = nullptr;
  // Child 0 is the "on" picture, child 1 the "off" one; one is active.
  eng::GameObject* soundBtn = nullptr;
  eng::GameObject* vibrateBtn = nullptr;
  // The floating-stick switch, and the catch area that makes the stick
  // float while it is active (off: the fixed stick, as at a first start).
  eng::GameObject* floatStickBtn = nullptr;
  eng::GameObject* floatStickArea = nullptr;
  static constexpr const char* kFloatingStickKey = "FloatingJoystick";
  // The comfort switches of the settings list (child 0 "on", child 1
  // "off", as above) and the two volume bars.
  eng::GameObject* damageNumbersBtn = nullptr;
  eng::GameObject* screenShakeBtn = nullptr;
  eng::GameObject* reducedFlashingBtn = nullptr;
  VolumeBar* musicVolumeBar = nullptr;
  VolumeBar* effectsVolumeBar = nullptr;
  // The speaker beside the sound switch: it shows whether sound is on.
  eng::Image* soundIcon = nullptr;
  std::string soundOnSprite = "HudSound";
  std::string soundOffSprite = "HudSoundOff";
  // Two virtual cameras; exactly one is active.
  std::array<eng::GameObject*, 2> viewCams{};
  float duration = 0.45f;  // real seconds of each menu slide
  eng::GameObject* noInternetText = nullptr;
  float noInternetSeconds = 2.0f;  // real seconds the message stays
  eng::Text* levelText = nullptr;
  eng::GameObject* warningText = nullptr;
  eng::GameObject* loadingNoInternetImg = nullptr;
  // The notice that the save cannot be written, shown once per program.
  eng::GameObject* saveNotice = nullptr;
  eng::Text* saveNoticeDetail = nullptr;
  static inline bool saveNoticeShown = false;

  void Awake() override;
  void Start() override;
  // Watches for a save that cannot be written (a cheap check of a string).
  void Update() override;
  void OnDestroy() override;

  void SetCoinText(int32_t coin);
  // isGain false marks a spend on every ticket label.
  void SetTicketText(int32_t ticket, bool isGain);

  // Menu slides, on real time, when the run starts.
  void HideUpradePanel();
  void HideLeftBtn();
  void HideRightBtn();
  // The menu back for a new run.
  void Restart();
  // Shrinks the pause panel away on real time, then deactivates it.
  void HidePausePanel();

  // The back key (Escape): pauses play, and on the open pause panel resumes
  // it, each as a tap on the button on screen would.
  void BackPressed();
  eng::Button* pauseButton = nullptr;
  eng::Button* resumeButton = nullptr;

  void settingBtnClick();
  void SoundClick();
  void VibrateClick();
  void FloatStickClick();
  // The comfort settings: each flips its switch and stores the new value.
  void DamageNumbersClick();
  void ScreenShakeClick();
  void ReducedFlashingClick();
  // A volume bar moved: store the percent and apply it to its group.
  void MusicVolumeChanged(int32_t percent);
  void EffectsVolumeChanged(int32_t percent);
  void ShowNoInternet();
  // The menu's watched-ad button: 20 coins and one ticket.
  void WatchAds();

  // The rewarded-ad pattern. Returns false (after showing the no-internet
  // message) when there is no network; the callback then never runs.
  // Otherwise the callback runs exactly once, after the wait overlay is gone.
  static bool RequestRewardedAd(const std::string& placementName, std::function<void(ShowResult)> onResult);

 private:
  void Slide(eng::RectTransform* rect, eng::Vec2 offset);
  void ShowSwitch(eng::GameObject* button, bool on);
  void ShowSoundIcon(bool on);
  void CloseSettingsOnTapOff();
  // The pad's Start pauses and resumes.
  void PadShortcuts();
  // Flips child 0 and child 1; true when child 0 is now active.
  static bool FlipSwitch(eng::GameObject* button);
  eng::Routine HideNoInternet();
  eng::RoutineHandle noInternetRoutine_;
};

}  // namespace game
