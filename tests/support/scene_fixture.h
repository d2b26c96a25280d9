// A chapter scene in a fresh engine, driven frame by frame: the common
// fixture of the game's tests.
#pragma once

#include <memory>

#include "engine/audio/audio.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/physics/physics.h"
#include "engine/platform/player_prefs.h"
#include "engine/platform/preferences.h"
#include "engine/ui/widgets.h"
#include "game/content/ChapterScene.h"

namespace testing_support {

class SceneFixture {
 public:
  explicit SceneFixture(int chapter = 1, uint64_t seed = 1);
  ~SceneFixture();

  static constexpr float kFrame = 1.0f / 60.0f;

  // Runs frames of 1/60 s real time.
  void Frames(int n);
  // Runs frames until `done()` or `maxFrames`; returns whether it was met.
  template <class Pred>
  bool RunUntil(Pred done, int maxFrames = 6000) {
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      engine.Frame(kFrame);
    }
    return done();
  }
  // A touch down and up at a screen point, over two frames.
  void Tap(eng::Vec2 screen);
  // Taps the centre of a widget (through the real pointer path).
  void TapWidget(const eng::GameObject& widget);

  eng::Engine engine;
  eng::UiSystem ui{engine};
  eng::PhysicsWorld physics{engine, game::ChapterPhysicsSettings()};  // as the program plays
  // As in a headless run: voices move on (so sources play and pause) but nothing is mixed.
  eng::AudioSystem audio{engine, eng::MakeNullAudioBackend(44100, false)};
  eng::Preferences prefs;
  std::unique_ptr<eng::PreferencesAutosave> autosave;
  game::ChapterScene scene;
};

}  // namespace testing_support
