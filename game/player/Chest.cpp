/*
 * Overrides both the contact handler and the effect of Entity, so that body contact runs the
 * effect directly.
 */
#include "game/player/Chest.h"

#include "engine/physics/physics.h"
#include "game/player/MusicManager.h"
#include "game/player/Player.h"
#include "game/run/GameManager.h"

namespace game {

// The base handler is not called, so the pickup sensor never starts the rise and the flight.
void Chest::OnTriggerEnter(eng::Collider& other) {
  if (other.gameObject().CompareTag("PlayerBubble")) _process();
}

void Chest::_process() {
  MusicManager::Play(Sfx::Chest);
  if (GameManager::instance) GameManager::instance->_setGameState(GameState::GetChest);
  if (Player::instance) Player::instance->idleWhenLevelUp();
  gameObject().SetActive(false);
}

}  // namespace game
