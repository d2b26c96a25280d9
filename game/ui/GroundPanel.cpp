#include "game/ui/GroundPanel.h"

#include "engine/core/log.h"
#include "game/world/GroundPool.h"
#include "game/world/GroundSpawner.h"

namespace game {

void GroundPanel::OnEnable() {
  timeScaleBefore_ = eng::Time::timeScale();
  eng::Time::SetTimeScale(0);
}

void GroundPanel::Btn0Click() {
  Choose("Ice", 0, 1);
}

void GroundPanel::Btn1Click() {
  Choose("Grass", 1, 3);
}

void GroundPanel::Close() {
  eng::Time::SetTimeScale(timeScaleBefore_);
  gameObject().SetActive(false);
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
  // A template pooled before (the chapter's own tile, or this ground picked
  // for an earlier run of the scene) keeps its copies: picking a ground
  // before every run must not grow the pool each time.
  if (GroundPool* pool = GroundPool::instance)
    for (const eng::Template& t : spawner->groundTile)
      if (pool->BlockOf(t.name) < 0) pool->Pooling(t);
  // The chapter's floor under the menu makes way for the chosen one.
  spawner->ClearFloor();
  spawner->_Spawner({0, GroundSpawner::kTileHeight, 0});
  spawner->_Spawner({0, GroundSpawner::kTileHeight, GroundSpawner::kTileSize});
  Close();
  if (startButton && startButton->gameObject().activeInHierarchy()) startButton->Click();
}

}  // namespace game
