#include "game/ui/GroundPanel.h"

#include "engine/core/log.h"
#include "game/run/GameManager.h"
#include "game/world/GroundPool.h"
#include "game/world/GroundSpawner.h"

namespace game {

void GroundPanel::OnEnable() {
  eng::Time::SetTimeScale(0);
}

void GroundPanel::Btn0Click() {
  Choose("Ice", 0, 1);
}

void GroundPanel::Btn1Click() {
  Choose("Grass", 1, 3);
}

void GroundPanel::Choose(const char* groundName, size_t first, size_t count) {
  GroundSpawner* spawner = GroundSpawner::instance;
  if (!spawner || groundData.size() < first + count) {
    eng::Log::Warning("GroundPanel: no ground spawner or too few ground choices for ", groundName);
    return;
  }
  spawner->groundName = groundName;
  std::vector<eng::Template> tiles;
  tiles.reserve(count);
  for (size_t i = first; i < first + count; ++i) tiles.push_back(groundData[i].groundTemplate);
  spawner->groundTile = std::move(tiles);
  if (GroundPool* pool = GroundPool::instance)
    for (const eng::Template& t : spawner->groundTile) pool->Pooling(t);
  spawner->_Spawner({0, GroundSpawner::kTileHeight, 0});
  spawner->_Spawner({0, GroundSpawner::kTileHeight, GroundSpawner::kTileSize});
  if (GameManager::instance) GameManager::instance->_setGameState(GameState::LevelUp);
}

}  // namespace game
