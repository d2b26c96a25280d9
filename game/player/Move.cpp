#include "game/player/Move.h"

#include "game/player/MusicManager.h"
#include "game/run/GameManager.h"

namespace game {

void Move::Update() {
  if (eng::Time::timeScale() == 0.0f) ResumeGesture();
}

void Move::ResumeGesture() {
  GameManager* gm = GameManager::instance;
  if (!gm) return;
  if (gm->gameState != GameState::Play) return;
  if (!gameObject().engine().input().GetPointerDown()) return;
  if (gm->prevState == GameState::Revive) gm->Boom();
  if (gm->continueText) gm->continueText->SetActive(false);
  eng::Time::SetTimeScale(1);
  if (MusicManager::Instance) MusicManager::Instance->PauseSound(false);
}

void Move::Restart() {}

}  // namespace game
