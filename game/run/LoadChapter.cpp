#include "game/run/LoadChapter.h"

#include "engine/core/log.h"
#include "engine/platform/player_prefs.h"
#include "game/run/GameManager.h"

namespace game {

void LoadChapter::OnEnable() {
  if (slider) eng::Tweens::Restart(&slider->transform());
  // A chapter may have left the game frozen.
  eng::Time::SetTimeScale(1);
}

void LoadChapter::Start() {
  int32_t stored = eng::PlayerPrefs::GetInt("Chapter", 0);
  int32_t index = ChapterToLoad(stored);
  if (index != stored) eng::PlayerPrefs::SetInt("Chapter", index);
  LoadScene(index);
}

void LoadChapter::OnDisable() {
  if (slider) eng::Tweens::Rewind(&slider->transform());
}

int32_t LoadChapter::ChapterToLoad(int32_t stored) {
  if (stored == 0) return 1;
  if (stored < 1 || stored > GameManager::kLastChapterIndex) {
    // A damaged save would otherwise leave the player on this screen for
    // good: start again from the first chapter.
    eng::Log::Warning("Stored chapter ", stored, " is not a chapter scene; loading chapter 1");
    return 1;
  }
  return stored;
}

void LoadChapter::LoadScene(int32_t index) {
  eng::AsyncOperation& op = gameObject().engine().LoadSceneAsync(index);
  op.allowSceneActivation = false;
  operation_ = &op;
  if (!slider) {
    op.allowSceneActivation = true;
    return;
  }
  slider->SetValue(0);
  eng::UiTweens::SliderValue(*slider, 1, loadSeconds).SetEase(eng::Ease::OutCirc).OnComplete([this] {
    if (operation_) operation_->allowSceneActivation = true;
  });
}

void ChooseChapter::getChapter() { gameObject().engine().LoadScene(btnIndex); }

}  // namespace game
