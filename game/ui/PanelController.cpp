#include "game/ui/PanelController.h"

#include "game/player/MusicManager.h"
#include "game/run/GameManager.h"

namespace game {

void PanelController::OnEnable() {
  eng::Time::SetTimeScale(0);
  if (MusicManager::Instance) MusicManager::Instance->PauseSound(true);
}

void PanelController::_setLevelText(const std::string& text) {
  if (levelText) levelText->text = text;
}

void PanelController::Close() {
  gameObject().SetActive(false);
  if (GameManager::instance) GameManager::instance->_setGameState(GameState::Play);
}

}  // namespace game
