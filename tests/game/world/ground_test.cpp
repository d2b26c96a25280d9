// The endless ground: grid snapping, the position record, the two floor
// styles, theme decorations, edge triggers, restart, and long walks under
// the joystick with a tile under the hero at every physics step.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/physics/physics.h"
#include "engine/ui/joystick.h"
#include "game/content/WorldContent.h"
#include "game/player/Move.h"
#include "game/player/Player.h"
#include "game/run/GameManager.h"
#include "game/types.h"
#include "game/world/BotSpawn.h"
#include "game/world/GroundOff.h"
#include "game/world/GroundPool.h"
#include "game/world/GroundSpawn.h"
#include "game/world/GroundSpawner.h"
#include "game/world/GroundTheme.h"
#include "game/world/GroundTile.h"
#include "game/world/LeftSpawn.h"
#include "game/world/RightSpawn.h"
#include "game/world/TopSpawn.h"
#include "tests/support/scene_fixture.h"

namespace game {
namespace {

using testing_support::SceneFixture;

// Expected positions are compared whole, height included, so they are built from the spawner's own
// height constant rather than a literal.
constexpr float kY = GroundSpawner::kTileHeight;
const int kGroundMask = eng::LayerBit(Layers::kGround);

// Both accessors read the static instance on each call, so they follow whichever world the current
// test has built. Neither checks for null: a SceneFixture or ThemeWorld must exist first.
GroundSpawner& spawner() { return *GroundSpawner::instance; }
GroundPool& pool() { return *GroundPool::instance; }

// Adds activeSelf() as 0 or 1 over the whole pool, so the count covers tiles laid by the scene
// itself as well as those a test asks for. Tests therefore compare it with a count taken
// beforehand, or with an upper bound.
int ActiveTiles() {
  int n = 0;
  for (eng::GameObject* g : pool().pooledObjects) n += g->activeSelf();
  return n;
}
int FreeTiles() { return static_cast<int>(pool().pooledObjects.size()) - ActiveTiles(); }

// Skips switched-off copies, so a spare tile whose transform happens to match does not count as
// floor. Returns null when no active tile is there. A test that wants to look at a tile after it
// is cleared must fetch the pointer before clearing it.
eng::GameObject* TileAt(eng::Vec3 p) {
  for (eng::GameObject* g : pool().pooledObjects)
    if (g->activeSelf() && g->transform().position() == p) return g;
  return nullptr;
}

// A probe of either kind standing on its own at `at`.
template <class Probe>
Probe& StandAlone(eng::Engine& engine, eng::Vec3 at) {
  // The layer mask is set by hand because no scene wiring does it for this object. The engine owns
  // the object, and the returned reference lets the test call the probe's method directly instead
  // of waiting for a frame.
  eng::GameObject& g = engine.CreateObject("probe");
  g.transform().SetPosition(at);
  auto& probe = g.AddComponent<Probe>();
  probe.groundLayer = kGroundMask;
  return probe;
}

// --- snapping and the record ---------------------------------------------------------

struct SnapCase {
  float v;
  float snapped;
};

// The halves show the tie rule: 30 is 1.5 tiles and goes up to 2 (40), while 50 is 2.5 tiles and
// goes down to 2 (40). Plain round-half-up would give 60 for 50, and would send 10 to 20 instead
// of 0.
TEST(GroundGrid, ACoordinateSnapsToTheNearestMultipleOfTwentyWithHalvesToTheEvenOne) {
  const SnapCase table[] = {{30, 40},   {10, 0},    {-30, -40}, {-10, 0}, {50, 40}, {-50, -40}, {70, 80},
                            {29.9f, 20}, {30.1f, 40}, {0, 0},     {9.99f, 0}, {-15, -20}, {1234, 1240}};
  for (const SnapCase& c : table) EXPECT_EQ(SnapToTileGrid(c.v), c.snapped) << c.v;
}

class GroundTest : public ::testing::Test {
 protected:
  SceneFixture f;
};

TEST_F(GroundTest, ALayingProbeOverBareGroundAsksForTheTileOfItsGridCell) {
  // The second component of each Vec2 is world z, not height. Most coordinates are exact halves,
  // so the tie rule matters here too: 530 is 26.5 tiles and gives 520, 510 is 25.5 tiles and gives
  // 520 as well.
  struct Case {
    eng::Vec2 probe;
    eng::Vec2 tile;
  };
  const Case table[] = {{{530, 10}, {520, 0}}, {{510, 1030}, {520, 1040}}, {{-530, 0}, {-520, 0}}, {{-470, -990}, {-480, -1000}}};
  for (const Case& c : table) {
    StandAlone<GroundSpawn>(f.engine, {c.probe.x, 2, c.probe.y}).SpawnGround();
    eng::Vec3 tile{c.tile.x, kY, c.tile.y};
    EXPECT_TRUE(spawner().IsRecorded(tile)) << c.probe.x << ", " << c.probe.y;
    EXPECT_NE(TileAt(tile), nullptr);
  }
}

TEST_F(GroundTest, ALayingProbeOverATileAsksForNothing) {
  // The scene has already laid and recorded its first floor, so the test checks that the size does
  // not change rather than naming a number. The probe at (3, 4) stands over the start tile at the
  // origin.
  size_t before = spawner().positions.size();
  StandAlone<GroundSpawn>(f.engine, {3, 2, 4}).SpawnGround();
  EXPECT_EQ(spawner().positions.size(), before);
}

TEST_F(GroundTest, TwoCallsForTheSamePositionLayOneTile) {
  int active = ActiveTiles();
  size_t recorded = spawner().positions.size();
  // The second call must be stopped by the record, not by the pool, which still has spare tiles on
  // this floor. Without that check two tiles would lie on top of each other and drain the pool.
  spawner()._Spawner({400, kY, 400});
  spawner()._Spawner({400, kY, 400});
  EXPECT_EQ(ActiveTiles(), active + 1);
  EXPECT_EQ(spawner().positions.size(), recorded + 1);
  EXPECT_EQ(spawner().positions.back().first, spawner().index - 1) << "keys are the running placement number";
}

TEST_F(GroundTest, AClearingProbeSwitchesTheTileOffAndForgetsItsPosition) {
  spawner()._Spawner({400, kY, 400});
  eng::GameObject* tile = TileAt({400, kY, 400});
  ASSERT_NE(tile, nullptr);
  // The probe stands off centre, at (395, 407), yet the entry that must go is the tile's own (400,
  // 400). Switching off and forgetting have to happen together: a position still on record would
  // refuse a new tile, as the last two lines check.
  StandAlone<GroundOff>(f.engine, {395, 2, 407}).OffGround();
  EXPECT_FALSE(tile->activeSelf());
  EXPECT_FALSE(spawner().IsRecorded({400, kY, 400}));
  spawner()._Spawner({400, kY, 400});
  EXPECT_NE(TileAt({400, kY, 400}), nullptr) << "a forgotten position takes a tile again";
}

TEST_F(GroundTest, ForgettingAPositionRemovesEveryEntryWithinAHundredThousandth) {
  // Entries are pushed straight into the record because _Spawner would refuse a duplicate. As a
  // float 600.000004 rounds to 600, so the first two entries are equal under different keys and
  // both must go. The third, 0.01 away, must survive, which also shows that IsRecorded does not
  // match that loosely.
  spawner().positions.emplace_back(1000, eng::Vec3(600, kY, 600));
  spawner().positions.emplace_back(1001, eng::Vec3(600.000004f, kY, 600));
  spawner().positions.emplace_back(1002, eng::Vec3(600.01f, kY, 600));
  spawner().RemoveGround({600, kY, 600});
  EXPECT_FALSE(spawner().IsRecorded({600, kY, 600}));
  EXPECT_TRUE(spawner().IsRecorded({600.01f, kY, 600}));
}

TEST(GroundSingleKind, WithEveryTileInUseANewPositionIsRecordedBareAndStaysBare) {
  // Level argument 2 gives the single-kind floor, whose pool of 20 is small enough to use up. That
  // is why this test builds its own fixture instead of using GroundTest's.
  SceneFixture f(2);
  ASSERT_EQ(spawner().groundName, "Single");
  ASSERT_EQ(pool().pooledObjects.size(), 20u) << "one template of the single-kind floor";
  // The free count is read once in the loop's initialiser. Calling FreeTiles() in the condition
  // would compare a rising i with a shrinking count and stop about halfway.
  for (int i = 0, free = FreeTiles(); i < free; ++i) spawner()._Spawner({1000 + 20.0f * i, kY, 1000});
  ASSERT_EQ(FreeTiles(), 0);
  eng::Vec3 bare{1000, kY, 2000};
  spawner()._Spawner(bare);
  EXPECT_TRUE(spawner().IsRecorded(bare));
  EXPECT_EQ(TileAt(bare), nullptr);
  // A tile comes free again, but the recorded position keeps its probe quiet.
  TileAt({1000, kY, 1000})->SetActive(false);
  // The probe at (1003, 1996) snaps to (1000, 2000), the bare position. Its ray finds no tile, so
  // the record alone is what keeps it from asking again.
  StandAlone<GroundSpawn>(f.engine, {1003, 2, 1996}).SpawnGround();
  f.Frames(3);
  EXPECT_EQ(TileAt(bare), nullptr) << "bare until the position is forgotten";
  // Forgetting comes first: while the position is recorded, _Spawner ignores it even though a tile
  // is free.
  spawner().RemoveGround(bare);
  spawner()._Spawner(bare);
  EXPECT_NE(TileAt(bare), nullptr);
}

TEST_F(GroundTest, TheFourKindFloorTakesEachTileFromTheBlockOfItsKind) {
  // Four kinds of 20 copies, stored block after block, so a copy's kind is its index divided by
  // 20: copy 45 belongs to kind 2. The check on seen below relies on this layout.
  ASSERT_EQ(pool().pooledObjects.size(), 80u);
  for (size_t i = 0; i < 80; ++i)
    EXPECT_EQ(pool().pooledObjects[i]->name(), spawner().groundTile[i / 20].name) << "copy " << i;
  // Many placements, each switched off again: every kind comes up.
  bool seen[4] = {false, false, false, false};
  for (int i = 0; i < 80; ++i) {
    // Each placement uses a new x because switching a tile off directly leaves its position on
    // record. Switching it off still returns the copy, so 80 placements do not exhaust the pool.
    eng::Vec3 p{2000 + 20.0f * i, kY, 0};
    spawner()._Spawner(p);
    eng::GameObject* tile = TileAt(p);
    ASSERT_NE(tile, nullptr);
    size_t index = static_cast<size_t>(std::find(pool().pooledObjects.begin(), pool().pooledObjects.end(), tile) -
                                       pool().pooledObjects.begin());
    seen[index / 20] = true;
    tile->SetActive(false);
  }
  EXPECT_TRUE(seen[0] && seen[1] && seen[2] && seen[3]);
}

// --- decorations -----------------------------------------------------------------------

// A small world of its own: a pool with one decorated template and a spawner.
struct ThemeWorld {
  explicit ThemeWorld(EventTheme theme) {
    // The components are added first and configured afterwards, and the single Frame at the end
    // makes them act on the settings. Anything the pool or spawner needs must be set before that
    // call.
    eng::GameObject& poolObject = engine.CreateObject("GroundPool");
    auto& p = poolObject.AddComponent<GroundPool>();
    p.amountToPool = 3;
    p.themeEnum = theme;
    eng::Template rock{"Rock", [](eng::GameObject&) {}};
    // The order of this list matters: themeIndex is the place of the matching entry, so Christmas
    // gives 1. Its two rocks match the two spots on the tile below.
    p.themeData = {{EventTheme::Halloween, {rock}}, {EventTheme::Christmas, {rock, rock}}};
    eng::GameObject& spawnerObject = engine.CreateObject("GroundSpawner");
    auto& s = spawnerObject.AddComponent<GroundSpawner>();
    s.groundName = "Single";
    // This builder runs for each pooled copy, so each tile gets its own Theme child to hold its
    // decorations, and themeParent points into that same tile.
    s.groundTile = {{"Tile", [](eng::GameObject& g) {
                       g.SetLayer(Layers::kGround);
                       g.AddComponent<eng::BoxCollider>().size = {20, 1, 20};
                       auto& theme = g.AddComponent<GroundTheme>();
                       theme.themeParent = &g.AddChild("Theme").transform();
                       theme.themePositions = {{-5, 0.5f, 3}, {6, 0.5f, -2}};
                     }}};
    engine.Frame(1 / 60.0f);
  }
  // Must stay declared before physics, which is built from it; members are destroyed in reverse
  // order, so physics goes first.
  eng::Engine engine;
  eng::PhysicsWorld physics{engine};
};

TEST(GroundThemes, EveryPooledTileCarriesOneDecorationPerSpotOfTheChaptersTheme) {
  ThemeWorld w(EventTheme::Christmas);
  EXPECT_EQ(pool().themeIndex, 1);
  ASSERT_EQ(pool().pooledObjects.size(), 3u);
  for (eng::GameObject* tile : pool().pooledObjects) {
    eng::Transform& parent = *tile->GetComponent<GroundTheme>()->themeParent;
    ASSERT_EQ(parent.childCount(), 2);
    // Spots are where the tile was pooled (the origin); the decorations then travel with it.
    eng::Vec3 offset = parent.GetChild(0).position() - tile->transform().position();
    // Measured relative to the tile, because start tiles have been moved since they were pooled. A
    // decoration left behind in world space would fail here.
    EXPECT_NEAR(eng::Distance(offset, {-5, 0.5f, 3}), 0, 1e-4f);
    float yaw = parent.GetChild(1).eulerAngles().y;
    EXPECT_NEAR(yaw, std::round(yaw), 1e-2f) << "a whole number of degrees";
  }
}

TEST(GroundThemes, AThemeThatMatchesNoDecorationSetLeavesTheTilesBare) {
  ThemeWorld w(EventTheme::Easter);
  EXPECT_EQ(pool().themeIndex, -1);
  for (eng::GameObject* tile : pool().pooledObjects)
    EXPECT_EQ(tile->GetComponent<GroundTheme>()->themeParent->childCount(), 0);
  // A theme index of -1 must not stop the spawner: the two start tiles are still laid and
  // recorded.
  EXPECT_TRUE(spawner().IsRecorded({0, kY, 0}));
  EXPECT_TRUE(spawner().IsRecorded({0, kY, 20})) << "every floor starts under the hero and ahead of it";
}

// --- edge triggers ------------------------------------------------------------------------

struct EdgeCase {
  // One row per side. The tile offsets are x and z from the trigger's position, near row first,
  // and within a row the middle tile comes before its neighbours.
  const char* name;
  eng::Vec3 inside;   // hero offset that satisfies the trigger
  eng::Vec3 outside;  // one that does not
  eng::Vec2 tiles[6];  // expected placements, in order, as offsets
};

template <class Edge>
EdgeSpawn& MakeEdge(eng::Engine& engine, eng::Vec3 at) {
  // Returns the common EdgeSpawn type so that the test can drive the four sides through one
  // pointer.
  eng::GameObject& g = engine.CreateObject("edge");
  g.transform().SetPosition(at);
  g.AddComponent<eng::BoxCollider>().isTrigger = true;
  return g.AddComponent<Edge>();
}

TEST_F(GroundTest, AnEdgeEnteredFromInsideLaysSixTilesBeyondItAndGoesAway) {
  eng::GameObject& heroProbe = f.engine.CreateObject("Player");
  heroProbe.SetTag("Player");
  auto& heroCollider = heroProbe.AddComponent<eng::SphereCollider>();
  const eng::Vec3 t{3000, 0, 3000};
  const EdgeCase table[] = {
      {"bottom", {0, 0, 1}, {0, 0, -1}, {{0, -18.5f}, {20, -18.5f}, {-20, -18.5f}, {0, -38.5f}, {20, -38.5f}, {-20, -38.5f}}},
      {"top", {0, 0, -1}, {0, 0, 1}, {{0, 18.5f}, {20, 18.5f}, {-20, 18.5f}, {0, 38.5f}, {20, 38.5f}, {-20, 38.5f}}},
      {"left", {1, 0, 0}, {-1, 0, 0}, {{-18.5f, 0}, {-18.5f, 20}, {-18.5f, -20}, {-38.5f, 0}, {-38.5f, 20}, {-38.5f, -20}}},
      {"right", {-1, 0, 0}, {1, 0, 0}, {{18.5f, 0}, {18.5f, 20}, {18.5f, -20}, {38.5f, 0}, {38.5f, 20}, {38.5f, -20}}},
  };
  for (int k = 0; k < 4; ++k) {
    const EdgeCase& c = table[k];
    // Edges stand 200 apart and tiles reach at most 38.5 from their trigger, so one edge's tiles
    // cannot already be on record for the next. Offsets are added unsnapped: the bottom edge at z
    // 3000 lays rows at 2981.5 and 2961.5.
    eng::Vec3 at = t + eng::Vec3(200.0f * k, 0, 0);
    EdgeSpawn* edge = k == 0   ? &MakeEdge<BotSpawn>(f.engine, at)
                      : k == 1 ? &MakeEdge<TopSpawn>(f.engine, at)
                      : k == 2 ? static_cast<EdgeSpawn*>(&MakeEdge<LeftSpawn>(f.engine, at))
                               : &MakeEdge<RightSpawn>(f.engine, at);
    f.Frames(1);  // the trigger finds the spawner on its first frame
    // Taken after the frame above, so anything the scene records during it is not mistaken for the
    // trigger's work.
    size_t before = spawner().positions.size();
    heroProbe.transform().SetPosition(at + c.outside);
    edge->OnTriggerEnter(heroCollider);
    f.Frames(1);
    EXPECT_EQ(spawner().positions.size(), before) << c.name << ": entered from outside";
    EXPECT_FALSE(edge->gameObject().destroyed()) << c.name << ": not used up";

    heroProbe.transform().SetPosition(at + c.inside);
    edge->OnTriggerEnter(heroCollider);
    // Fatal on purpose: the loop below indexes six entries past before and would read out of range
    // if fewer had been added.
    ASSERT_EQ(spawner().positions.size(), before + 6) << c.name;
    for (int i = 0; i < 6; ++i) {
      eng::Vec3 want = at + eng::Vec3(c.tiles[i].x, kY, c.tiles[i].y);
      EXPECT_EQ(spawner().positions[before + static_cast<size_t>(i)].second, want) << c.name << " tile " << i;
    }
    EXPECT_TRUE(edge->gameObject().destroyed()) << c.name;
    f.Frames(1);
  }
}

TEST_F(GroundTest, TheScenesEdgeTriggersWidenTheFirstFloorOnTheGrid) {
  // The bottom edge of the first floor: walking down from the start.
  f.scene.gameManager->joystick->SetActive(true);
  f.engine.input().SetKey(eng::Key::S, true);
  f.Frames(60);
  f.engine.input().SetKey(eng::Key::S, false);
  EXPECT_EQ(f.engine.Find("BotSpawn"), nullptr) << "used up";
  EXPECT_NE(f.engine.Find("TopSpawn"), nullptr);
  for (const auto& entry : spawner().positions) {
    // Edge offsets such as 18.5 are not multiples of 20, so tiles land on the grid only if the
    // trigger itself stands 1.5 off it. A misplaced trigger shows up here as a remainder. For
    // negative coordinates fmod can give -0, which still equals 0.
    EXPECT_EQ(std::fmod(entry.second.x, 20.0f), 0) << entry.second.x;
    EXPECT_EQ(std::fmod(entry.second.z, 20.0f), 0) << entry.second.z;
  }
}

// --- restart -----------------------------------------------------------------------------

TEST_F(GroundTest, ARestartKeepsTheTwoStartTilesAndStartsAnEmptyRecord) {
  spawner()._Spawner({900, kY, 900});
  spawner().Restart();
  // Right after a restart the start tiles are laid but not on record, so IsRecorded and TileAt
  // disagree about them. The frames below give the laying probes a chance to double them.
  EXPECT_TRUE(spawner().positions.empty());
  EXPECT_EQ(spawner().index, 0);
  EXPECT_NE(TileAt({0, kY, 0}), nullptr);
  EXPECT_NE(TileAt({0, kY, 20}), nullptr);
  EXPECT_EQ(TileAt({900, kY, 900}), nullptr) << "left behind far away, its copy is free again";
  f.Frames(2);
  EXPECT_EQ(TileAt({0, kY, 0}) != nullptr, true);
  EXPECT_FALSE(spawner().IsRecorded({0, kY, 0})) << "the start tile's ray keeps it from being doubled";
}

TEST_F(GroundTest, RunRestartsAfterLongWalksLeaveEnoughTilesForEveryNewFloor) {
  // Each run ends far from the start; the floor it leaves there would
  // never pass under a clearing probe again.
  for (int run = 0; run < 6; ++run) {
    // Each run ends 1000 units beyond the last, and three frames let a floor form there. If a
    // restart left those tiles switched on, six runs would eat into the pool until the new floor
    // had holes.
    Player::instance->transform().SetPosition({3000.0f + 1000 * run, 0, -2000});
    f.Frames(3);
    f.scene.gameManager->Restart();
    f.Frames(3);
    int bare = 0;
    // The offsets are used as world positions because a restarted run begins at the origin. Each
    // missed ray adds one to bare.
    for (eng::Vec2 o : LayingProbeOffsets()) {
      eng::RaycastHit hit;
      bare += !eng::Physics::Raycast({o.x, 2, o.y}, {0, -1, 0}, 20, kGroundMask, hit);
    }
    EXPECT_EQ(bare, 0) << "after run " << run + 1;
    EXPECT_LE(ActiveTiles(), 12) << "the new floor alone, each start tile once";
  }
}

// --- long walks ------------------------------------------------------------------------

// Checks the floor at every physics step: a tile under the hero, and how
// many tiles are switched on.
// Every tenth step it also asks for the tile under each probe, and under
// the edges and corners of the tiles about the hero (where two tiles meet),
// both from the laid tiles and by the world's ray: the answers must agree.
struct FloorWatch : eng::Component {
  // Has to be set before the first physics step, since FixedUpdate reads it unchecked.
  eng::Transform* hero = nullptr;
  int steps = 0;
  int uncovered = 0;
  int maxActive = 0;
  // Starts at 0, so only a drop below ground level is ever recorded.
  float lowest = 0;
  int lookups = 0;
  int lookupsDiffering = 0;
  void FixedUpdate() override {
    ++steps;
    eng::RaycastHit hit;
    eng::Vec3 at = hero->position();
    // The ray starts 1 above the hero's position and is 3 long, so it reaches 2 below it. Starting
    // above keeps a hero resting on the surface from casting from inside the tile.
    if (!eng::Physics::Raycast(at + eng::Vec3(0, 1, 0), {0, -1, 0}, 3, kGroundMask, hit)) ++uncovered;
    maxActive = std::max(maxActive, ActiveTiles());
    lowest = std::min(lowest, at.y);
    if (steps % 10 == 0) CompareTileLookups(at);
  }
  void CompareTileLookups(eng::Vec3 at) {
    std::vector<eng::Vec3> points;
    for (auto offsets : {LayingProbeOffsets(), ClearingProbeOffsets()})
      for (eng::Vec2 o : offsets) points.push_back(at + eng::Vec3(o.x, kProbeHeight, o.y));
    // Gives a 3 by 3 set of points: centre, edge midpoints and corners of the hero's tile. At x 33
    // the cell is 40, so with a half tile of 10 the points lie at 30, 40 and 50.
    const float x = SnapToTileGrid(at.x), z = SnapToTileGrid(at.z), half = GroundSpawner::kTileSize / 2;
    for (float dx : {-half, 0.0f, half})
      for (float dz : {-half, 0.0f, half}) points.push_back({x + dx, kProbeHeight, z + dz});
    for (eng::Vec3 p : points) {
      eng::RaycastHit fromTiles, byRay;
      bool found = false;
      // A false return means the lookup cannot answer for this point, which is different from
      // answering with found = false for bare ground. Such points are left out of both counters,
      // so ExpectFloorHeld also demands a minimum number of lookups.
      if (!GroundTile::TryRayDown(p, {0, -1, 0}, GroundSpawn::kRayLength, kGroundMask, found, fromTiles)) continue;
      ++lookups;
      bool hitByRay = eng::Physics::Raycast(p, {0, -1, 0}, GroundSpawn::kRayLength, kGroundMask, byRay,
                                            eng::QueryTriggerInteraction::Ignore);
      // Exact comparison, floats included: the lookup must reproduce the ray bit for bit in value,
      // not merely closely. When both miss, the untouched default hits are compared and agree.
      bool same = found == hitByRay && fromTiles.collider == byRay.collider && fromTiles.distance == byRay.distance &&
                  fromTiles.point == byRay.point && fromTiles.normal == byRay.normal;
      lookupsDiffering += !same;
    }
  }
};

class LongWalk : public ::testing::Test {
 protected:
  void SetUp() override {
    // The joystick is switched on and the watch is given its hero before any frame of the walk
    // runs. Both pointers refer to objects owned by the fixture's engine.
    f.scene.gameManager->joystick->SetActive(true);
    hero = &Player::instance->transform();
    watch = &f.engine.CreateObject("watch").AddComponent<FloorWatch>();
    watch->hero = hero;
  }
  // Walks until `distance` units are covered, calling steer(t) every frame.
  template <class Steer>
  void Walk(float distance, Steer steer) {
    float walked = 0;
    eng::Vec3 last = hero->position();
    // The frame cap ends the loop if the hero gets stuck, and the assertion after it then reports
    // the shortfall. Distance is summed along the path and ignores height, so falling does not
    // count as walking.
    for (int frame = 0; walked < distance && frame < 200000; ++frame) {
      steer(frame);
      f.engine.Frame(SceneFixture::kFrame);
      eng::Vec3 now = hero->position();
      walked += eng::Distance({now.x, 0, now.z}, {last.x, 0, last.z});
      last = now;
      if (frame % 600 == 0) ExpectNoBarePositions();
    }
    ASSERT_GE(walked, distance);
  }
  void ExpectNoBarePositions() {
    // A recorded position without a tile stays bare until it is forgotten, so it would be a
    // lasting hole. The fatal assertion leaves only this helper; the walk itself goes on.
    for (const auto& entry : spawner().positions) ASSERT_NE(TileAt(entry.second), nullptr) << "bare tile in view";
  }
  void ExpectFloorHeld() {
    // The minimum step and lookup counts guard against an empty pass, where the zero counters
    // would hold simply because the watch never ran. Twenty is also the whole pool of the
    // single-kind floor, so a floor within this limit would fit there too.
    EXPECT_GT(watch->steps, 1000);
    EXPECT_EQ(watch->uncovered, 0) << "steps without a tile under the hero";
    EXPECT_LE(watch->maxActive, 20) << "tiles switched on at once";
    EXPECT_GT(watch->lowest, -0.1f) << "the hero never dropped";
    EXPECT_LE(spawner().positions.size(), 20u);
    EXPECT_GT(watch->lookups, 1000) << "the laid tiles answered the probes";
    EXPECT_EQ(watch->lookupsDiffering, 0) << "tile lookups that differ from the world's ray";
  }

