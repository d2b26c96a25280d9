// Enemies, gems, pickups and the chapter script of a chapter scene, made from
// data/chapters.json, data/enemies.json and data/pickups.json:
//   - a template and a pool "Enemy1".."EnemyN" per enemy kind of the chapter,
//   - the gem pools "Exp1".."Exp4", the pickups "Coin", "Chest", "TNT",
//     "Heart", "Magnet" and the effects "DamagePopUp", "BloodExplosion",
//     "BulletExplosion",
//   - the wave spawner and the pickup spawner, on the hero (they measure
//     their rings from their own position),
//   - the chapter script Chapter1..Chapter11, with its scales and the boss
//     object (which boss a chapter has is data/bosses.json's business).
//
// A data file with a missing field, a wrong type or an impossible value
// (a pool below 1, a reversed radius range, fewer enemy kinds than the
// chapter's schedule opens) throws DataError naming the file, the field
// and the reason.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/render/mesh_renderer.h"

namespace game {

class DataFile;
class ChapterManager;
class EnemySpawner;
class EntitesSpawner;
class ObjectPooler;

// --- scene values read from data/ -------------------------------------------------

// One enemy kind of enemies.json.
struct EnemyKindData {
  std::string name;
  float baseHp = 10;
  int32_t baseDamage = 1;  // contact damage per second
  float size = 1;          // uniform scale of the whole enemy
  eng::Shape shape = eng::Shape::Sphere;
  eng::Vec4 color{1, 1, 1, 1};
  eng::Vec4 accent{1, 1, 1, 1};  // eyes
  float radius = 0.5f;           // collider radius before `size`
  float mass = 1;
  float drag = 3;
  float rotateSpeed = 5;
  float timeGetDamage = 0.5f;
  float resetPopUpTime = 1;
};

// One chapter of chapters.json.
struct ChapterData {
  int32_t chapter = 1;
  float hpScale = 1;
  float damageScale = 1;
  int32_t maxEnemiesInScene = 40;
  int32_t baseMaxEnemyInScene = 40;
  float minRadius = 14;
  float maxRadius = 18;
  float scaleRate = 1.05f;
  float baseScaleRate = 1.05f;
  float spawnEnemyCooldown = 1;
  int32_t enemyPoolSize = 150;       // copies per enemy kind
  int32_t coinPerChapter = 1;        // the chapter's coin unit: a coin pickup pays 5, the coin card 10
  std::vector<EnemyKindData> waves;  // wave i spawns from "Enemy" + (i + 1)
};

struct GemData {
  std::string tag;  // "Exp1".."Exp4"
  int32_t exp = 1;
  float duration = 0.3f;
  eng::Vec4 color{1, 1, 1, 1};
  float size = 0.35f;
  float radius = 0.6f;  // trigger radius
  int32_t poolSize = 100;
};

struct PickupData {
  std::string tag;  // "Coin", "Chest", "TNT", "Heart", "Magnet"
  float duration = 0.3f;
  float radius = 0.7f;  // trigger radius
  int32_t poolSize = 4;
};

// pickups.json: gems, field pickups and the effects of hits and deaths.
struct PickupsData {
  float minRadius = 6;  // ring of placed pickups around the hero
  float maxRadius = 10;
  std::vector<GemData> gems;      // in grade order
  std::vector<PickupData> items;  // the five pickups
  int32_t popupPoolSize = 60;
  float popupFadeTime = 0.6f;
  std::array<eng::Vec4, 6> popupColors{};
  int32_t bloodPoolSize = 30;
  int32_t hitEffectPoolSize = 30;
};

struct EnemyContentData {
  ChapterData chapter;
  PickupsData pickups;
};

// Reads one chapter; its wave kinds come from `enemies`.
ChapterData ReadChapterData(const DataFile& chapters, const DataFile& enemies, int32_t chapter);
PickupsData ReadPickupsData(const DataFile& pickups);
// Reads the three files from the data directory.
EnemyContentData LoadEnemyContentData(int32_t chapter);
// Checks every chapter and every kind (the program calls it at start, so a
// bad file stops it before any scene is built).
void CheckEnemyContentData();

// --- the builder ---------------------------------------------------------------------

struct EnemyContentTargets {
  int32_t chapter = 1;
  ObjectPooler* pooler = nullptr;       // pools are added to its scene list
  eng::GameObject* managers = nullptr;  // gets the chapter script (still inactive)
  eng::GameObject* player = nullptr;    // the spawners become its children
  eng::GameObject* boss = nullptr;      // the chapter's boss object (kept inactive)
};

struct EnemyContent {
  ChapterManager* chapter = nullptr;
  EnemySpawner* spawner = nullptr;
  EntitesSpawner* entities = nullptr;
};

// Builds from the data directory (throws DataError on bad data).
EnemyContent BuildEnemyContent(eng::Engine& engine, const EnemyContentTargets& targets);
// Builds from values already read.
EnemyContent BuildEnemyContent(eng::Engine& engine, const EnemyContentTargets& targets, const EnemyContentData& data);

}  // namespace game
