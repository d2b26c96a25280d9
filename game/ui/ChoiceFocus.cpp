/*
 * Update handles input in a fixed order: a step of the highlight, the digits, then confirm, and
 * places the frame only at the end. Whether the highlight was visible is noted before any of it,
 * because stepping and confirming work only on a highlight that was already showing.
 */
#include "game/ui/ChoiceFocus.h"

#include "game/ui/ShowSkill.h"

namespace game {

using eng::Key;

bool ChoiceFocus::Available(int i) const {
  const ShowSkill* card = cards[static_cast<size_t>(i)];
  return card && card->gameObject().activeSelf();
}

void ChoiceFocus::OnEnable() {
  // Lands on the first card on offer; with none, it rests on 2 and the frame stays hidden.
  focus_ = 0;
  while (focus_ < 2 && !Available(focus_)) ++focus_;
  // A stick still pushed from walking does not step the highlight at once.
  keys_.Latch();
  PlaceFrame(false);
}

// No wrap at the ends, and gaps are jumped: with card 1 missing, a step right from 0 lands on 2.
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
  FocusKeys::ConsumeConfirm(input);
  if (eng::UiSystem* ui = eng::UiSystem::Get(); ui && ui->onButtonTap) ui->onButtonTap();
  card->button->Click();  // closes the panel
  return true;
}

void ChoiceFocus::Update() {
  eng::Input& input = gameObject().engine().input();
  const bool wasShown = highlightShown();

  const eng::Vec2 move = keys_.Step(input);
  const int step = move.x > 0 ? 1 : (move.x < 0 ? -1 : 0);
  // The first press of a player who comes to keys only shows where the
  // highlight is.
  if (step != 0 && wasShown) Step(step);

  constexpr Key kDigits[3] = {Key::Digit1, Key::Digit2, Key::Digit3};
  for (int i = 0; i < 3; ++i)
    if (input.GetKeyDown(kDigits[i]) && Take(i, input)) return;
  if (FocusKeys::ConfirmPressed(input) && wasShown && Take(focus_, input)) return;

  // The Available test also guards PlaceFrame, which dereferences the focused card when shown.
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
