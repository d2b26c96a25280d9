// The fixed pool of ground tiles. Every tile and its decorations are made
// when the pool is filled on the first frame; play only moves, switches on
// and switches off the copies made then.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/engine.h"
#include "game/types.h"
#include "game/world/ThemeData.h"

namespace game {

class GroundPool : public eng::Component {
 public:
  static inline GroundPool* instance = nullptr;

  eng::Template objectToPool;                   // the template most recently pooled
  std::vector<eng::GameObject*> pooledObjects;  // creation order
  int32_t amountToPool = 20;                    // copies per template; the four-kind floor needs exactly 20
  EventTheme themeEnum = EventTheme::Default;
  int32_t themeIndex = -1;  // entry of themeData matching themeEnum, or -1
  std::vector<ThemeData> themeData;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // Adds amountToPool inactive copies of `tile`, decorated by the theme.
  void Pooling(const eng::Template& tile);
  // Where the copies of the template named `tileName` start in
  // pooledObjects (its first pooling), or -1 when it was never pooled.
  int32_t BlockOf(const std::string& tileName) const;
  // The first inactive tile among the first amountToPool entries, or null.
  eng::GameObject* GetPooledObject() const;
  // The first inactive tile among the entries minIndex <= i < maxIndex, or null.
  eng::GameObject* GetPooledObject(int32_t minIndex, int32_t maxIndex) const;

 private:
  // Finds themeIndex; the spawner may fill the pool before our own first
  // frame, and the decorations must follow themeEnum all the same.
  void FindTheme();
  bool themeFound_ = false;
  // The first copy of every template pooled, by template name.
  std::vector<std::pair<std::string, int32_t>> blocks_;
};

}  // namespace game
