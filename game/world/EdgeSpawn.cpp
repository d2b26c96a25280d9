/*
 * Extends the first floor when the hero enters an edge trigger from the inner side. The spawner is
 * looked up once in Start, and without it the trigger does nothing. _Spawner skips positions
 * already recorded, so blocks from neighbouring edges may overlap.
 */
#include "game/world/EdgeSpawn.h"

#include "engine/physics/physics.h"
#include "game/world/GroundSpawner.h"

namespace game {

void EdgeSpawn::Start() { spawner_ = gameObject().engine().FindObjectOfType<GroundSpawner>(true); }

// The comparisons are strict: a hero exactly level with the trigger counts as outside.
bool EdgeSpawn::Inside(eng::Vec3 hero, eng::Vec3 trigger) const {
  switch (edge_) {
    case Edge::Bot: return hero.z > trigger.z;
    case Edge::Top: return hero.z < trigger.z;
    case Edge::Left: return hero.x > trigger.x;
    case Edge::Right: return hero.x < trigger.x;
  }
  return false;
}

void EdgeSpawn::LayBeyond(eng::Vec3 t) {
  constexpr float y = GroundSpawner::kTileHeight;
  // The first row (or column) first, in the order given, then the second.
  const float rows[2] = {18.5f, 38.5f};
  // The rows lie one tile size apart. A Bot trigger at z = -1.5 lays rows at -20 and -40, which
  // fall on the grid. The near row goes first, so it gets its tiles first if the pool runs short.
  const float across[3] = {0, 20, -20};
  for (float row : rows)
    for (float a : across) {
      switch (edge_) {
        case Edge::Bot: spawner_->_Spawner({t.x + a, y, t.z - row}); break;
        case Edge::Top: spawner_->_Spawner({t.x + a, y, t.z + row}); break;
        case Edge::Left: spawner_->_Spawner({t.x - row, y, t.z + a}); break;
        case Edge::Right: spawner_->_Spawner({t.x + row, y, t.z + a}); break;
      }
    }
}

void EdgeSpawn::OnTriggerEnter(eng::Collider& other) {
  if (!other.gameObject().CompareTag("Player") || !spawner_) return;
  eng::Vec3 trigger = transform().position();
  if (!Inside(other.transform().position(), trigger)) return;
  LayBeyond(trigger);
  gameObject().engine().Destroy(gameObject());
}

}  // namespace game
