/*
 * Turns button presses into a run start, a restart, a scene change or a new time scale. A start
 * applies hero properties, then upgrades, then refreshes the health display and scales the
 * enemies; each step builds on the ones before it. The run is reported once those values are
 * settled, and only then do the cameras start.
 */
#include "game/run/playBtnController.h"

#include "game/player/CameraControl.h"
#include "game/player/Move.h"
#include "game/player/Player.h"
#include "game/run/DataManager.h"
#include "game/run/GameManager.h"
#include "game/services/GameEvents.h"
#include "game/skills/ProjectileSkill.h"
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
  RunBonus::BeginRun();
  // The selected hero takes the first branch whatever its level. Another hero contributes from
  // level 5 on, and only its second property: at level 4 it adds nothing.
  for (PlayerData& record : ShopPanel::playerDatas) {
    if (record.isSelected)
      record.LevelUpPlayer();
    else if (record.level >= 5)
      PlayerData::LevelUpAllHeroes(record.properties[1].name, record.properties[1].value);
  }
  // Runs last, so it replaces the health and coin rate a hero property set.
  UpgradePanel::UpgradePlayer();
  // Must follow UpgradePlayer, which can replace the health being displayed.
  if (Player::instance) Player::instance->SetHpUI();
  if (GameManager::instance) {
    GameManager::instance->ScaleEnemyHP();
    GameManager::instance->ScaleEnemyDamage();
  }
  ReportRun();
}

// Reads the live objects, so it has to run after the start's changes. A missing object reports 0,
// but a missing hero reports index -1, since 0 could be a real index.
void playBtnController::ReportRun() {
  if (!GameEvents::Active()) return;
  const Player* p = Player::instance;
  const Move* move = Move::instance;
  const PlayerData* hero = ShopPanel::Selected();
  const RunBonus& bonus = RunBonus::Current();
  const UpgradePanel* upgrades = UpgradePanel::instance;
  GameEvents::Emit(
      "run",
      {GameEvents::Int("hero", hero ? hero->index : -1), GameEvents::Int("hero_level", hero ? hero->level : 0),
       GameEvents::Float("hp", p ? p->hp : 0), GameEvents::Float("armor", p ? p->def : 0),
       GameEvents::Float("regen", p ? p->heal : 0), GameEvents::Float("coin_rate", p ? p->coinRate : 0),
       GameEvents::Float("speed", move ? move->moveSpeed : 0), GameEvents::Float("magnet", p ? p->_getExpRadius() : 0),
       GameEvents::Float("damage_scale", ProjectileSkill::damageScale),
       GameEvents::Float("cooldown_cut", bonus.cooldownCut), GameEvents::Int("count_added", bonus.countAdded),
       GameEvents::Int("gem_multiplier", bonus.gemMultiplier),
       GameEvents::Int("upgrade_hp", upgrades ? upgrades->ValueOf(0) : 0),
       GameEvents::Int("upgrade_damage", upgrades ? upgrades->ValueOf(1) : 0),
       GameEvents::Int("upgrade_gold", upgrades ? upgrades->ValueOf(2) : 0)});
}

void playBtnController::_restart() {
  if (GameManager::instance) GameManager::instance->Restart();
}

void playBtnController::NextLevel() {
  ShopPanel::ResetShop();
  eng::Engine& engine = gameObject().engine();
  // The next chapter is worked out from the scene still active, so it is saved before the loading
  // scene is requested.
  DataManager::SaveChapter(GameManager::NextChapterIndex(engine.activeSceneIndex()));
  engine.LoadScene(GameManager::kLoadingSceneIndex);
}

void playBtnController::_pause() {
  eng::Time::SetTimeScale(0);
}

// Sets the scale to 1 outright; a different scale in force before the pause is not restored.
void playBtnController::_resume() {
  eng::Time::SetTimeScale(1);
}

}  // namespace game
