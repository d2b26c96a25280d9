#include "game/player/CameraControl.h"

#include "engine/render/camera.h"
#include "game/player/HealthBar.h"
#include "game/player/Player.h"
#include "game/run/GameManager.h"

namespace game {

void CameraControl::Awake() { follow_ = gameObject().GetComponent<eng::CameraFollow>(); }

void CameraControl::OnEnable() {
  if (!follow_) follow_ = gameObject().GetComponent<eng::CameraFollow>();
  if (follow_) follow_->ClearFollow();
  transform().SetPosition(startPosition);
  transform().SetRotation(eng::Identity());
}

void CameraControl::Restart() {
  // A glide still running (a retry right after the start) must not finish
  // later and follow the hero over the menu.
  eng::Tweens::Kill(&transform());
  OnEnable();
}

void CameraControl::StartGame() {
  eng::Tweens::Move(transform(), endPosition, moveDuration).SetUpdate(true).OnComplete([this] { GlideDone(); });
  eng::Tweens::Rotate(transform(), eng::Euler(endRotation), rotateDuration).SetUpdate(true);
}

void CameraControl::GlideDone() {
  Player* player = Player::instance;
  if (follow_ && player) follow_->Follow(&player->transform());
  if (player && player->healthBar) player->healthBar->gameObject().SetActive(true);
  // Only the camera that is active in the scene asks for the start.
  if (gameObject().activeInHierarchy() && GameManager::instance) GameManager::instance->_setGameState(GameState::Start);
}

void CameraControl::WinGame() {
  if (confetti) confetti->SetActive(true);
}

}  // namespace game
