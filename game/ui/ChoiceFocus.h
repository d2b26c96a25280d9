// Keys and a gamepad on the level-up panel: the arrows (or A / D, the
// pad's arrows, a push of its stick) move a highlight from card to card,
// Enter, Space or the pad's A takes the highlighted card, and 1, 2, 3 take
// the first, second or third card at once. The highlight shows while the
// player is on keys or a pad (a touch or a click hides it), and a card can
// be taken only once it has fully appeared, as with a tap. The keys are
// read as on every other panel (FocusKeys, KeyFocus.h).
#pragma once

#include <array>

#include "engine/core/engine.h"
#include "engine/ui/widgets.h"
#include "game/ui/KeyFocus.h"

namespace game {

class ShowSkill;

class ChoiceFocus : public eng::Component {
 public:
  std::array<ShowSkill*, 3> cards{};
  eng::RectTransform* frame = nullptr;  // the highlight, drawn behind the cards

  int focused() const { return focus_; }
  bool highlightShown() const { return frame && frame->gameObject().activeSelf(); }

  void OnEnable() override;
  void Update() override;

 private:
  bool Available(int i) const;
  void Step(int direction);
  bool Take(int i, eng::Input& input);
  void PlaceFrame(bool shown);

  int focus_ = 0;
  FocusKeys keys_;
};

}  // namespace game
