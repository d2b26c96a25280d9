// The ground picker: ice or grass, the spawner's templates and the pools,
// and the ground that shows once the run starts on it.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/strings.h"
#include "game/run/GameManager.h"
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

// Every placed tile of the pool is a copy of one of the spawner's current
// templates (a copy is told by the block of the pool it sits in).
bool OnlyCurrentTilesPlaced(size_t* placed = nullptr) {
  const GroundPool& pool = *GroundPool::instance;
  size_t n = 0;
  for (size_t i = 0; i < pool.pooledObjects.size(); ++i) {
    if (!pool.pooledObjects[i]->activeSelf()) continue;
    ++n;
    bool current = false;
    for (const eng::Template& t : GroundSpawner::instance->groundTile) {
      const int32_t start = pool.BlockOf(t.name);
      current = current || (start >= 0 && static_cast<int32_t>(i) >= start &&
                            static_cast<int32_t>(i) < start + pool.amountToPool);
    }
    if (!current) return false;
  }
  if (placed) *placed = n;
  return n > 0;
}

TEST(GroundPicker, EachGroundGivesTheSpawnerItsTemplatesAPoolEachAndLaysItsOwnTiles) {
  for (const GroundCase& c : {GroundCase{"ice", true, "Ice", 1}, GroundCase{"grass", false, "Grass", 3}}) {
    SCOPED_TRACE(c.name);
    testing_support::SceneFixture f;
    f.Frames(2);  // the chapter's floor is laid under the menu
    eng::GameObject& g = f.engine.CreateObject("GroundPanel");
    g.SetActive(false);
    auto& panel = g.AddComponent<GroundPanel>();
    for (int32_t i = 0; i < 4; ++i) panel.groundData.push_back({{eng::Cat("Tile", i), [](eng::GameObject&) {}}, i});
    g.SetActive(true);
    EXPECT_FLOAT_EQ(eng::Time::timeScale(), 0) << "the picker freezes the game";
    const size_t pooled = GroundPool::instance->pooledObjects.size();
    c.ice ? panel.Btn0Click() : panel.Btn1Click();
    EXPECT_EQ(GroundSpawner::instance->groundName, c.groundName);
    ASSERT_EQ(GroundSpawner::instance->groundTile.size(), c.templates);
    EXPECT_EQ(GroundSpawner::instance->groundTile[0].name, c.ice ? "Tile0" : "Tile1");
    EXPECT_EQ(GroundPool::instance->pooledObjects.size(),
              pooled + c.templates * static_cast<size_t>(GroundPool::instance->amountToPool));
    EXPECT_TRUE(GroundSpawner::instance->IsRecorded({0, GroundSpawner::kTileHeight, 0}));
    EXPECT_TRUE(GroundSpawner::instance->IsRecorded({0, GroundSpawner::kTileHeight, GroundSpawner::kTileSize}));
    size_t placed = 0;
    EXPECT_TRUE(OnlyCurrentTilesPlaced(&placed)) << "the chapter's floor made way for the chosen ground";
    EXPECT_EQ(placed, 2u);
    EXPECT_FALSE(g.activeSelf()) << "the picker closes";
    EXPECT_FLOAT_EQ(eng::Time::timeScale(), 1) << "and gives the time back";

    // Picked again (a later run of the same scene): the copies are reused.
    g.SetActive(true);
    c.ice ? panel.Btn0Click() : panel.Btn1Click();
    EXPECT_EQ(GroundPool::instance->pooledObjects.size(),
              pooled + c.templates * static_cast<size_t>(GroundPool::instance->amountToPool));
    f.Frames(3);  // the probes lay the rest of the floor around the hero
    EXPECT_TRUE(OnlyCurrentTilesPlaced(&placed));
    EXPECT_GT(placed, 2u);
  }
}

TEST(GroundPicker, TheMenuButtonOpensThePickerAndTheRunStartsOnTheChosenGround) {
  for (const GroundCase& c : {GroundCase{"ice", true, "Ice", 1}, GroundCase{"grass", false, "Grass", 3}}) {
    SCOPED_TRACE(c.name);
    testing_support::SceneFixture f;
    f.Frames(2);
    GameManager& gm = *f.scene.gameManager;
    eng::GameObject* groundButton = f.engine.Find("GroundBtn");
    ASSERT_NE(groundButton, nullptr) << "the menu shows the ground button";
    f.TapWidget(*groundButton);
    eng::GameObject* panel = f.engine.Find("GroundPanel");
    ASSERT_NE(panel, nullptr) << "the button opens the picker";
    EXPECT_EQ(gm.gameState, GameState::Awake) << "nothing starts before a ground is chosen";
    eng::GameObject* choice = f.engine.Find(c.ice ? "IceButton" : "GrassButton");
    ASSERT_NE(choice, nullptr);
    f.TapWidget(*choice);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_FALSE(gm.startBtn->activeSelf()) << "the choice pressed PLAY";
    EXPECT_TRUE(f.RunUntil([&] { return gm.gameState == GameState::Start; }, 600))
        << "the camera glides in and the first skill choice opens";
    EXPECT_EQ(GroundSpawner::instance->groundName, c.groundName);
    EXPECT_EQ(GroundSpawner::instance->groundTile.size(), c.templates);
    EXPECT_TRUE(OnlyCurrentTilesPlaced()) << "the chosen ground is the one drawn";
  }
}

}  // namespace
}  // namespace game
