// The hero's own numbers: health, armour, regeneration, level and
// experience, coins and tickets.
#pragma once

#include <cstdint>

#include "engine/core/engine.h"

namespace game {

class Player : public eng::Component {
 public:
  static inline Player* instance = nullptr;

  int32_t coin = 0;
  float coinRate = 1;
  int32_t ticket = 0;
  float baseHp = 100;
  float hp = 100;
  float curHp = 100;
  int32_t level = 1;
  int32_t exp = 0;
  int32_t maxExpInLevel = 5;

  void Awake() override;
  void OnDestroy() override;

  void ResetPlayer();
  void ResetProperties();
  void ResetPosition();
  void SetHpUI();
};

}  // namespace game
