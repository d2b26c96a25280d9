// Builds a chapter scene: the managers, the hero, the camera and the play
// screen, wired together the way the game's scenes are.
#pragma once

#include <cstdint>

#include "engine/core/engine.h"

namespace game {

class GameManager;
class ObjectPooler;
class playBtnController;

struct ChapterSceneOptions {
  int32_t chapter = 1;  // 1..11, also the scene's build index
};

// What a builder made, for the program, the bot and tests.
struct ChapterScene {
  GameManager* gameManager = nullptr;
  ObjectPooler* pooler = nullptr;
  playBtnController* buttons = nullptr;
  eng::GameObject* canvas = nullptr;
  eng::GameObject* fieldMarkers = nullptr;  // under every panel: the chest and boss pointers
  eng::GameObject* player = nullptr;
};

ChapterScene BuildChapterScene(eng::Engine& engine, const ChapterSceneOptions& options);

// Registers the eleven chapter scenes (build indices 1..11) with the engine.
void RegisterChapterScenes(eng::Engine& engine);

}  // namespace game
