// An enemy's health and damage, its death and its drops.
#pragma once

#include "engine/core/engine.h"

namespace game {

class EnemyProperties : public eng::Component {
 public:
  float hp = 10;
  float curHp = 10;
  float damage = 1;
  bool isBoss = false;
  bool isMiniBoss = false;

  void DestroyEnemy();
};

}  // namespace game
