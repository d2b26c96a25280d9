// Builds a chapter scene: the managers, the hero, the camera and the play
// screen, wired together the way the game's scenes are.
#pragma once

#include <cstdint>

#include "engine/core/engine.h"
#include "engine/physics/physics.h"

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

// The physics settings chapters play with (the program, the tests' scene
// and the frame benchmark): grid cells a little over the width of a chapter
// enemy (radius 0.45 at scale 0.8; smaller ones and gems and bullets stop
// fitting one cell), and no solid-contact callbacks, which no game
// component listens to. bench_frame measures them against the defaults.
eng::PhysicsSettings ChapterPhysicsSettings();

// Registers the eleven chapter scenes (build indices 1..11) with the engine.
void RegisterChapterScenes(eng::Engine& engine);

}  // namespace game
