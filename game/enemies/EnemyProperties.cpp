#include "game/enemies/EnemyProperties.h"

#include "game/run/GameManager.h"

namespace game {

void EnemyProperties::DestroyEnemy() {
  if (isBoss) {
    if (GameManager::instance) GameManager::instance->_setGameState(GameState::Win);
    gameObject().SetActive(false);
    return;
  }
  gameObject().SetActive(false);
}

}  // namespace game
