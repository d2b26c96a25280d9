/*
 * Collects the scene's pickups once, spins the active ones each frame and, on request, takes one
 * from the pool to a random point around itself.
 */
#include "game/player/EntitesSpawner.h"

#include "game/enemies/ObjectPooler.h"
#include "game/player/Entity.h"
#include "game/player/Player.h"
#include "game/services/GameEvents.h"

namespace game {

void EntitesSpawner::Start() {
  // The list holds raw pointers and is filled just here, so a pickup must exist by now to be spun.
  entities.clear();
  gameObject().engine().ForEachComponent<Entity>([this](Entity& e) { entities.push_back(&e); });
}

void EntitesSpawner::Update() {
  for (Entity* e : entities)
    if (e->gameObject().activeInHierarchy()) e->Rotate();
}

void EntitesSpawner::_spawnEntity(std::string_view tag) {
  eng::Vec3 direction = eng::Random::HorizontalDirection();
  float r = eng::Random::Range(minRadius, maxRadius);
  if (!ObjectPooler::instance) return;
  // With r = 8 and direction (1, 0, 0) the pickup appears at the spawner's position plus (8, 0.5,
  // 0).
  eng::Vec3 at = transform().position() + direction * r + kLift;
  eng::GameObject* pickup = ObjectPooler::instance->SpawnFromPool(tag, at, eng::Identity());
  if (pickup && GameEvents::Active())
    GameEvents::Emit("pickup", {GameEvents::Text("tag", tag),
                                GameEvents::Int("level", Player::instance ? Player::instance->level : 0)});
}

}  // namespace game
