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

  // How far an enemy's position may lie from its collider, or have moved
  // since the physics step that placed the collider for queries. A
  // chapter enemy's and a boss's position lies inside its sphere (or within
  // 0.1 of it); an enemy moves 0.03 in a step. The margin keeps the
  // outward search of FindTarget exact for them.
  static constexpr float kTargetMargin = 1;

  // Turns the bullet toward the enemy nearest to the hero, once.
  void FindTarget();
  void BulletMove();
  void OnTriggerEnter(eng::Collider& other) override;

 private:
  // Keeps the hit of found_ nearest to `hero`; returns its distance.
  float PickNearest(eng::Vec3 hero);

  static inline std::vector<eng::Collider*> found_;  // query results, reused
};

}  // namespace game
