// The Spider through play: it stands while its brood closes in and fires
// one volley 1.5 s before the stand ends, then runs with the brood behind
// it; whom its venom and its brood hurt.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game/enemies/EnemyProperties.h"
#include "game/enemies/Spider.h"
#include "tests/game/bosses/boss_fixture.h"

namespace game::boss_test {
namespace {

// The hero starts at the origin as a fixed target for the brood, and the helpers read the brood
// through the Spider that owns the list.
class SpiderTest : public BossFixture {
 protected:
  void SetUp() override {
    BossFixture::SetUp();
    PlaceHero({0, 0, 0});
    Move::instance->moveSpeed = 4;
  }
  // Returns a copy of the list, so a test can hold on to it while the Spider's own list changes.
  // The pointers still lead to the live mini spiders.
  static std::vector<MiniSpider*> Brood(const BossContent& c) { return c.boss->GetComponent<Spider>()->miniSpiderList; }
  // Averages over active mini spiders only, so a killed one does not distort the result. With none
  // active it returns -1, which no real distance can be, and avoids dividing by zero.
  float MeanBroodDistanceToHero(const BossContent& c) {
    float sum = 0;
    int n = 0;
    for (MiniSpider* m : Brood(c))
      if (m->gameObject().activeSelf()) {
        sum += Horizontal(m->transform().position(), HeroPosition());
        ++n;
      }
    return n ? sum / static_cast<float>(n) : -1;
  }
};

TEST_F(SpiderTest, ItStandsForSixSecondsWhileItsBroodClosesInRunsForItsRunAndStandsAgain) {
  BossContent spider = Appear(SpiderValues(), {10, 0, 0}, false);
  // With their colliders off, the mini spiders can walk right up to the hero without a touch
  // taking part in the test.
  for (MiniSpider* m : Brood(spider)) m->gameObject().GetComponent<eng::SphereCollider>()->SetEnabled(false);
  hero().blockDamage = true;  // the volley must not end the run
  ASSERT_EQ(spider.followers.size(), 4u);
  for (eng::GameObject* g : spider.followers) {
    EXPECT_TRUE(g->activeSelf()) << "the brood comes with the Spider";
    EXPECT_NE(g->name().find("MiniSpider"), std::string::npos);
  }
  f.Frames(2);
  float start = MeanBroodDistanceToHero(spider);
  // The volley is due at 6 - 1.5 = 4.5 s. Two frames and 4.4 s end just before it, so this
  // measures the walk alone.
  Seconds(4.4f);
  EXPECT_LT(MeanBroodDistanceToHero(spider), start - 3) << "the brood walks at the hero while the Spider stands";
  double run = UntilState(spider, "Run", 3);
  // UntilState counts from its own call, so the time already spent is added back: about 1.57 s of
  // waiting completes the 6 s stand.
  EXPECT_NEAR(run + 4.4 + 2 / 60.0, 6, 0.05) << "it stood for its idle duration";
  double idle = UntilState(spider, "Idle", 6);
  EXPECT_NEAR(idle, 4, 0.05) << "and ran for its run duration";
  spider.boss->SetActive(false);
  for (eng::GameObject* g : spider.followers) EXPECT_FALSE(g->activeSelf()) << "the brood goes with it";
}

TEST_F(SpiderTest, EachLiveMiniSpiderFiresOneBulletLateInTheStandAndAKilledOneDropsOut) {
  BossContent spider = Appear(SpiderValues(), {10, 0, 0}, false);
  std::vector<MiniSpider*> brood = Brood(spider);
  for (MiniSpider* m : brood) m->gameObject().GetComponent<eng::SphereCollider>()->SetEnabled(false);
  EnemyProperties& first = *brood[0]->gameObject().GetComponent<EnemyProperties>();
  first._takeDamage(static_cast<int32_t>(first.curHp));
  EXPECT_FALSE(brood[0]->gameObject().activeSelf()) << "a mini spider killed by skills just vanishes";
  double start = Now();
  std::vector<double> shots;
  PlaceHero({0, 0, -30});  // out of the venom's way: every bullet flies its life
  int live = 0;
  for (int frame = 0; frame < 60 * 6; ++frame) {
    f.Frames(1);
    int n = ActiveCount("SpiderBullet");
    // One entry for each bullet that is new in this frame, so a rise from 1 to 3 records the same
    // time twice. A falling count only lowers live and records nothing.
    for (int i = live; i < n; ++i) shots.push_back(Now() - start);
    live = n;
  }
  EXPECT_EQ(shots.size(), 3u) << "one bullet per live mini spider";
  ASSERT_FALSE(shots.empty());
  // The volley is called at 4.5 s and the earliest bullet follows 0.1 s later. With the tolerance,
  // the shots must lie between 4.55 s and about 5.07 s.
  EXPECT_GE(shots.front(), 6 - 1.5 + 0.1 - 0.05);
  EXPECT_LE(shots.back(), 6 - 1.5 + 0.5 + 1.0 / 60 + 0.05) << "0.1 to 0.5 s after the volley is called";
}

struct TouchCase {
  const char* what;
  bool bullet;  // a bullet, or the mini spider itself
};
inline void PrintTo(const TouchCase& c, std::ostream* os) {
  *os << c.what;
}

class SpiderTouch : public SpiderTest, public ::testing::WithParamInterface<TouchCase> {};

// The venom hurts with the big Spider's damage, whichever mini spider fired
// it; a mini spider's touch with its own, and pushes no one.
TEST_P(SpiderTouch, VenomHurtsWithTheSpidersDamageAMiniSpidersTouchWithItsOwn) {
  const TouchCase c = GetParam();
  BossContent spider = Appear(SpiderValues(), {12, 0, 0}, false);
  Spider& big = *spider.boss->GetComponent<Spider>();
  f.Frames(1);
  // The two damages differ, so the health lost tells whose value was used.
  big.damage = 30;
  for (MiniSpider* m : big.miniSpiderList) m->damage = 7;
  float before = hero().curHp;
  if (c.bullet) {
    for (MiniSpider* m : big.miniSpiderList) m->gameObject().SetActive(false);
    // The bullet starts 3 units to the +x side of the hero and faces -x, so it flies straight at
    // the hero. The brood is switched off first so that nothing else can take health.
    eng::GameObject* bullet =
        pooler().SpawnFromPool("SpiderBullet", HeroPosition() + eng::Vec3(3, 0.6f, 0), eng::LookRotation({-1, 0, 0}));
    ASSERT_NE(bullet, nullptr);
    ASSERT_TRUE(f.RunUntil([&] { return !bullet->activeSelf(); }, 120));
    EXPECT_FLOAT_EQ(hero().curHp, before - 30);
  } else {
    // A single mini spider stays active, so the loss of 7 cannot come from several touches added
    // together.
    for (size_t i = 1; i < big.miniSpiderList.size(); ++i) big.miniSpiderList[i]->gameObject().SetActive(false);
    MiniSpider& mini = *big.miniSpiderList[0];
    mini.BigSpider = nullptr;  // stays where it is put
    // It spends one frame clear of the hero before it is moved close, so the contact begins while
    // the test is watching.
    mini.transform().SetPosition(HeroPosition() + eng::Vec3(4, 0, 0));
    f.Frames(1);
    mini.transform().SetPosition(HeroPosition() + eng::Vec3(0.5f, 0, 0));
    f.Frames(3);
    EXPECT_FLOAT_EQ(hero().curHp, before - 7);
    EXPECT_FALSE(Move::instance->knockedBack()) << "no push";
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, SpiderTouch, ::testing::Values(TouchCase{"bullet", true}, TouchCase{"mini", false}));

}  // namespace
}  // namespace game::boss_test
