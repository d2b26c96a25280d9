// Keys and a gamepad on the level-up panel: the arrows (or A / D, the
// pad's arrows, a push of its stick) move a highlight from card to card,
// Enter, Space or the pad's A takes the highlighted card, and 1, 2, 3 take
// the first, second or third card at once. The highlight shows while the
// player is on keys or a pad (a touch or a click hides it), and a card can
// be taken only once it has fully appeared, as with a tap.
#pragma once

#include <array>

#include "engine/core/engine.h"
#include "engine/ui/widgets.h"

namespace game {

class ShowSkill;

class ChoiceFocus : public eng::Component {
 public:
  std::array<ShowSkill*, 3> cards{};
  eng::RectTransform* frame = nullptr;  // the highlight, drawn behind the cards

  // Stick travel that steps the highlight, and the travel it must come back
  // under before the next step.
  static constexpr float kStickStep = 0.6f;
  static constexpr float kStickRest = 0.3f;

  int focused() const { return focus_; }
  bool highlightShown() const { return frame && frame->gameObject().activeSelf(); }

  void OnEnable() override;
  void Update() override;

  // Enter, Space or the pad's A pressed this frame: what a tap does on
  // whatever waits for one (a card, "Tap to continue").
  static bool ConfirmPressed(const eng::Input& input);
  // Takes the press away, so one press does one thing.
  static void ConsumeConfirm(eng::Input& input);

 private:
  bool Available(int i) const;
  void Step(int direction);
  bool Take(int i, eng::Input& input);
  void PlaceFrame(bool shown);

  int focus_ = 0;
  bool stickLatched_ = true;
};

}  // namespace game
