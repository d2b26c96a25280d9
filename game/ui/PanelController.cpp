/*
 * Opening stops game time and pauses the sounds; Close hides the panel before it asks GameManager
 * for the Play state.
 */
#include "game/ui/PanelController.h"

#include "engine/core/strings.h"
#include "game/player/MusicManager.h"
#include "game/run/GameManager.h"

namespace game {

void PanelController::OnEnable() {
  eng::Time::SetTimeScale(0);
  if (MusicManager::Instance) MusicManager::Instance->PauseSound(true);
}

void PanelController::_setLevelText(std::string_view level) {
  if (!levelText) return;
  constexpr std::string_view kPrefix = "Level ";
  // substr stops at the end of a short string, so "7" simply fails the match and becomes "Level
  // 7".
  levelText->text = level.substr(0, kPrefix.size()) == kPrefix ? std::string(level) : eng::Cat(kPrefix, level);
}

void PanelController::Close() {
  gameObject().SetActive(false);
  if (GameManager::instance) GameManager::instance->_setGameState(GameState::Play);
}

}  // namespace game
