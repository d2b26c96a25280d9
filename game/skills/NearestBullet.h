// A bullet of the nearest-enemy skill: it leaves the ring around the hero
// turned toward the enemy nearest to the hero and flies straight on until
// it touches an enemy or is 20 units away.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/engine.h"

namespace eng {
class BurstEffect;
class Collider;
}  // namespace eng

namespace game {

class NearestBullet : public eng::Component {
 public:
  static inline int32_t damage = 0;  // the kind's shared damage

  float speed = 12;  // units per second
  eng::GameObject* nearestEnemy = nullptr;
  bool hasTarget = false;
  float range = 12;                    // radius of the target search around the hero
  int enemyLayer = 0;                  // layer mask
  eng::BurstEffect* effect = nullptr;  // restarted at each shot

  // Turns the bullet toward the enemy nearest to the hero, once.
  void FindTarget();
  void BulletMove();
  void OnTriggerEnter(eng::Collider& other) override;

 private:
  static inline std::vector<eng::Collider*> found_;  // query results, reused
};

}  // namespace game
