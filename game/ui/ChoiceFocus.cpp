#include "game/ui/ChoiceFocus.h"

#include <cmath>

#include "game/ui/ShowSkill.h"

namespace game {

using eng::Key;

bool ChoiceFocus::ConfirmPressed(const eng::Input& input) {
  return input.GetKeyDown(Key::Enter) || input.GetKeyDown(Key::Space) || input.GetKeyDown(Key::PadA);
}

void ChoiceFocus::ConsumeConfirm(eng::Input& input) {
  input.ConsumeKeyDown(Key::Enter);
  input.ConsumeKeyDown(Key::Space);
  input.ConsumeKeyDown(Key::PadA);
}

bool ChoiceFocus::Available(int i) const {
  const ShowSkill* card = cards[static_cast<size_t>(i)];
  return card && card->gameObject().activeSelf();
}

void ChoiceFocus::OnEnable() {
  focus_ = 0;
  while (focus_ < 2 && !Available(focus_)) ++focus_;
  // A stick still pushed from walking does not step the highlight at once.
  stickLatched_ = true;
  PlaceFrame(false);
}

void ChoiceFocus::Step(int direction) {
  for (int i = focus_ + direction; i >= 0 && i < 3; i += direction) {
    if (Available(i)) {
      focus_ = i;
      return;
    }
  }
}

bool ChoiceFocus::Take(int i, eng::Input& input) {
  ShowSkill* card = cards[static_cast<size_t>(i)];
  if (!Available(i) || !card->button || !card->button->interactable) return false;
  focus_ = i;
  ConsumeConfirm(input);
  if (eng::UiSystem* ui = eng::UiSystem::Get(); ui && ui->onButtonTap) ui->onButtonTap();
  card->button->Click();  // closes the panel
  return true;
}

void ChoiceFocus::Update() {
  eng::Input& input = gameObject().engine().input();
  const bool wasShown = highlightShown();

  int step = 0;
  if (input.GetKeyDown(Key::Left) || input.GetKeyDown(Key::A) || input.GetKeyDown(Key::PadLeft)) step = -1;
  if (input.GetKeyDown(Key::Right) || input.GetKeyDown(Key::D) || input.GetKeyDown(Key::PadRight)) step = 1;
  const float x = input.stick().x;
  if (stickLatched_) {
    if (std::abs(x) < kStickRest) stickLatched_ = false;
  } else if (std::abs(x) >= kStickStep) {
    stickLatched_ = true;
    step = x > 0 ? 1 : -1;
  }
  // The first press of a player who comes to keys only shows where the
  // highlight is.
  if (step != 0 && wasShown) Step(step);

  constexpr Key kDigits[3] = {Key::Digit1, Key::Digit2, Key::Digit3};
  for (int i = 0; i < 3; ++i)
    if (input.GetKeyDown(kDigits[i]) && Take(i, input)) return;
  if (ConfirmPressed(input) && wasShown && Take(focus_, input)) return;

  PlaceFrame(input.keysInUse() && Available(focus_));
}

void ChoiceFocus::PlaceFrame(bool shown) {
  if (!frame) return;
  if (shown) {
    const auto* card = cards[static_cast<size_t>(focus_)]->gameObject().GetComponent<eng::RectTransform>();
    if (card) frame->anchoredPosition = card->anchoredPosition;
  }
  if (frame->gameObject().activeSelf() != shown) frame->gameObject().SetActive(shown);
}

}  // namespace game
