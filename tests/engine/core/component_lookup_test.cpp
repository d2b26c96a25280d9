// Component lookups: a final type is found by its exact type, any other
// through the class tree; both must answer what dynamic_cast answers.
#include <gtest/gtest.h>

#include "engine/core/engine.h"

namespace eng {
namespace {

struct Shape : Component {};
struct Round : Shape {};
struct Marker final : Component {};
// Component is not the first base: the lookup must hand back the adjusted
// address of the whole object, not the component's.
struct Extra {
  int weight = 7;
  virtual ~Extra() = default;
};
struct Tagged final : Extra, Component {};

TEST(ComponentLookup, FinalAndOpenTypesAreFoundLikeDynamicCast) {
  Engine engine;
  GameObject& parent = engine.CreateObject("parent");
  GameObject& child = engine.CreateObject("child", &parent);
  auto& round = parent.AddComponent<Round>();
  auto& marker = parent.AddComponent<Marker>();
  auto& tagged = child.AddComponent<Tagged>();

  EXPECT_EQ(parent.GetComponent<Marker>(), &marker);
  EXPECT_EQ(parent.GetComponent<Shape>(), &round) << "an open type matches its subclasses";
  EXPECT_EQ(parent.GetComponent<Round>(), &round);
  EXPECT_EQ(parent.GetComponent<Tagged>(), nullptr);
  EXPECT_EQ(child.GetComponent<Marker>(), nullptr);

  Tagged* found = child.GetComponent<Tagged>();
  ASSERT_EQ(found, &tagged);
  EXPECT_EQ(found->weight, 7);
  EXPECT_EQ(static_cast<Component*>(found), child.components().front().get());

  EXPECT_EQ(child.GetComponentInParent<Marker>(), &marker);
  EXPECT_EQ(engine.FindObjectOfType<Tagged>(), &tagged);
  std::vector<Marker*> markers;
  parent.GetComponentsInChildren<Marker>(markers);
  EXPECT_EQ(markers, std::vector<Marker*>{&marker});
  int seen = 0;
  engine.ForEachComponent<Tagged>([&](Tagged& t) { seen += &t == &tagged; });
  EXPECT_EQ(seen, 1);
}

}  // namespace
}  // namespace eng
