// The game's own effects, counted in the headless audio system: each is
// heard where the player expects it, and a crowd's hits stay a few voices.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/audio/audio.h"
#include "engine/physics/physics.h"
#include "game/content/SoundContent.h"
#include "game/enemies/Boss.h"
#include "game/enemies/EnemyProperties.h"
#include "game/player/Chest.h"
#include "game/player/Exp.h"
#include "game/player/Heart.h"
#include "game/player/Magnet.h"
#include "game/player/MusicManager.h"
#include "game/player/TNT.h"
#include "game/run/GameManager.h"
#include "game/types.h"
#include "tests/game/enemies/enemy_scene.h"

namespace game {
namespace {

using enemy_tests::EnemyScene;

// Makes game events happen in a scene with a hero and enemies and checks that the voice count of
// the matching clip goes up. The first test walks a table of events in one scene; the second sends
// many hits into one enemy within a single frame and counts the sounds started. Hits and pickups
// are set off by calling their handlers directly, so no bullet has to fly and no pickup has to be
// reached.
class GameSoundsTest : public ::testing::Test {
 public:
  int Voices(const SoundClip& clip) { return s.f.audio.VoiceCount(*clip); }
  // A trigger with its own kinematic body, like a projectile.
  eng::Collider& Projectile(const std::string& tag) {
    eng::GameObject& g = s.f.engine.CreateObject(tag);
    g.SetTag(tag);
    g.SetLayer(Layers::kProjectile);
    g.AddComponent<eng::Rigidbody>().isKinematic = true;
    auto& c = g.AddComponent<eng::SphereCollider>();
    c.isTrigger = true;
    return c;
  }
  // Runs a pickup's effect the way touching it does.
  template <class T>
  void Pick(const char* pool) {
    // If the pool gives nothing, the ASSERT below leaves just this helper; the case then goes on
    // to its voice count.
    eng::GameObject* g = s.pooler().SpawnFromPool(pool, s.heroPosition() + eng::Vec3(3, 0, 0), eng::Identity());
    ASSERT_NE(g, nullptr) << pool;
    g->GetComponent<T>()->_process();
  }

  EnemyScene s;
};

struct SoundCase {
  const char* name;
  // A function rather than a clip, so the clip is looked up when its case runs.
  SoundClip (*clip)();
  std::function<void(GameSoundsTest&)> act;
};

TEST_F(GameSoundsTest, EachGameEventPlaysItsClip) {
  // The cases share one scene and run in this order, so a case starts from what the earlier ones
  // left behind; LevelUp, for one, ends with the game in the LevelUp state just before Chest.
  const SoundCase cases[] = {
      {"ButtonTap", Sounds::ButtonTap,
       [](GameSoundsTest& t) {
         // Any button at all: the sound belongs to every tap, not to a panel.
         eng::GameObject& g = t.s.f.scene.canvas->AddChild("AnyButton");
         g.AddComponent<eng::RectTransform>().Place({0.5f, 0.5f}, {0, -600}, {200, 120});
         g.AddComponent<eng::Image>();
         g.AddComponent<eng::Button>();
         t.s.f.TapWidget(g);
       }},
      {"Hit", Sounds::Hit,
       [](GameSoundsTest& t) {
         auto& e = EnemyScene::Props(t.s.Enemy(0, {4, 0, 0}));
         e.curHp = 1000;
         e.OnTriggerEnter(t.Projectile("NearestBullet"));
       }},
      {"EnemyBurst", Sounds::EnemyBurst,
       [](GameSoundsTest& t) {
         EnemyScene::Props(t.s.Enemy(0, {4, 0, 0})).DestroyEnemy();
       }},
      {"Gem", Sounds::Gem,
       [](GameSoundsTest& t) {
         eng::GameObject* gem =
             t.s.pooler().SpawnFromPool("Exp1", t.s.heroPosition() + eng::Vec3(1, 0, 0), eng::Identity());
         gem->GetComponent<Exp>()->_moveToTop();
         const int before = t.Voices(Sounds::Gem());
         // The gem's sound may come some frames after the move begins, so this waits for the voice
         // before the loop makes its own check.
         t.s.f.RunUntil([&] { return t.Voices(Sounds::Gem()) > before; }, 120);
       }},
      {"Heart", Sounds::Heart, [](GameSoundsTest& t) { t.Pick<Heart>("Heart"); }},
      {"Magnet", Sounds::Magnet, [](GameSoundsTest& t) { t.Pick<Magnet>("Magnet"); }},
      {"Bomb", Sounds::Bomb, [](GameSoundsTest& t) { t.Pick<TNT>("TNT"); }},
      {"LevelUp", Sounds::LevelUp,
       [](GameSoundsTest& t) {
         t.s.gm()._setGameState(GameState::Play);
         // One more than the level's maximum, so a level-up is due.
         t.s.hero()._addExp(t.s.hero().maxExpInLevel + 1);
         const int before = t.Voices(Sounds::LevelUp());
         t.s.f.RunUntil([&] { return t.Voices(Sounds::LevelUp()) > before; }, 120);
         EXPECT_EQ(t.s.gm().gameState, GameState::LevelUp);
       }},
      {"Chest", Sounds::Chest, [](GameSoundsTest& t) { t.Pick<Chest>("Chest"); }},
  };
  for (const SoundCase& c : cases) {
    SCOPED_TRACE(c.name);
    const SoundClip clip = c.clip();
    ASSERT_NE(clip, nullptr);
    // The check is for a rise over this count, as earlier cases may have left voices of the same
    // clip playing.
    const int before = Voices(clip);
    c.act(*this);
    EXPECT_TRUE(s.f.RunUntil([&] { return Voices(clip) > before; }, 2)) << "no " << c.name << " heard";
  }
}

TEST_F(GameSoundsTest, ACrowdOfHitsInOneFrameIsOneHitHeardAndANewOneFollowsAfterAGap) {
  auto& e = EnemyScene::Props(s.Enemy(0, {4, 0, 0}));
  e.curHp = 100000;
  eng::Collider& bullet = Projectile("NearestBullet");
  // Counts starts of all clips, not voices in use, so it would also show a hit that began and
  // replaced the last one.
  const int64_t before = s.f.audio.stats().started;
  for (int i = 0; i < 40; ++i) e.OnTriggerEnter(bullet);
  EXPECT_EQ(Voices(Sounds::Hit()), 1);
  EXPECT_EQ(s.f.audio.stats().started, before + 1);
  s.f.Frames(6);
  e.OnTriggerEnter(bullet);
  EXPECT_EQ(s.f.audio.stats().started, before + 2) << "the next hit, a tenth of a second later";
}

}  // namespace
}  // namespace game
