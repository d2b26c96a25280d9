// The chapter's boss in a chapter scene, made from data/bosses.json:
//   - the boss object of the chapter's kind (its name is the kind: "Bat",
//     "Dino", ...), inactive until the chapter script calls it at level 44,
//     with its body, physics, EnemyProperties (isBoss), the kind's
//     component and, for the kinds run by one, its animation state machine;
//   - objects that come and go with it (the Spider's mini spiders);
//   - the pools its attacks take from: "Crosshair" and the kind's own
//     (added to the pooler's scene list unless already there);
//   - its health bar at the top of the play screen, shown while it lives,
//     and the boss warning banner, unless the interface already has one.
//
// bosses.json holds the values of each boss kind under "kinds" and the
// chapter table under "chapters" (which kind each chapter meets and its
// health). A bad file throws DataError naming the file, the field and the
// reason.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/engine.h"

namespace game {

class Boss;
class DataFile;
class HealthBar;
class ObjectPooler;
class UIManager;

// --- scene values read from data/ -------------------------------------------------

// The values of one boss, as a chapter meets it.
struct BossData {
  int32_t chapter = 1;
  std::string kind;         // "Bat", "Dino", ... (the boss object's name)
  std::string displayName;  // over the health bar
  float hp = 1000;          // not scaled by the hero's level
  float spawnRadius = 9;
  float bossHeight = 5;  // height of its damage numbers
  float resetPopUpTime = 0.8f;
  float timeGetDamage = 0.3f;
  float colliderRadius = 1.8f;
  // The bombers (Bat, Dragon3).
  float rotateSpeed = 120;
  float duration = 10;
  float radius = 6;
  float beamRadius = 1.6f;
  bool canBeam = false;
  float ballDuration = 1;               // Dragon3
  std::vector<eng::Vec3> launchPoints;  // Dragon3, in the boss's own space
  // Dino (`duration` is its walk cycle; the timers are the first cycle's).
  float walkTimer = 10;
  float runDuration = 2.5f;  // also the Spider's run
  float beamDuration = 5;
  float beamTimer = 5;
  float laserReach = 9;
  float laserWidth = 0.9f;
  float laserDamageRate = 0.5f;  // x damage per second in the beam
  // Spider and its brood.
  float idleDuration = 6;
  int32_t miniSpiders = 4;
  float miniHp = 2000;
  float miniSpawnRadius = 3;
  float bulletSpeed = 8;
  float bulletLife = 2.5f;
  // The throwers (Golem, Rainbow; Wither's fly is `duration`).
  float attackCooldown = 3;
  float upDuration = 0.4f;
  float moveTargetDuration = 0.8f;
  float pulseRadius = 1.6f;
  // The teleporters (Huggy's walk and Wuggy's are `duration`).
  float patrolDuration = 5;
  float playerRadius = 6;
  float jumpDuration = 0.6f;
  float jumpDuration2 = 0.6f;
  float teleDuration = 1;
  float patrolRadius = 6;
  float teleRadius = 6;
  float baseYPos = 0;
};

// The boss kinds this build can make, in the order they are listed.
const std::vector<std::string>& BossKinds();

// Reads the boss of one chapter (1..11).
BossData ReadBossData(const DataFile& bosses, int32_t chapter);
// Checks every chapter of bosses.json in the data directory (the program
// calls it at start, so a bad file stops it before any scene is built).
void CheckBossData();

// --- the builder ----------------------------------------------------------------------

struct BossContentTargets {
  int32_t chapter = 1;
  ObjectPooler* pooler = nullptr;     // the attack pools join its scene list
  eng::GameObject* player = nullptr;  // the hero
  eng::GameObject* canvas = nullptr;  // the play screen (its "PlayPanel" holds the bar)
  UIManager* ui = nullptr;            // gets the warning banner if it has none
};

struct BossContent {
  eng::GameObject* boss = nullptr;  // inactive
  Boss* component = nullptr;
  HealthBar* healthBar = nullptr;
  eng::GameObject* healthBarObject = nullptr;  // shown while the boss is active
  eng::GameObject* warning = nullptr;          // the banner made here, or null
  std::vector<eng::GameObject*> followers;     // made beside the boss (mini spiders)
};

// Builds from data/bosses.json (throws DataError on bad data).
BossContent BuildBossContent(eng::Engine& engine, const BossContentTargets& targets);
// Builds from values already read.
BossContent BuildBossContent(eng::Engine& engine, const BossContentTargets& targets, const BossData& data);

}  // namespace game
