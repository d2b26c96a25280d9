// The collision world in one page: a hero with a body, an enemy trigger, a
// tile under them, a query and a ray. Read this first.
#include <gtest/gtest.h>

#include "tests/engine/physics/physics_fixture.h"

namespace eng::testing_physics {
namespace {

class HelloPhysics : public PhysicsTest {};

TEST_F(HelloPhysics, AHeroWalksIntoATriggerIsFoundByAQueryAndStandsOnATileARayFinds) {
  constexpr int kEnemyLayer = 8, kGroundLayer = 9;
  GameObject& tile = Box("Tile", {0, -0.5f, 0}, {20, 1, 20}, Body::None, false, kGroundLayer);
  GameObject& hero = Sphere("Hero", {-3, 0.5f, 0}, 0.5f, Body::Dynamic);
  GameObject& pickup = Sphere("Coin", {0, 0.5f, 0}, 0.5f, Body::None, true, kEnemyLayer);
  Record(pickup);

  // The hero walks by velocity, as the game's movement does.
  hero.GetComponent<Rigidbody>()->velocity = {3, 0, 0};
  Steps(60);  // 1.2 s at 3 units/s: from x = -3 to x = 0.6
  EXPECT_EQ(CountOf(log, "Coin:TriggerEnter:Hero"), 1);
  EXPECT_GT(hero.transform().position().x, 0.0f);

  std::vector<Collider*> found;
  EXPECT_EQ(Physics::OverlapSphere({0, 0.5f, 0}, 1, LayerBit(kEnemyLayer), found), 1);
  EXPECT_EQ(found[0], pickup.GetComponent<Collider>());

  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(hero.transform().position() + Vec3(0, 5, 0), Vectors::down, 20, LayerBit(kGroundLayer), hit));
  EXPECT_EQ(hit.collider, tile.GetComponent<Collider>());
  EXPECT_NEAR(hit.point.y, 0.0f, 1e-5f);
}

}  // namespace
}  // namespace eng::testing_physics
