// Rocks strike, one after another, at up to six points on the line through
// the hero toward the largest crowd: 2, 4 and 6 units ahead and behind.
#pragma once

#include <vector>

#include "game/skills/ProjectileSkill.h"
#include "game/skills/RockHail.h"

namespace game {

class RockHailSpawner : public ProjectileSkill {
 public:
  static constexpr const char* kPoolTag = "RockHail";
  static constexpr int32_t kOffsets[] = {-6, -4, -2, 2, 4, 6};

  float timer = 0;
  float timeBetween = 0.15f;                                               // seconds between two strikes of a volley
  std::vector<int32_t> offsets{std::begin(kOffsets), std::end(kOffsets)};  // not yet struck in this volley

  void Awake() override;
  void Update() override;

  void _levelUp() override;
  void _setDamage(int32_t newDamage) override;
  void ResetSkill() override;

 private:
  eng::Routine Volley();
  // A radius level: the skill's radius grows and the strike takes it.
  void RadiusLevel();
};

}  // namespace game
