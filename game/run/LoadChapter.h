// The loading scene: a progress bar while the stored chapter loads behind
// it; the switch comes when the bar is full, never before 5 seconds.
#pragma once

#include <cstdint>

#include "engine/core/engine.h"
#include "engine/ui/widgets.h"

namespace game {

class LoadChapter : public eng::Component {
 public:
  eng::Slider* slider = nullptr;
  float loadSeconds = 5;

  void OnEnable() override;
  void Start() override;
  void OnDisable() override;

  void LoadScene(int32_t index);

  // The chapter to load for a stored value (0 on a fresh install -> 1).
  static int32_t ChapterToLoad(int32_t stored);

 private:
  eng::AsyncOperation* operation_ = nullptr;
};

// A chapter button: opens its scene at once, without the loading screen.
class ChooseChapter : public eng::Component {
 public:
  int32_t btnIndex = 1;
  void getChapter();
};

// Marks its object to survive scene changes.
class DontDestroy : public eng::Component {
 public:
  void Awake() override { gameObject().engine().DontDestroyOnLoad(gameObject()); }
};

}  // namespace game
