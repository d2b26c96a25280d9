#include "game/run/playBtnController.h"

#include "game/player/CameraControl.h"
#include "game/player/Player.h"
#include "game/run/DataManager.h"
#include "game/run/GameManager.h"
#include "game/ui/ShopPanel.h"
#include "game/ui/UpgradePanel.h"

namespace game {

void playBtnController::StartButtonPressed() {
  GameManager* gm = GameManager::instance;
  if (gm && gm->startBtn) gm->startBtn->SetActive(false);
  _startGame();
  if (gm)
    for (CameraControl* c : gm->cameraControls)
      if (c) c->StartGame();
}

void playBtnController::_startGame() {
  for (PlayerData& record : ShopPanel::playerDatas) {
    if (record.isSelected)
      record.LevelUpPlayer();
    else if (record.level >= 5)
      PlayerData::LevelUpAllHeroes(record.properties[1].name, record.properties[1].value);
  }
  // Runs last, so it replaces the health and coin rate a hero property set.
  UpgradePanel::UpgradePlayer();
  if (Player::instance) Player::instance->SetHpUI();
  if (GameManager::instance) {
    GameManager::instance->ScaleEnemyHP();
    GameManager::instance->ScaleEnemyDamage();
  }
}

void playBtnController::_restart() {
  if (GameManager::instance) GameManager::instance->Restart();
}

void playBtnController::NextLevel() {
  ShopPanel::ResetShop();
  eng::Engine& engine = gameObject().engine();
  DataManager::SaveChapter(GameManager::NextChapterIndex(engine.activeSceneIndex()));
  engine.LoadScene(GameManager::kLoadingSceneIndex);
}

void playBtnController::_pause() { eng::Time::SetTimeScale(0); }

void playBtnController::_resume() { eng::Time::SetTimeScale(1); }

}  // namespace game
