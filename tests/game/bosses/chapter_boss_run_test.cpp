// A whole run of chapter 1, headless, with a hero that cannot die: the
// skills level it up to 44, the boss arrives 10 units to its +x side, the
// skills kill it and the run ends in a win.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string_view>

#include "game/enemies/Boss.h"
#include "game/enemies/EnemyProperties.h"
#include "game/player/Player.h"
#include "game/run/ChapterManager.h"
#include "game/run/DataManager.h"
#include "game/run/GameManager.h"
#include "game/ui/BonusSkillPanel.h"
#include "game/ui/EndGamePanel.h"
#include "game/ui/PanelController.h"
#include "tests/support/scene_fixture.h"

namespace game {
namespace {

using testing_support::SceneFixture;

// The first active button under `root` named one of `names`, searched depth first.
eng::GameObject* FindButton(eng::GameObject& root, std::initializer_list<std::string_view> names) {
  if (!root.activeInHierarchy()) return nullptr;
  for (std::string_view n : names)
    if (root.name() == n && root.GetComponent<eng::Button>()) return &root;
  for (eng::Transform* child : root.transform().children())
    if (eng::GameObject* g = FindButton(child->gameObject(), names)) return g;
  return nullptr;
}

TEST(ChapterBossRun, AHeroThatCannotDieReachesLevel44MeetsTheBossAndWinsTheChapter) {
  SceneFixture f(1);
  GameManager& gm = *f.scene.gameManager;
  Player& hero = *Player::instance;
  // The hero never walks, so its magnet reaches as far as its weapons kill
  // (a thunder strike lands up to 5 units away) or the gems would lie there.
  hero._setExpRadius(7);
  eng::GameObject* boss = ChapterManager::instance->Boss;
  ASSERT_NE(boss, nullptr);

  bool bossSeen = false;
  eng::Vec3 bossOffset{0, 0, 0};
  int bossHits = 0;
  int bossFrame = 0;
  float bossHp = 0;
  auto* bossHealth = boss->GetComponent<EnemyProperties>();
  // The chapter's boss is tuned for a hero that walks and picks its weapons;
  // this one stands still and takes the first card, so it meets a weaker
  // boss. What is checked is the way to the win, not the fight's length.
  bossHealth->baseHp = bossHealth->hp = bossHealth->curHp = 25000;
  const int kMaxFrames = 60 * 60 * 45;  // 45 minutes of play at most
  int frame = 0;
  for (; frame < kMaxFrames; ++frame) {
    hero.blockDamage = true;  // the hero cannot die
    if (gm.gameState == GameState::Win && gm.endGamePanel->gameObject().activeSelf()) break;
    if (!bossSeen && boss->activeSelf()) {
      bossSeen = true;
      bossOffset = boss->transform().position() - hero.transform().position();
      bossHp = bossHealth->curHp;
      bossFrame = frame;
    }
    if (bossSeen && boss->activeSelf() && bossHealth->curHp < bossHp) {
      ++bossHits;
      bossHp = bossHealth->curHp;
    }
    // Play as a player would: start, choose, take chests, touch to resume.
    if (gm.startBtn->activeSelf()) {
      f.TapWidget(*gm.startBtn);
    } else if (gm.chestPanel->activeSelf()) {
      if (eng::GameObject* b = FindButton(*gm.chestPanel, {"TakeAllButton", "FreeButton", "CoinButton"}))
        f.TapWidget(*b);
      else
        f.Frames(1);
    } else if (gm.bonusSkillPanel->gameObject().activeSelf()) {
      if (eng::GameObject* b = FindButton(gm.bonusSkillPanel->gameObject(), {"RejectButton"}))
        f.TapWidget(*b);
      else
        f.Frames(1);
    } else if (gm.levelUpPanel->activeSelf()) {
      if (eng::GameObject* b = FindButton(*gm.levelUpPanel, {"Choice0", "Choice1", "Choice2", "CoinChoice"}))
        f.TapWidget(*b);
      else
        PanelController::instance->Close();
    } else if (gm.gameState == GameState::Play && eng::Time::timeScale() == 0) {
      f.Tap({540, 1190});
    } else {
      f.Frames(1);
    }
  }
  RecordProperty("frames", frame);
  RecordProperty("level", hero.level);
  RecordProperty("bossFrames", frame - bossFrame);
  ASSERT_TRUE(bossSeen) << "level " << hero.level << " after " << frame << " frames";
  EXPECT_GE(hero.level, ChapterManager::kBossLevel);
  EXPECT_NEAR(bossOffset.x, 10, 1e-3f) << "the boss arrives 10 units to the hero's +x side";
  EXPECT_NEAR(bossOffset.z, 0, 1e-3f);
  EXPECT_GT(bossHits, 0) << "the skills hurt the boss";
  EXPECT_EQ(gm.gameState, GameState::Win) << "boss health " << bossHealth->curHp << " after " << frame << " frames";
  EXPECT_FALSE(boss->activeSelf());
  EXPECT_TRUE(gm.endGamePanel->gameObject().activeSelf());
  EXPECT_EQ(DataManager::LoadChapter(), 2);
}

}  // namespace
}  // namespace game
