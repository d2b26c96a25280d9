// The ground picker: ice or grass, the spawner's templates and the pools.
#include <gtest/gtest.h>

#include "engine/core/strings.h"
#include "game/ui/GroundPanel.h"
#include "game/world/GroundPool.h"
#include "game/world/GroundSpawner.h"
#include "tests/support/scene_fixture.h"

namespace game {
namespace {

struct GroundCase {
  const char* name;
  bool ice;
  const char* groundName;
  size_t templates;
};

TEST(GroundPicker, EachGroundGivesTheSpawnerItsTemplatesAPoolEachTheFirstTiles) {
  for (const GroundCase& c : {GroundCase{"ice", true, "Ice", 1}, GroundCase{"grass", false, "Grass", 3}}) {
    SCOPED_TRACE(c.name);
    testing_support::SceneFixture f;
    eng::GameObject& g = f.engine.CreateObject("GroundPanel");
    g.SetActive(false);
    auto& panel = g.AddComponent<GroundPanel>();
    for (int32_t i = 0; i < 4; ++i) panel.groundData.push_back({{eng::Cat("Tile", i), [](eng::GameObject&) {}}, i});
    g.SetActive(true);
    EXPECT_FLOAT_EQ(eng::Time::timeScale(), 0) << "the picker freezes the game";
    GroundSpawner::instance->Restart();
    const size_t pooled = GroundPool::instance->pooledObjects.size();
    c.ice ? panel.Btn0Click() : panel.Btn1Click();
    EXPECT_EQ(GroundSpawner::instance->groundName, c.groundName);
    ASSERT_EQ(GroundSpawner::instance->groundTile.size(), c.templates);
    EXPECT_EQ(GroundSpawner::instance->groundTile[0].name, c.ice ? "Tile0" : "Tile1");
    EXPECT_EQ(GroundPool::instance->pooledObjects.size(),
              pooled + c.templates * static_cast<size_t>(GroundPool::instance->amountToPool));
    EXPECT_TRUE(GroundSpawner::instance->IsRecorded({0, GroundSpawner::kTileHeight, 0}));
    EXPECT_TRUE(GroundSpawner::instance->IsRecorded({0, GroundSpawner::kTileHeight, GroundSpawner::kTileSize}));
  }
}

}  // namespace
}  // namespace game
