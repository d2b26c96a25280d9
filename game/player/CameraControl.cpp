#include "game/player/CameraControl.h"

#include "game/run/GameManager.h"

namespace game {

void CameraControl::StartGame() { StartCoroutine(Glide()); }

eng::Routine CameraControl::Glide() {
  co_await eng::Wait::Realtime(glideDuration);
  // Only the camera that is active in the scene asks for the start.
  if (gameObject().activeInHierarchy() && GameManager::instance) GameManager::instance->_setGameState(GameState::Start);
}

void CameraControl::WinGame() {
  if (confetti) confetti->SetActive(true);
}

}  // namespace game
