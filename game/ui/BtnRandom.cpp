#include "game/ui/BtnRandom.h"

namespace game {

void BtnRandom::Awake() { startScale_ = transform().localScale(); }

void BtnRandom::OnEnable() {
  // From the template's scale every time, so every showing pops.
  transform().SetLocalScale(startScale_);
  eng::Tweens::Scale(transform(), {1, 1, 1}, duration).SetEase(eng::Ease::OutBack).SetUpdate(true);
}

void BtnRandom::OnDisable() { eng::Tweens::Kill(&transform()); }

}  // namespace game
