// The component lifecycle the game relies on: hook order on creation,
// activation and deactivation, Start before the first Update, deferred
// destroy, and changes to the hierarchy from inside hooks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"

namespace eng {
namespace {

// Checks the engine's object lifecycle by having components write each hook they receive into one
// shared log, which the tests compare with the exact expected order. A test builds objects, often
// clears the log to drop the setup's hooks, then switches objects or runs frames. Small local
// components change the hierarchy from inside their own hooks, to check that the engine copes
// while it is walking its objects. The later tests leave the log aside and check transforms,
// rotations and scene loading.
std::vector<std::string> gLog;

class Recorder : public Component {
 public:
  explicit Recorder(std::string id) : id_(std::move(id)) {}
  void Awake() override { gLog.push_back(id_ + ".Awake"); }
  void OnEnable() override { gLog.push_back(id_ + ".OnEnable"); }
  void OnDisable() override { gLog.push_back(id_ + ".OnDisable"); }
  void Start() override { gLog.push_back(id_ + ".Start"); }
  void Update() override { gLog.push_back(id_ + ".Update"); }
  void OnDestroy() override { gLog.push_back(id_ + ".OnDestroy"); }

 private:
  std::string id_;
};

class LifecycleTest : public ::testing::Test {
 protected:
  // The log is global and outlives the fixture, so whatever an earlier test left in it would
  // otherwise head this test's log.
  void SetUp() override { gLog.clear(); }
  Engine engine;
};

TEST_F(LifecycleTest, AddingToAnActiveObjectAwakesAndEnablesAtOnceAndStartsBeforeTheFirstUpdate) {
  GameObject& g = engine.CreateObject("g");
  g.AddComponent<Recorder>("a");
  // No frame has run yet: both hooks happened inside AddComponent.
  EXPECT_EQ(gLog, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
  engine.Frame(1 / 60.0f);
  engine.Frame(1 / 60.0f);
  EXPECT_EQ(gLog, (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.Update"}));
}

TEST_F(LifecycleTest, AnInactiveObjectAwakesOnItsFirstActivationOnly) {
  GameObject& g = engine.CreateObject("g");
  // Switched off before the component is added, so that AddComponent has to hold Awake back until
  // the first activation.
  g.SetActive(false);
  g.AddComponent<Recorder>("a");
  EXPECT_TRUE(gLog.empty());
  g.SetActive(true);
  g.SetActive(false);
  g.SetActive(true);
  EXPECT_EQ(gLog, (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.OnDisable", "a.OnEnable"}));
}

TEST_F(LifecycleTest, InstantiateAwakesOnlyAfterTheWholeTreeIsBuilt) {
  struct Probe : Component {
    bool sawChild = false;
    // Both things looked for are added after Probe in the template's builder. An Awake run
    // straight from AddComponent would find neither and leave sawChild false.
    void Awake() override { sawChild = transform().childCount() == 1 && gameObject().GetComponent<Recorder>(); }
  };
  Template t{"enemy", [](GameObject& root) {
               root.AddComponent<Probe>();
               root.AddComponent<Recorder>("r");
               root.AddChild("body").AddComponent<Recorder>("child");
             }};
  GameObject& copy = engine.Instantiate(t);
  EXPECT_TRUE(copy.GetComponent<Probe>()->sawChild);
  EXPECT_EQ(gLog, (std::vector<std::string>{"r.Awake", "r.OnEnable", "child.Awake", "child.OnEnable"}));
  gLog.clear();
  engine.Instantiate(t, nullptr, false);
  EXPECT_TRUE(gLog.empty()) << "an inactive copy runs no hooks";
}

TEST_F(LifecycleTest, DeactivatingAParentDisablesTheSubtreeAndKeepsChildrenActiveSelf) {
  GameObject& parent = engine.CreateObject("p");
  GameObject& child = parent.AddChild("c");
  parent.AddComponent<Recorder>("p");
  child.AddComponent<Recorder>("c");
  gLog.clear();
  parent.SetActive(false);
  EXPECT_EQ(gLog, (std::vector<std::string>{"p.OnDisable", "c.OnDisable"}));
  EXPECT_TRUE(child.activeSelf());
  EXPECT_FALSE(child.activeInHierarchy());
  gLog.clear();
  // The child is already inactive through its parent, so this changes its own flag without a hook.
  // That flag then keeps it off when the parent comes back.
  child.SetActive(false);
  parent.SetActive(true);
  EXPECT_EQ(gLog, (std::vector<std::string>{"p.OnEnable"})) << "an inactive child stays asleep";
}

TEST_F(LifecycleTest, DestroyIsDeferredToTheEndOfTheFrame) {
  struct Killer : Component {
    GameObject* victim = nullptr;
    void Update() override {
      if (victim) {
        engine().Destroy(*victim);
        // Looks the component up after Destroy, in the same Update, to show that the victim is
        // still whole until the frame ends.
        stillThere = victim->GetComponent<Recorder>() != nullptr;
        // Forgotten at once, because the object is gone after this frame and a later Update must
        // not touch it.
        victim = nullptr;
      }
    }
    // A local struct cannot use the fixture's engine member, so it reaches the engine through its
    // own object.
    Engine& engine() { return gameObject().engine(); }
    bool stillThere = false;
  };
  GameObject& victim = engine.CreateObject("v");
  victim.AddComponent<Recorder>("v");
  auto& killer = engine.CreateObject("k").AddComponent<Killer>();
  killer.victim = &victim;
  size_t before = engine.ObjectCount();
  engine.Frame(1 / 60.0f);
  EXPECT_TRUE(killer.stillThere);
  EXPECT_EQ(engine.ObjectCount(), before - 1);
  EXPECT_EQ(gLog.back(), "v.OnDestroy");
  // OnDisable comes before OnDestroy, so an object destroyed while active still gets its matching
  // disable.
  EXPECT_EQ(gLog[gLog.size() - 2], "v.OnDisable");
}

TEST_F(LifecycleTest, DeactivatingTheParentFromAChildsOnEnableLeavesEverythingConsistent) {
  struct Flipper : Component {
    // Runs while the parent's SetActive(true) is still under way, so the activation is reversed
    // from within.
    void OnEnable() override { transform().parent()->gameObject().SetActive(false); }
  };
  GameObject& parent = engine.CreateObject("p");
  // Off before the children are added; otherwise Flipper's OnEnable would fire inside
  // AddComponent, before the sibling exists.
  parent.SetActive(false);
  GameObject& child = parent.AddChild("c");
  child.AddComponent<Flipper>();
  auto& sibling = parent.AddChild("s").AddComponent<Recorder>("s");
  parent.SetActive(true);
  EXPECT_FALSE(parent.activeSelf());
  EXPECT_FALSE(child.activeInHierarchy());
  EXPECT_FALSE(sibling.isActiveAndEnabled());
  // Every OnEnable the sibling got was matched by an OnDisable.
  int balance = 0;
  // Adds 1 for an enable and takes 1 off for a disable. The sibling may be skipped altogether or
  // switched on and off again; both give 0.
  for (auto& e : gLog) balance += e == "s.OnEnable" ? 1 : e == "s.OnDisable" ? -1 : 0;
  EXPECT_EQ(balance, 0);
}

TEST_F(LifecycleTest, DeactivatingObjectsFromUpdateStopsTheirUpdatesTheSameFrame) {
  struct Disabler : Component {
    GameObject* other = nullptr;
    void Update() override { other->SetActive(false); }
  };
  // Created before the other object because updates run in creation order; the other way round, o
  // would update before it was switched off.
  auto& d = engine.CreateObject("d").AddComponent<Disabler>();
  GameObject& other = engine.CreateObject("o");
  other.AddComponent<Recorder>("o");
  d.other = &other;
  gLog.clear();
  engine.Frame(1 / 60.0f);
  EXPECT_EQ(gLog, (std::vector<std::string>{"o.Start", "o.OnDisable"}))
      << "Start ran at the frame's start; the Update after the deactivation did not";
}

// Switches the listed objects on, then off, in its next Update.
struct Switcher : Component {
  std::vector<GameObject*> on, off;
  void Update() override {
    // Switches on before off, which fixes the order of the hooks in the expected logs. The lists
    // are emptied afterwards so that a request is carried out once.
    for (GameObject* g : on) g->SetActive(true);
    for (GameObject* g : off) g->SetActive(false);
    on.clear();
    off.clear();
  }
};

TEST_F(LifecycleTest, ObjectsSwitchedOnAndOffAmongManyPooledOnesAreUpdatedInCreationOrder) {
  // A pool's switched-off copies are passed over by the frame walk without
  // being read; switching one on from an earlier Update still gets it its
  // Start and Update in the same frame, also after destroyed objects made
  // the walk's lists close up.
  auto& s = engine.CreateObject("s").AddComponent<Switcher>();
  std::vector<GameObject*> doomed, pool;
  for (int i = 0; i < 40; ++i) {
    GameObject& g = engine.CreateObject("p");
    // Added while the object is active, so Awake and OnEnable run here, before the switch-off.
    // That is why later activations log OnEnable without Awake.
    g.AddComponent<Recorder>("p" + std::to_string(i));
    g.SetActive(false);
    (i % 3 == 0 ? doomed : pool).push_back(&g);
  }
  for (GameObject* g : doomed) engine.Destroy(*g);
  engine.Frame(1 / 60.0f);
  ASSERT_EQ(pool.size(), 26u);  // p1, p2, p4, p5, ... p38
  gLog.clear();
  // Listed in reverse creation order on purpose: OnEnable follows this list, while Start and
  // Update follow creation order.
  s.on = {pool[20], pool[2]};  // p31, p4
  engine.Frame(1 / 60.0f);
  EXPECT_EQ(gLog, (std::vector<std::string>{"p31.OnEnable", "p4.OnEnable", "p4.Start", "p4.Update", "p31.Start",
                                            "p31.Update"}));
  gLog.clear();
  s.on = {pool[25]};  // p38
  s.off = {pool[20]};
  engine.Frame(1 / 60.0f);
  // p4 had its Start a frame ago and just updates. p31 is switched off before its turn comes, so
  // it gets no Update.
  EXPECT_EQ(gLog, (std::vector<std::string>{"p38.OnEnable", "p31.OnDisable", "p4.Update", "p38.Start", "p38.Update"}));
}

TEST_F(LifecycleTest, APoolOfHundredsKeepsItsOrderWhenManyDestroyedCopiesCloseUp) {
  // Hundreds of copies span many of the walk's blocks; destroying most of
  // them leaves enough holes for the lists to close up, which renumbers
  // every later copy. Copies switched on afterwards, in any order and from
  // the blocks before and after the switcher's, still run in creation order.
  std::vector<GameObject*> doomed, pool;
  // Called once on either side of the switcher's creation, so that there are copies both before
  // and after it in the walk. Every fourth copy is kept, which makes pool[n] the copy p(4n):
  // pool[140] is p560.
  auto makeCopies = [&](int from, int to) {
    for (int i = from; i < to; ++i) {
      GameObject& g = engine.CreateObject("p");
      g.AddComponent<Recorder>("p" + std::to_string(i));
      g.SetActive(false);
      (i % 4 == 0 ? pool : doomed).push_back(&g);
    }
  };
  makeCopies(0, 300);
  auto& s = engine.CreateObject("s").AddComponent<Switcher>();
  makeCopies(300, 600);
  for (GameObject* g : doomed) engine.Destroy(*g);
  engine.Frame(1 / 60.0f);
  ASSERT_EQ(pool.size(), 150u);  // p0, p4, p8, ... p596
  gLog.clear();
  s.on = {pool[140], pool[2], pool[100]};  // p560, p8, p400: only those after the switcher run this frame
  engine.Frame(1 / 60.0f);
  // p8 was created before the switcher, so the walk has already passed it: it is enabled now, but
  // its Start and Update wait for the next frame.
  EXPECT_EQ(gLog, (std::vector<std::string>{"p560.OnEnable", "p8.OnEnable", "p400.OnEnable", "p400.Start",
                                            "p400.Update", "p560.Start", "p560.Update"}));
  gLog.clear();
  s.on = {pool[149]};  // p596
  s.off = {pool[100]};
  engine.Frame(1 / 60.0f);
  // p8 gets its delayed Start and Update first, ahead of the switcher's own changes. p400 is off
  // again before the walk reaches it.
  EXPECT_EQ(gLog, (std::vector<std::string>{"p8.Start", "p8.Update", "p596.OnEnable", "p400.OnDisable", "p560.Update",
                                            "p596.Start", "p596.Update"}));
}

TEST_F(LifecycleTest, ADisabledComponentGetsNoUpdateButStillAwakes) {
  GameObject& g = engine.CreateObject("g");
  g.SetActive(false);
  auto& r = g.AddComponent<Recorder>("a");
  // Disabled before the first activation, so Awake is the one hook that activation may bring.
  r.SetEnabled(false);
  g.SetActive(true);
  engine.Frame(1 / 60.0f);
  EXPECT_EQ(gLog, (std::vector<std::string>{"a.Awake"}));
  r.SetEnabled(true);
  engine.Frame(1 / 60.0f);
  // Start was held back through the first frame and comes with the first one in which the
  // component is enabled.
  EXPECT_EQ(gLog, (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.Start", "a.Update"}));
}

TEST_F(LifecycleTest, TransformsComposeParentAndChild) {
  GameObject& parent = engine.CreateObject("p");
  GameObject& child = parent.AddChild("c");
  parent.transform().SetPosition({10, 0, 0});
  parent.transform().SetRotation(Euler(0, 90, 0));
  child.transform().SetLocalPosition({0, 0, 1});
  Vec3 p = child.transform().position();
  // The parent's 90 degree yaw turns the child's local +z into world +x, so its x is 10 + 1 = 11
  // and its z is 0.
  EXPECT_NEAR(p.x, 11, 1e-5);
  EXPECT_NEAR(p.z, 0, 1e-5);
  child.transform().SetPosition({0, 0, 0});
  // World zero lies 10 behind the parent along x; undoing the yaw turns that into -10 along the
  // local z.
  EXPECT_NEAR(Magnitude(child.transform().localPosition() - Vec3(0, 0, -10)), 0, 1e-4);
}

// Moves skip children already known to be stale and the change of frame
// under a parent at the identity: every read still sees the latest pose.
TEST_F(LifecycleTest, ChildrenFollowEveryMoveWhetherReadBetweenMovesOrNot) {
  GameObject& holder = engine.CreateObject("pool");  // at the identity
  GameObject& parent = holder.AddChild("p");
  GameObject& child = parent.AddChild("c");
  GameObject& grandchild = child.AddChild("g");
  child.transform().SetLocalPosition({0, 0, 1});
  grandchild.transform().SetLocalPosition({0, 1, 0});
  auto near = [](Vec3 a, Vec3 b) { return Magnitude(a - b) < 1e-5f; };

  parent.transform().SetPosition({1, 0, 0});
  // The first move has already marked the descendants stale, so this one may skip them; the read
  // below must still see x = 2.
  parent.transform().SetPosition({2, 0, 0});  // twice, nothing read between
  EXPECT_TRUE(near(grandchild.transform().position(), {2, 1, 1}));
  parent.transform().SetPosition({3, 0, 0});  // after a read
  EXPECT_TRUE(near(parent.transform().position(), {3, 0, 0}));
  EXPECT_TRUE(near(child.transform().position(), {3, 0, 1}));
  EXPECT_TRUE(near(grandchild.transform().position(), {3, 1, 1}));
  parent.transform().SetRotation(Euler(0, 90, 0));
  // The yaw swings the child's offset of 1 from z to x, so x is 3 + 1 = 4 and z is 0, while the
  // grandchild's y stays 1.
  EXPECT_TRUE(near(grandchild.transform().position(), {4, 1, 0}));

  // A child joining a parent whose children were all stale.
  parent.transform().SetPosition({5, 0, 0});
  GameObject& late = engine.CreateObject("late");
  // With false the local pose is kept, so late sits on its parent; keeping the world pose would
  // leave it at (1, 0, 0) after the next move. The newcomer must not be skipped as already stale.
  late.transform().SetParent(&parent.transform(), false);
  parent.transform().SetPosition({6, 0, 0});
  EXPECT_TRUE(near(late.transform().position(), {6, 0, 0}));

  // The holder leaves the identity: its children's moves change frame again.
  holder.transform().SetPosition({0, 0, 10});
  parent.transform().SetPosition({1, 0, 0});
  // The position set is a world one, so the holder's z of 10 is taken off: 0 - 10 = -10.
  EXPECT_TRUE(near(parent.transform().localPosition(), {1, 0, -10}));
  EXPECT_TRUE(near(parent.transform().position(), {1, 0, 0}));
}

TEST_F(LifecycleTest, APositiveYawTurnsForwardTowardPlusX) {
  Quat q = Euler(0, 90, 0);
  Vec3 f = q * Vectors::forward;
  EXPECT_NEAR(f.x, 1, 1e-6);
  EXPECT_NEAR(f.z, 0, 1e-6);
  Quat look = LookRotation({1, 0, 0});
  EXPECT_NEAR(Angle(look, q), 0, 1e-3);
  // A yaw past 180 comes back as 200, not as -160.
  EXPECT_NEAR(EulerAngles(Euler(10, 200, 30)).y, 200, 1e-3);
  // The target is 90 degrees away, so the turn stops at the 30 degree step.
  EXPECT_NEAR(Angle(RotateTowards(Identity(), q, 30), Identity()), 30, 1e-3);
}

TEST_F(LifecycleTest, SceneLoadsDestroyTheOldSceneButKeepPersistentObjects) {
  int loaded = 0;
  engine.RegisterScene(1, "one", [](Engine& e) { e.CreateObject("in-one"); });
  engine.RegisterScene(2, "two", [](Engine& e) { e.CreateObject("in-two"); });
  engine.AddSceneLoaded([&](int) { ++loaded; });
  engine.LoadScene(1);
  engine.Frame(1 / 60.0f);
  GameObject& keeper = engine.CreateObject("keeper");
  engine.DontDestroyOnLoad(keeper);
  ASSERT_NE(engine.Find("in-one"), nullptr);
  AsyncOperation& op = engine.LoadSceneAsync(2);
  // Set before any frame runs, so the load has no chance to activate first.
  op.allowSceneActivation = false;
  for (int i = 0; i < 10; ++i) engine.Frame(1 / 60.0f);
  EXPECT_FLOAT_EQ(op.progress, 0.9f) << "held at 0.9 until activation is allowed";
  // The old scene stays in place for as long as activation is held back.
  EXPECT_NE(engine.Find("in-one"), nullptr);
  op.allowSceneActivation = true;
  engine.Frame(1 / 60.0f);
  EXPECT_TRUE(op.isDone);
  EXPECT_EQ(engine.Find("in-one"), nullptr);
  EXPECT_NE(engine.Find("in-two"), nullptr);
  EXPECT_NE(engine.Find("keeper"), nullptr);
  EXPECT_EQ(engine.activeSceneIndex(), 2);
  // One call per scene load; the ten held frames added none.
  EXPECT_EQ(loaded, 2);
}

}  // namespace
}  // namespace eng
