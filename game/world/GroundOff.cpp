/*
 * Erases the record by the tile's own position, not the probe's, so that the same spot can be laid
 * again later.
 */
#include "game/world/GroundOff.h"

#include "game/world/GroundSpawn.h"
#include "game/world/GroundSpawner.h"

namespace game {

void GroundOff::OffGround() {
  eng::RaycastHit hit;
  if (!FindTileBelow(transform(), groundLayer, hit) || !hit.collider) return;
  eng::GameObject& tile = hit.collider->gameObject();
  if (GroundSpawner::instance) GroundSpawner::instance->RemoveGround(tile.transform().position());
  tile.SetActive(false);
}

}  // namespace game
