#include "game/world/GroundSpawner.h"

namespace game {

void GroundSpawner::_Spawner(eng::Vec3) {}
void GroundSpawner::Restart() {}

}  // namespace game
