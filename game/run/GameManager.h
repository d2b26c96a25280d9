// The run controller: the only writer of the run's state. It switches the
// play screen's parts as the state changes, runs the delayed level-up and
// the win sequence, offers the single revive and puts the scene back for a
// new run.
//
// Freezing: every panel that interrupts play sets the time scale to 0 when
// it opens and none sets it back; after a panel the state returns to Play
// and the next touch (Move's resume gesture) sets the time scale to 1.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/ui/widgets.h"
#include "game/types.h"

namespace eng {
class AudioClip;
}

namespace game {

class EndGamePanel;
class RevivePanel;
class BonusSkillPanel;
class ChapterManager;
class CameraControl;

class GameManager : public eng::Component {
 public:
  static inline GameManager* instance = nullptr;

  // Scene values and references.
  int32_t curChapter = 1;
  double startPlayTime = 0;     // wall-clock seconds (eng::Time::Now)
  double playTimeInterval = 0;  // seconds, computed when a run ends
  eng::Text* levelText = nullptr;
  eng::GameObject* joystick = nullptr;
  eng::GameObject* levelUpPanel = nullptr;
  eng::GameObject* chestPanel = nullptr;
  EndGamePanel* endGamePanel = nullptr;
  RevivePanel* revivePanel = nullptr;
  eng::GameObject* startBtn = nullptr;
  eng::GameObject* skillLists = nullptr;
  eng::GameObject* pauseBtn = nullptr;
  eng::GameObject* continueText = nullptr;
  // How to play, shown under the stick in the first run ever and never
  // again once a run has started (the save remembers).
  eng::GameObject* firstRunHint = nullptr;
  static constexpr const char* kFirstRunHintKey = "FirstRunHintSeen";
  eng::GameObject* playPanel = nullptr;
  BonusSkillPanel* bonusSkillPanel = nullptr;
  eng::GameObject* player = nullptr;
  ChapterManager* chapter = nullptr;
  GameState gameState = GameState::Awake;
  GameState prevState = GameState::Awake;
  float levelUpTime = 0.5f;
  eng::GameObject* flashBang = nullptr;
  std::vector<CameraControl*> cameraControls;
  eng::Template musicManagerTemplate;
  std::shared_ptr<const eng::AudioClip> flashBangSoundFX;

  // The build index of the last chapter scene; winning it keeps it stored.
  static constexpr int32_t kLastChapterIndex = 11;
  static constexpr int32_t kLoadingSceneIndex = 12;

  void Awake() override;
  void Start() override;
  // The run's clock for its statistics: game time while in play.
  void Update() override;
  void OnDestroy() override;

  // The single entry for every transition.
  void _setGameState(GameState state);
  // The run is over (won or lost): nothing ends it again until the next start.
  bool RunEnded() const { return gameState == GameState::Win || gameState == GameState::Lose; }

  void gameAwake();
  void gameStart();
  void _play();
  void _gacha();

  // Flash, sound, and every pooled enemy killed (with its drops).
  void Boom();
  void _destroyAllEnemies(std::string_view tag);
  // Every active gem of a pool flies to the hero.
  void _awakeExp(std::string_view tag);
  void ResetJoyStick();
  void ScaleEnemyHP();
  void ScaleEnemyDamage();
  // A new run in the same scene: everything back to before the start button.
  void Restart();

  // The chapter index stored after winning the scene `buildIndex`.
  static int32_t NextChapterIndex(int32_t buildIndex);

 private:
  // Every write of gameState goes through here (the event trace sees it).
  void SetState(GameState state);
  // The boss fell in the frame the hero went down: the revive offer closes.
  void WithdrawReviveOffer();
  eng::Routine _levelUp();
  // A panel of the run (choice, chest, bonus offer, revive, end) is on screen.
  bool AnyPanelOpen() const;
  // A panel, or a state that only a panel ends, holds the run.
  bool RunHeldByPanel() const;
  eng::Routine Win();
  // Whole-seconds component (0 to 59) of the run's play time so far.
  float PlayTimeSeconds();
};

}  // namespace game
