#include "game/player/Player.h"

namespace game {

void Player::Awake() {
  instance = this;
  ResetProperties();
}

void Player::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void Player::ResetPlayer() {
  ResetProperties();
  ResetPosition();
}

void Player::ResetProperties() {
  hp = curHp = baseHp;
  level = 1;
  exp = 0;
  maxExpInLevel = 5;
  SetHpUI();
}

void Player::ResetPosition() {
  eng::Vec3 p = transform().position();
  transform().SetPosition({0, p.y, 0});
}

void Player::SetHpUI() {}

}  // namespace game