  SceneFixture f;
  eng::Transform* hero = nullptr;
  FloorWatch* watch = nullptr;
};

TEST_F(LongWalk, TwoThousandUnitsInAStraightLineAlwaysHaveATileUnderTheHero) {
  // Toward the camera and to the right: the short side of the laid floor.
  f.engine.input().SetKey(eng::Key::S, true);
  f.engine.input().SetKey(eng::Key::D, true);
  // The keys stay down between frames, so there is nothing to steer.
  Walk(2000, [](int) {});
  f.engine.input().SetKey(eng::Key::S, false);
  f.engine.input().SetKey(eng::Key::D, false);
  ExpectFloorHeld();
  // Straight-line distance from the origin, unlike the path length Walk measures, so a hero that
  // curved or turned back would fail.
  EXPECT_GT(eng::Distance(hero->position(), {0, 0, 0}), 1900);
}

TEST_F(LongWalk, TwoThousandUnitsInCirclesOfEverySizeAlwaysHaveATileUnderTheHero) {
  eng::Vec2 centre = f.ui.ScreenCenter(*f.scene.gameManager->joystick->GetComponent<eng::RectTransform>());
  f.engine.input().PointerDown(centre + eng::Vec2(100, 0));
  // Circles of radius 45, 12 and 3 units: the stick turns at speed / radius.
  const float radii[] = {45, 12, 3};
  // Carried over from one radius to the next so that the stick never jumps. It starts at 0,
  // matching the pointer's first position to the right of the centre.
  float angle = 0;
  for (float radius : radii) {
    Walk(2000.0f / 3, [&](int) {
      // Moving at speed v on a circle of radius r turns v / r radians per second, so radius 3
      // turns the stick 15 times as fast as 45. Each walk is about 667 units: a little over two
      // laps of the largest circle and about 35 of the smallest, which repeatedly crosses the same
      // few tiles.
      angle += Move::instance->moveSpeed / radius * SceneFixture::kFrame;
      f.engine.input().PointerMove(centre + eng::Vec2(std::cos(angle), std::sin(angle)) * 100.0f);
    });
  }
  f.engine.input().PointerUp(centre);
  ExpectFloorHeld();
}

}  // namespace
}  // namespace game
