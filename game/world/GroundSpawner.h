// Lays the endless floor around the hero from a fixed pool of tiles: the
// laying probes ask for a tile wherever there is none under them, and a
// record of the occupied grid positions keeps a position from receiving two.
//
// Tiles are 20 units square on a grid whose cell centres are the multiples
// of 20 on x and z, at height -0.5.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/engine.h"

namespace game {

class GroundSpawn;

class GroundSpawner : public eng::Component {
 public:
  static inline GroundSpawner* instance = nullptr;

  static constexpr float kTileSize = 20;
  static constexpr float kTileHeight = -0.5f;
  // Blocks of the four-kind floor: 20 copies of each of four templates.
  static constexpr int32_t kKindBlock = 20;

  std::vector<eng::Template> groundTile;  // this chapter's tile templates
  // "Chapter1": the four-kind random floor; anything else: one kind.
  std::string groundName = "Chapter1";
  // The occupied tile positions by the running number of their placement,
  // in key order (a map kept flat: placements only ever append).
  std::vector<std::pair<int32_t, eng::Vec3>> positions;
  int32_t index = 0;                         // the next key of positions
  std::vector<GroundSpawn*> groundSpawners;  // the laying probes

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // Lays one tile at `position` unless one is recorded there.
  void _Spawner(eng::Vec3 position);
  void SpawnGroundWithOneTemplate(eng::Vec3 position);
  void SpawnGroundChapter1(eng::Vec3 position);
  // Forgets every recorded position within 1e-5 of `position`.
  void RemoveGround(eng::Vec3 position);
  // The two tiles every floor starts with: under the hero and ahead of it.
  void Init();
  // A new run starts with an empty record.
  void Restart();
  // Every placed tile goes back to the pool and the record is emptied, so
  // the next tiles laid are of the current templates (a ground picked
  // after the chapter's floor was laid).
  void ClearFloor();

  bool IsRecorded(eng::Vec3 position) const;

 private:
  void Place(eng::GameObject* tile, eng::Vec3 position);
  void Record(eng::Vec3 position);
};

}  // namespace game
